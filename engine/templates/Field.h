#pragma once
// [SECTION] Field: the serialisable fields of a component, listed once next to the fields.
//
//   static constexpr auto Fields = std::tuple{Field("isLeft", &HammerComponent::isLeft), ...};
//
// This header is light on purpose: component headers include it, the JSON codecs live in
// FieldCodec.h and are only needed where components are registered.

#include <string_view>
#include <utility>

namespace engine {

template <class C, class M>
struct FieldDesc {
  const char* name;
  M C::*member;
};

/// Declares a field by its template name and member.
template <class C, class M>
constexpr FieldDesc<C, M> Field(const char* name, M C::*member) {
  return {name, member};
}

template <class C>
struct MethodDesc {
  const char* name;
  void (C::*method)();
};

/// Declares a method that templates may bind to (button clicks, animation events):
///   static constexpr auto Methods = std::tuple{Method("ClaimClicked", &PomelixResultComponent::ClaimClicked)};
template <class C>
constexpr MethodDesc<C> Method(const char* name, void (C::*method)()) {
  return {name, method};
}

/// Names of an enum's members for templates (by name or by number). Specialise with
/// `static constexpr std::pair<std::string_view, E> kValues[] = {{"TapToStart", E::TapToStart}, ...};`
template <class E>
struct EnumInfo;

}  // namespace engine
