/*
 * Replaces a rigidbody's own gravity with an acceleration: OnEnable finds the body and FixedUpdate
 * pushes it in each fixed step.
 */
#include "gameplay/CustomGravity.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace Pomelix {

void CustomGravity::OnEnable() {
  m_rb = sceneObject().GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* rb = m_rb.get()) {
    rb->useGravity = false;
  } else {
    engine::Log::Warn(sceneObject().Path() + ": CustomGravity without a Rigidbody does nothing");
  }
}

void CustomGravity::FixedUpdate() {
  if (engine::Rigidbody* rb = m_rb.get()) {
    // Acceleration leaves the mass out; a scale of 2 gives -19.62 units/s² on y.
    rb->AddForce({0, globalGravity * gravityScale, 0}, engine::ForceMode::Acceleration);
  }
}

}  // namespace Pomelix
