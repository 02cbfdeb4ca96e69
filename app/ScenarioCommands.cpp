/*
 * Turns script lines into finger input and button clicks. A touch line injects its event at once,
 * a click goes to the UI system within the same call, and a drag is handed to DragPlayer, which
 * spreads the gesture over the following frames. Touch and drag share one finger id. Each handler
 * checks its arguments before acting and reports a bad line through the error string and a false
 * return, which makes the driver stop the script.
 */
#include "app/ScenarioCommands.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/ScenarioDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace pomelix_app {
namespace {

// Writes x and y only after both elements have passed the checks, so a false return leaves the
// caller's values untouched.
bool ReadPoint(const nlohmann::json& j, float& x, float& y) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  x = j[0].get<float>();
  y = j[1].get<float>();
  return true;
}

}  // namespace

void DragPlayer::Begin(float fromX, float fromY, float toX, float toY, float seconds) {
  // Both drags use the same finger id, so the old one must be lifted before the new down is
  // injected.
  if (active_) engine::Input::InjectTouch(kFingerId, engine::TouchPhase::Ended, lastX_, lastY_);
  fromX_ = fromX;
  fromY_ = fromY;
  toX_ = toX;
  toY_ = toY;
  seconds_ = std::max(seconds, 0.0f);
  // Unscaled time is also what the driver compares script times with, so drags and script lines
  // run on one clock.
  start_ = engine::Time::unscaledTime();
  lastX_ = fromX;
  lastY_ = fromY;
  active_ = true;
  justBegan_ = true;
  engine::Input::InjectTouch(kFingerId, engine::TouchPhase::Began, fromX, fromY);
}

void DragPlayer::OnInput() {
  if (!active_) return;
  if (justBegan_) {  // the down has this frame to itself
    justBegan_ = false;
    return;
  }
  const double elapsed = engine::Time::unscaledTime() - start_;
  // Zero seconds would divide by zero, so k goes straight to 1; the cap keeps a late frame from
  // running past the end point.
  const float k = seconds_ > 0 ? static_cast<float>(std::min(elapsed / seconds_, 1.0)) : 1.0f;
  const float x = fromX_ + (toX_ - fromX_) * k, y = fromY_ + (toY_ - fromY_) * k;
  if (x != lastX_ || y != lastY_) {
    engine::Input::InjectTouch(kFingerId, engine::TouchPhase::Moved, x, y);
    lastX_ = x;
    lastY_ = y;
    // Leaves the up for a later frame, when the position no longer changes. A drag with equal end
    // points sends no move and just holds until k reaches 1.
    return;
  }
  if (k >= 1.0f) {
    engine::Input::InjectTouch(kFingerId, engine::TouchPhase::Ended, x, y);
    active_ = false;
  }
}

void InstallPlayCommands(ScenarioDriver& driver) {
  using nlohmann::json;
  DragPlayer& drags = engine::Engine::Get().AddSystem<DragPlayer>();
  driver.SetHandler("touch", [](const json& j, std::string& error) {
    // The driver chose this handler by a key found in the line, so the lookup cannot miss;
    // optional keys need contains() first because operator[] on a const object must not be given
    // an absent key.
    const json& phase = j["touch"];
    if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
      error = "touch needs \"x\" and \"y\" in screen pixels";
      return false;
    }
    engine::TouchPhase p;
    if (phase == "down") {
      p = engine::TouchPhase::Began;
    } else if (phase == "move") {
      p = engine::TouchPhase::Moved;
    } else if (phase == "up") {
      p = engine::TouchPhase::Ended;
    } else {
      error = "touch expects \"down\", \"move\" or \"up\", got " + phase.dump();
      return false;
    }
    engine::Input::InjectTouch(DragPlayer::kFingerId, p, j["x"].get<float>(), j["y"].get<float>());
    return true;
  });
  driver.SetHandler("drag", [&drags](const json& j, std::string& error) {
    const json& d = j["drag"];
    float fx = 0, fy = 0, tx = 0, ty = 0;
    if (!d.is_object() || !d.contains("from") || !d.contains("to") || !ReadPoint(d["from"], fx, fy) ||
        !ReadPoint(d["to"], tx, ty)) {
      error = "drag expects {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}";
      return false;
    }
    float seconds = 0.2f;
    if (d.contains("seconds")) {
      if (!d["seconds"].is_number() || d["seconds"].get<double>() < 0) {
        error = "drag: seconds must be a number, 0 or more";
        return false;
      }
      seconds = d["seconds"].get<float>();
    }
    drags.Begin(fx, fy, tx, ty, seconds);
    return true;
  });
  driver.SetHandler("click", [](const json& j, std::string& error) {
    if (!j["click"].is_string() || j["click"].get<std::string>().empty()) {
      error = "click expects an object path";
      return false;
    }
    // Looked up at each click, so the UI system may be added after the handlers are installed.
    auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
    if (!ui) {
      error = "click: no UI in this run";
      return false;
    }
    std::string why;
    if (!ui->Click(j["click"].get<std::string>(), &why)) {
      error = "click " + j["click"].get<std::string>() + ": " + why;
      return false;
    }
    return true;
  });
}

}  // namespace pomelix_app
