#include "screens/Wheel.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Wheel::InitWith(engine::SceneObject* t, int /*f*/) {
  target = t;
  bCurve = kCurve;
}

float Wheel::TargetFor(float t) {
  const float turns = std::floor(t / 360.0f);
  return -(360.0f * turns + 360.0f - std::fmod(t, 360.0f));
}

void Wheel::Rotate(float rotationTime, float t, float w, std::function<void()> rollEndCallback) {
  if (_startUpdate) return;
  targetRotation = TargetFor(t);
  float start = 0;
  if (engine::SceneObject* object = target.get()) {
    start = object->transform().localEulerAngles().z;
    // A quaternion read back just under a whole turn is the rest position.
    if (start >= 360.0f - 1e-3f || start < 0) start = 0;
  }
  startRotation = start;
  movement = targetRotation - startRotation;
  elapsedTime = 0;
  totalRotationTime = rotationTime;
  wheelItemAngle = w;
  lastRotation = 0;
  speed = 0;
  endCallback = std::move(rollEndCallback);
  _startUpdate = true;
}

glm::vec2 Wheel::BseBase(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

float Wheel::DefaultEasyFunction(float x) const {
  return BseBase(x, {0.0f, 0.0f}, {bCurve[0], bCurve[1]}, {bCurve[2], bCurve[3]}, {1.0f, 1.0f}).y;
}

void Wheel::MoveByFrame(float dt) {
  if (!_startUpdate) return;
  elapsedTime += dt;
  const float x = totalRotationTime > 0 ? elapsedTime / totalRotationTime : 1.0f;
  float a = DefaultEasyFunction(x) * movement + startRotation;
  engine::SceneObject* object = target.get();
  // The curve passes the target near x = 0.9174 and falls back below it after x = 1; a frame
  // long enough to step over that window still ends the spin.
  const bool ended = a < targetRotation || x >= 1.0f;
  if (ended) a = targetRotation;
  if (object) object->transform().SetLocalEulerAngles({0.0f, 0.0f, a});
  speed = elapsedTime > 0 ? (a - lastRotation) / elapsedTime : 0.0f;
  lastRotation = a;
  if (ended) {
    _startUpdate = false;
    // The callback may start the next spin; take it first.
    std::function<void()> callback = std::move(endCallback);
    endCallback = nullptr;
    if (callback) callback();
  }
}

void Wheel::Update() { MoveByFrame(engine::Time::deltaTime()); }
