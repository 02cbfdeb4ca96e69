#include "app/PlayerBot.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/PomelixGameView.h"

namespace pomelix_app {

using Pomelix::PomelixGameView;

PlayerBot::PlayerBot(bool quitWhenDone) : Autoplay(quitWhenDone) {
  maxStepPerFrame_ = kSteerSpeed / 60.0f;
  margin_ = kRoom;
}

uint64_t PlayerBot::IdOf(const TrackThing& t) {
  const engine::Collider* c = t.collider.get();
  if (!c) return 0;
  const engine::ObjectId id = c->sceneObject().id();
  return (uint64_t(id.index) << 32) | id.generation;
}

float PlayerBot::Gauss() { return std::normal_distribution<float>(0.0f, 1.0f)(rng_); }

bool PlayerBot::OnScreen(const engine::Bounds& box, bool onGround) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return true;
  // A part still under the ground shows nothing of itself.
  if (!onGround && box.Max().y <= 0.0f) return false;
  const engine::Environment& env = engine::RenderSettings::Current();
  const float far = env.fog ? std::min(env.fogEndDistance, cam->farClipPlane) : cam->farClipPlane;
  const glm::vec4 screen = cam->pixelRect();
  const glm::vec3 lo = box.Min(), hi = box.Max();
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec3 p = cam->WorldToScreenPoint(corner);
    if (p.z > cam->nearClipPlane && p.z < far && p.x >= screen.x && p.x <= screen.x + screen.z && p.y >= screen.y &&
        p.y <= screen.y + screen.w) {
      return true;
    }
  }
  return false;
}

void PlayerBot::OnAttempt() {
  reaction_ = engine::Random::Range(kReactionMin, kReactionMax);
  rng_.seed(static_cast<uint32_t>(engine::Random::Range(0, INT_MAX)));
  looks_.clear();
  timing_.clear();
  seen_.clear();
  aim_ = 0;
  travel_ = 0;
}

void PlayerBot::Model(const PomelixGameView& view) {
  Collect(view);
  const double now = engine::Time::time();
  Look look;
  look.time = now;
  look.body = view.GetPlayerBounds();
  look.travel = travel_;
  for (const TrackThing& t : things_) {
    // Where it is now, not where it may be (a block under the ground is planned for as risen).
    if (OnScreen(t.collider.get()->bounds(), t.kind == TrackThing::Kind::Hole)) look.visible.push_back(IdOf(t));
  }
  std::sort(look.visible.begin(), look.visible.end());
  looks_.push_back(std::move(look));
  while (looks_.size() > 2 && looks_.front().time < now - kMemory) looks_.pop_front();

  // The newest look that is a reaction time old is what it acts on.
  const Look* seen = &looks_.front();
  for (const Look& l : looks_) {
    if (l.time <= now - reaction_ + 1e-6) seen = &l;
  }
  for (uint64_t id : seen->visible) seen_[id] = true;
  // It knows how fast it runs, so it sees itself where it is now; of its own steering since the
  // look it counts in only part, and of a cut only what the look shows.
  body_ = seen->body;
  body_.center.z = view.GetPlayerBounds().center.z;
  body_.center.x += kOwnMotion * (travel_ - seen->travel);
  const int steps = static_cast<int>(kLookahead * 60.0f / kFramesPerStep);
  const float reachZ = body_.center.z + view.GameMoveSpeed * kLookahead + body_.size.z + 4;
  std::vector<TrackThing> known;
  std::vector<float> errors;
  doubt_.clear();
  for (const TrackThing& t : things_) {
    const uint64_t id = IdOf(t);
    const bool moving = t.mover.get() != nullptr;
    // What it has not seen yet does not exist for it.
    if (!seen_.count(id)) continue;
    const engine::Bounds now0 = Predict(t, 0);
    if (now0.center.z + now0.size.z / 2 + 4 < body_.center.z - body_.size.z || now0.center.z - now0.size.z / 2 - 4 > reachZ) {
      continue;
    }
    if (!moving) {
      known.push_back(t);
      errors.push_back(0);
      doubt_.push_back(0);
      continue;
    }
    auto [it, fresh] = timing_.try_emplace(id, 0.0f);
    if (fresh) it->second = std::clamp(kTimingError * Gauss(), -2 * kTimingError, 2 * kTimingError);
    // Unsure of its exact timing, it keeps clear of where the part may be a little before and after.
    for (float spread : {-kTimingDoubt, 0.0f, kTimingDoubt}) {
      known.push_back(t);
      errors.push_back(it->second + spread);
      doubt_.push_back(spread != 0.0f);
    }
  }
  things_ = std::move(known);
  predicted_.assign(things_.size(), {});
  for (size_t i = 0; i < things_.size(); ++i) {
    for (int s = 0; s <= steps; ++s) {
      predicted_[i].push_back(PredictPose(things_[i], float(s * kFramesPerStep) / 60.0f + errors[i]));
    }
  }
}

void PlayerBot::Steer(PomelixGameView& view) {
  poseLag_ = engine::Time::deltaTime();
  Model(view);
  // Its sense of where the body is wanders about the truth and comes back to it (a
  // mean-reverting random walk): it steers the body to where it means it to be, give or take.
  const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
  aim_ += -aim_ * dt / kAimWander + kAimNoise * std::sqrt(2 * dt / kAimWander) * Gauss();
  body_.center.x -= aim_;
  float target = Plan(view);
  if (!planSafe_) {
    // No careful way through: it goes for its best guess of the timing.
    size_t kept = 0;
    for (size_t i = 0; i < things_.size(); ++i) {
      if (doubt_[i]) continue;
      if (kept != i) {
        things_[kept] = things_[i];
        predicted_[kept] = std::move(predicted_[i]);
      }
      ++kept;
    }
    things_.resize(kept);
    predicted_.resize(kept);
    target = Plan(view);
  }
  poseLag_ = 0;
  const float step = kSteerSpeed * dt;
  const float delta = std::clamp(target - body_.center.x, -step, step);
  if (std::abs(delta) < 0.005f) return;
  const float x = fingerX_ + delta / PomelixGameView::kPixelsToWorld;
  if (x < 40 || x > 680) {
    // Out of screen room: lift the finger; it comes down in the middle again.
    Finger(static_cast<int>(engine::TouchPhase::Ended), fingerX_);
    return;
  }
  travel_ += delta;
  Finger(static_cast<int>(engine::TouchPhase::Moved), x);
}

}  // namespace pomelix_app
