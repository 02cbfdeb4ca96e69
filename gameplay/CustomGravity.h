#pragma once
// [SECTION] CustomGravity: a per-object gravity for a rigidbody, independent of its mass.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Rigidbody;
}

namespace Pomelix {

/// Switches the rigidbody's own gravity off and pulls it by globalGravity * gravityScale.
class CustomGravity : public engine::Component {
 public:
  float gravityScale = 1;
  static inline float globalGravity = -9.81f;  // units/s²
  engine::Ref<engine::Rigidbody> m_rb;         // the object's rigidbody, found when enabled

  void OnEnable() override;
  void FixedUpdate() override;

  static constexpr auto Fields = std::tuple{engine::Field("gravityScale", &CustomGravity::gravityScale)};
};

}  // namespace Pomelix
