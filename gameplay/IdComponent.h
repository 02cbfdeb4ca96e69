#pragma once
// [SECTION] IdComponent: a number tag on a level object; no behaviour.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace Pomelix {

/// Carries an integer for level tools; nothing reads it at run time.
class IdComponent : public engine::Component {
 public:
  int tag = 0;

  static constexpr auto Fields = std::tuple{engine::Field("tag", &IdComponent::tag)};
};

}  // namespace Pomelix
