#pragma once
// [SECTION] Wheel: turns a scene object about its z axis to an absolute target angle along a
// fixed Bezier easing curve (a short wind-up backwards, then a long clockwise spin that slows).

#include <array>
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

/// Spin driver of the lucky wheel. Rotate starts a spin; every frame the target's local z angle
/// follows the eased curve; the spin ends (once) when the angle first passes the target, which
/// happens at about 0.9174 of the nominal time, and the target then stands exactly on it.
class Wheel : public engine::Component {
 public:
  /// Inner control points P1, P2 of the easing curve (x1, y1, x2, y2); P0 = (0, 0), P3 = (1, 1).
  static constexpr std::array<float, 4> kCurve = {0.42f, -0.08f, 0.58f, 1.10f};

  engine::Ref<engine::SceneObject> target;  // the object that is turned
  std::array<float, 4> bCurve{};            // loaded from kCurve by InitWith
  float elapsedTime = 0;                    // seconds since the spin started
  float totalRotationTime = 0;              // nominal duration, seconds
  float startRotation = 0;                  // z angle at the start, degrees in [0, 360)
  float movement = 0;                       // targetRotation - startRotation, degrees (negative: clockwise)
  std::function<void()> endCallback;        // called once when the spin has ended
  float targetRotation = 0;                 // absolute z angle of the end, degrees, negative
  float wheelItemAngle = 0;                 // degrees per sector (kept for callers)
  float lastRotation = 0;                   // angle of the previous frame, degrees
  float speed = 0;                          // (angle - lastRotation) / elapsedTime, for callers
  bool _startUpdate = false;                // a spin is running

  /// Sets the object to turn and loads the curve. f is the frame rate the caller runs at
  /// (kept for the shared signature; the driver uses the frame's own time).
  void InitWith(engine::SceneObject* t, int f);
  /// Starts a spin of rotationTime seconds that ends at the absolute angle derived from t
  /// (degrees, t >= 0): -(360 * floor(t / 360) + 360 - t mod 360). Ignored while a spin runs.
  void Rotate(float rotationTime, float t, float w, std::function<void()> rollEndCallback);
  /// A spin is running.
  bool IsRotating() const { return _startUpdate; }
  /// The absolute end angle of the current (or last) spin, degrees.
  float GetTargetRotation() const { return targetRotation; }
  /// Degrees per second of the last frame's angle over the spin so far (a figure for callers).
  float GetSpeed() const { return speed; }
  /// Advances a running spin by dt seconds (Update calls it with the frame time).
  void MoveByFrame(float dt);
  /// The absolute end angle that Rotate computes for t (degrees).
  static float TargetFor(float t);

  /// y of the easing curve at curve parameter x (not solved for the curve's x):
  /// -0.24x + 3.78x^2 - 2.54x^3 for the default points.
  float DefaultEasyFunction(float x) const;
  /// The cubic Bezier point u^3 p0 + 3u^2 t p1 + 3u t^2 p2 + t^3 p3 with u = 1 - t.
  static glm::vec2 BseBase(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

  /// Drives a running spin with the scaled frame time.
  void Update() override;
};
