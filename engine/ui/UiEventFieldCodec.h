#pragma once
// [SECTION] UiEvent fields in templates: a bound call or a list of them, as for CallList.

#include "engine/templates/FieldCodec.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static bool Read(const Json& j, UiEvent<Args...>& out, FieldContext& ctx, std::string& error) {
    return FieldCodec<std::vector<BoundCall>>::Read(j.is_array() ? j : Json::array({j}), out.bound, ctx, error);
  }
  static Json Kind() { return {{"kind", "calls"}}; }
};

}  // namespace engine
