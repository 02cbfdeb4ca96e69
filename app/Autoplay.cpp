#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/native/StandInSdk.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameMan.h"
#include "flow/ScreenRequests.h"
#include "gameplay/AxeComponent.h"
#include "gameplay/BottomObstacle.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/HammerComponent.h"
#include "gameplay/MoveComponent.h"
#include "gameplay/PomelixGameView.h"
#include "gameplay/RotateComponent.h"
#include "gameplay/RotateVelocityComponent.h"
#include "gameplay/SideCut.h"
#include "gameplay/SuddenUpComponent.h"
#include "screens/DialogManager.h"
#include "services/AndroidUtils.h"

namespace pomelix_app {

using Pomelix::GameStep;
using Pomelix::PomelixGameView;

namespace {

constexpr int kFinger = 7;           // the bot's finger
constexpr float kScreenY = 320;      // where it touches, screen pixels
constexpr float kDeath = 1e6f;       // a plan through a loss
constexpr float kCutCost = 400;      // per unit of width cut away
constexpr float kBottomCost = 120;   // a cut from below
constexpr float kPickupGain = 3;     // a diamond, key or magnet
constexpr int kStartJitterFrames = 90;  // up to 1.5 s more before the start swipe

float Steps() { return Autoplay::kLookahead * 60.0f / Autoplay::kFramesPerStep; }

// The world box of a local box under a matrix.
engine::Bounds BoxUnder(const glm::mat4& m, const engine::Bounds& local) {
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c = local.center + local.size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 w = glm::vec3(m * glm::vec4(c, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return engine::Bounds::FromMinMax(lo, hi);
}

glm::mat4 Compose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

// Local box of a collider (own space, before the object's scale).
bool LocalBox(const engine::Collider& c, engine::Bounds& out) {
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    out = {box->center, box->size};
    return true;
  }
  if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&c)) {
    const auto& pts = mesh->hullPoints();
    if (pts.empty()) return false;
    glm::vec3 lo = pts[0], hi = pts[0];
    for (const glm::vec3& p : pts) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    out = engine::Bounds::FromMinMax(lo, hi);
    return true;
  }
  return false;
}

bool Moves(const engine::SceneObject& o) {
  return o.GetComponent<Pomelix::MoveComponent>() || o.GetComponent<Pomelix::HammerComponent>() ||
         o.GetComponent<Pomelix::AxeComponent>() || o.GetComponent<Pomelix::RotateComponent>() ||
         o.GetComponent<Pomelix::RotateVelocityComponent>() || o.GetComponent<Pomelix::SuddenUpComponent>();
}

bool Overlap(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// Separating-axis test of an axis-aligned box (min lo, max hi) against a box given by a world
// matrix and its local box, grown by margin: a turned bar only touches where it really is.
bool BoxesTouch(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& m, const engine::Bounds& local, float margin) {
  const glm::vec3 ac = (lo + hi) * 0.5f, ae = (hi - lo) * 0.5f;
  glm::vec3 axis[3];
  glm::vec3 be;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(m[i]);
    const float length = glm::length(column);
    axis[i] = length > 0 ? column / length : glm::vec3(0);
    be[i] = local.size[i] * 0.5f * length + margin;
  }
  const glm::vec3 bc = glm::vec3(m * glm::vec4(local.center, 1.0f));
  const glm::vec3 d = bc - ac;
  auto separated = [&](const glm::vec3& l) {
    if (glm::dot(l, l) < 1e-8f) return false;
    const float ra = ae.x * std::abs(l.x) + ae.y * std::abs(l.y) + ae.z * std::abs(l.z);
    const float rb = be.x * std::abs(glm::dot(axis[0], l)) + be.y * std::abs(glm::dot(axis[1], l)) +
                     be.z * std::abs(glm::dot(axis[2], l));
    return std::abs(glm::dot(d, l)) > ra + rb;
  };
  const glm::vec3 world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const glm::vec3& l : world) if (separated(l)) return false;
  for (const glm::vec3& l : axis) if (separated(l)) return false;
  for (const glm::vec3& a : world) {
    for (const glm::vec3& b : axis) if (separated(glm::cross(a, b))) return false;
  }
  return true;
}

}  // namespace

// [SECTION] the track ahead

void Autoplay::Collect(const PomelixGameView& view) {
  things_.clear();
  const Pomelix::FruitLevelComponent* level = view.level();
  if (!level) return;
  std::vector<engine::Collider*> colliders;
  level->sceneObject().GetComponentsInChildren(colliders);
  for (engine::Collider* c : colliders) {
    if (!c->isActiveAndEnabled()) continue;
    const engine::SceneObject& o = c->sceneObject();
    TrackThing t;
    if (o.tag == "Obstacle") {
      t.kind = TrackThing::Kind::Obstacle;
    } else if (o.tag == "BottomObstacle") {
      t.kind = TrackThing::Kind::Bottom;
      if (const auto* b = o.GetComponent<Pomelix::BottomObstacle>()) t.group = b->group;
    } else if (o.tag == "Hole") {
      t.kind = TrackThing::Kind::Hole;
    } else if (o.tag == "Gold" || o.tag == "Key" || o.tag == "Magnet") {
      t.kind = TrackThing::Kind::Pickup;
    } else {
      continue;
    }
    if (!LocalBox(*c, t.local)) continue;
    t.collider = c;
    for (const engine::Transform* a = &o.transform(); a; a = a->parent()) {
      if (Moves(a->sceneObject())) {
        t.mover = &a->sceneObject();
        t.relative = glm::inverse(a->localToWorld()) * o.transform().localToWorld();
        break;
      }
    }
    things_.push_back(t);
  }
}

engine::Bounds Autoplay::Predict(const TrackThing& thing, float secondsAhead) const {
  return PredictPose(thing, secondsAhead).box;
}

Autoplay::Pose Autoplay::PredictPose(const TrackThing& thing, float secondsAhead) const {
  const engine::Collider* c = thing.collider.get();
  if (!c) return {};
  const engine::SceneObject* mover = thing.mover.get();
  if (!mover) {
    const glm::mat4 m = c->transform().localToWorld();
    return {m, BoxUnder(m, thing.local)};
  }
  const engine::Transform& t = mover->transform();
  const int frames = static_cast<int>(std::lround(secondsAhead * 60.0f));
  // Hammers and axes are posed from the clock; a frame's contact test sees the poses the previous
  // frame left, and the clock has already moved on when the bot plans.
  const double when = engine::Time::time() - poseLag_ + secondsAhead;
  glm::mat4 world = t.localToWorld();
  if (const auto* m = mover->GetComponent<Pomelix::MoveComponent>()) {
    float x = t.position().x, speed = m->moveSpeedX;
    const float startX = m->started() ? m->startPositon.x : x;
    for (int i = 0; i < frames; ++i) x = Pomelix::MoveComponent::Step(x, speed, startX, m->moveLeftX, m->moveRightX, 1 / 60.0f);
    world = glm::translate(glm::mat4(1.0f), t.right() * (x - t.position().x)) * world;
  } else if (const auto* h = mover->GetComponent<Pomelix::HammerComponent>()) {
    world = Compose(t.position(), engine::QuatFromEuler({0, 0, h->AngleAt(when)}), t.lossyScale());
  } else if (const auto* a = mover->GetComponent<Pomelix::AxeComponent>()) {
    const glm::vec3 e = t.eulerAngles();
    world = Compose(t.position(), engine::QuatFromEuler({e.x, e.y, a->AngleAt(when)}), t.lossyScale());
  } else if (const auto* r = mover->GetComponent<Pomelix::RotateComponent>()) {
    const glm::quat turn = glm::angleAxis(glm::radians(r->rotateSpeed * frames), glm::vec3(0, -1, 0));
    world = Compose(t.position(), t.rotation() * turn, t.lossyScale());
  } else if (const auto* rv = mover->GetComponent<Pomelix::RotateVelocityComponent>()) {
    if (glm::dot(rv->rotateAxis, rv->rotateAxis) > 0) {
      const glm::quat turn = glm::angleAxis(glm::radians(rv->rotateSpeed * frames), glm::normalize(rv->rotateAxis));
      world = Compose(t.position(), t.rotation() * turn, t.lossyScale());
    }
  } else if (const auto* s = mover->GetComponent<Pomelix::SuddenUpComponent>(); s && !s->uped) {
    // It may rise at any moment: plan as if it were up.
    world = glm::translate(glm::mat4(1.0f), glm::vec3(0, s->toY - t.position().y, 0)) * world;
  }
  const glm::mat4 m = world * thing.relative;
  return {m, BoxUnder(m, thing.local)};
}

// [SECTION] the plan

float Autoplay::Danger(const PomelixGameView& view, int step, float centerX, float width) const {
  const engine::Bounds& body = body_;
  const float ahead = view.GameMoveSpeed * float(step * kFramesPerStep) / 60.0f;
  const float z0 = body.center.z - body.size.z / 2 + ahead, z1 = body.center.z + body.size.z / 2 + ahead;
  const float y0 = body.center.y - body.size.y / 2, y1 = body.center.y + body.size.y / 2;
  const float x0 = centerX - width / 2, x1 = centerX + width / 2;
  Pomelix::GameMan* man = Pomelix::GameMan::Instance();
  float cost = 0;
  for (size_t i = 0; i < things_.size(); ++i) {
    const TrackThing& t = things_[i];
    const Pose& pose = predicted_[i][static_cast<size_t>(step)];
    const engine::Bounds& o = pose.box;
    const float m = t.kind == TrackThing::Kind::Pickup ? 0.0f : margin_;
    const float ox0 = o.center.x - o.size.x / 2 - m, ox1 = o.center.x + o.size.x / 2 + m;
    if (!Overlap(z0, z1, o.center.z - o.size.z / 2 - m, o.center.z + o.size.z / 2 + m)) continue;
    if (!Overlap(y0, y1, o.center.y - o.size.y / 2, o.center.y + o.size.y / 2)) continue;
    if (!Overlap(x0, x1, ox0, ox1)) continue;
    if (!BoxesTouch({x0, y0, z0}, {x1, y1, z1}, pose.world, t.local, m)) continue;
    switch (t.kind) {
      case TrackThing::Kind::Hole:
        return kDeath;
      case TrackThing::Kind::Obstacle: {
        // The game's own decision, against the obstacle widened by the safety margin.
        if (Pomelix::SideCut::Decide(centerX, width, o.center.x, ox1 - ox0, view.playerStartWidth).Loses()) {
          return kDeath;
        }
        const float kept = std::max(ox0 - x0, x1 - ox1);
        cost += kCutCost * (width - kept) + 5;
        break;
      }
      case TrackThing::Kind::Bottom:
        if (!man->CanTriggerBottomObstacle(t.group)) break;
        if (view.sliceBottomCount + 1 > PomelixGameView::kMaxBottomCuts) return kDeath;
        cost += kBottomCost;
        break;
      case TrackThing::Kind::Pickup:
        cost -= kPickupGain;
        break;
    }
  }
  return cost;
}

void Autoplay::Model(const PomelixGameView& view) {
  Collect(view);
  body_ = view.GetPlayerBounds();
  const engine::Bounds body = body_;
  const int steps = static_cast<int>(Steps());
  // Only what lies within reach of the plan matters.
  const float reachZ = body.center.z + view.GameMoveSpeed * kLookahead + body.size.z + 4;
  std::vector<TrackThing> near;
  for (const TrackThing& t : things_) {
    const engine::Bounds now = Predict(t, 0);
    if (now.center.z + now.size.z / 2 + 4 < body.center.z - body.size.z || now.center.z - now.size.z / 2 - 4 > reachZ) continue;
    near.push_back(t);
  }
  things_ = std::move(near);
  predicted_.assign(things_.size(), {});
  for (size_t i = 0; i < things_.size(); ++i) {
    for (int s = 0; s <= steps; ++s) predicted_[i].push_back(PredictPose(things_[i], float(s * kFramesPerStep) / 60.0f));
  }
}

float Autoplay::PlanTarget(const PomelixGameView& view) {
  Model(view);
  return Plan(view);
}

float Autoplay::Plan(const PomelixGameView& view) {
  const engine::Bounds body = body_;
  const float width = body.size.x;
  const int steps = static_cast<int>(Steps());
  const float limit = PomelixGameView::kTouchLimit - width / 2 - 0.02f;
  planSafe_ = true;
  if (limit <= 0) return 0;
  const int cells = static_cast<int>(std::floor(limit / kGrid));
  const int count = 2 * cells + 1;
  auto xOf = [&](int i) { return float(i - cells) * kGrid; };
  const int reach = std::max(1, static_cast<int>(maxStepPerFrame_ * kFramesPerStep / kGrid));
  // cost[s][i]: the least cost from step s at position i to the end of the plan.
  std::vector<float> next(static_cast<size_t>(count), 0), cur(static_cast<size_t>(count));
  std::vector<int> firstMove(static_cast<size_t>(count), 0);
  for (int s = steps; s >= 1; --s) {
    // Moving later costs more: the bot dodges early and keeps its margin for surprises.
    const float moveCost = 0.2f * (1.0f + 0.1f * float(s));
    for (int i = 0; i < count; ++i) {
      float best = std::numeric_limits<float>::max();
      for (int j = std::max(0, i - reach); j <= std::min(count - 1, i + reach); ++j) {
        best = std::min(best, next[static_cast<size_t>(j)] + moveCost * std::abs(float(j - i)) * kGrid);
      }
      // Staying near the middle keeps room to dodge both ways.
      cur[static_cast<size_t>(i)] = Danger(view, s, xOf(i), width) + best + 0.004f * std::abs(xOf(i));
    }
    std::swap(cur, next);
  }
  // From where the body is now, the best reachable first step.
  const int here = std::clamp(static_cast<int>(std::lround(body.center.x / kGrid)) + cells, 0, count - 1);
  int choice = here;
  float best = std::numeric_limits<float>::max();
  for (int j = std::max(0, here - reach); j <= std::min(count - 1, here + reach); ++j) {
    const float c = next[static_cast<size_t>(j)] + 0.2f * std::abs(float(j - here)) * kGrid;
    if (c < best - 1e-4f || (std::abs(c - best) <= 1e-4f && std::abs(j - here) < std::abs(choice - here))) {
      best = c;
      choice = j;
    }
  }
  planSafe_ = best < kDeath;
  return std::clamp(xOf(choice), -limit, limit);
}

// [SECTION] the finger

void Autoplay::Finger(int phase, float x) {
  engine::Input::InjectTouch(kFinger, static_cast<engine::TouchPhase>(phase), x, kScreenY);
  fingerX_ = x;
  fingerDown_ = phase == static_cast<int>(engine::TouchPhase::Began) || phase == static_cast<int>(engine::TouchPhase::Moved);
}

void Autoplay::Steer(PomelixGameView& view) {
  poseLag_ = engine::Time::deltaTime();
  const float target = PlanTarget(view);
  poseLag_ = 0;
  // A move injected this frame reaches the view only when the input system has taken it: count
  // it as done already, or the finger overshoots and the body wobbles.
  const float pending = view.hasTouch ? (fingerX_ - view.lastTouchLocation.x) * PomelixGameView::kPixelsToWorld : 0.0f;
  const float now = body_.center.x + pending;
  float delta = std::clamp(target - now, -kMaxStepPerFrame, kMaxStepPerFrame);
  // A move the view would drop (an edge past the limit) is not made at all.
  const float half = body_.size.x / 2;
  if (now + delta - half < -PomelixGameView::kTouchLimit || now + delta + half > PomelixGameView::kTouchLimit) delta = 0;
  if (std::abs(delta) < 0.005f) return;
  const float x = fingerX_ + delta / PomelixGameView::kPixelsToWorld;
  if (x < 40 || x > 680) {
    // Out of screen room: lift the finger and put it down in the middle again.
    Finger(static_cast<int>(engine::TouchPhase::Ended), fingerX_);
    return;
  }
  Finger(static_cast<int>(engine::TouchPhase::Moved), x);
}

// [SECTION] the frame

void Autoplay::Report(const PomelixGameView& view) {
  if (reported_) return;
  if (view.gameStep == GameStep::Win) {
    ++won_;
    engine::Log::Info("autoplay: level " + std::to_string(levelId_) + " won, cuts " + std::to_string(cuts_) +
                      ", diamonds " + std::to_string(view.goldCount));
  } else if (view.gameStep == GameStep::End) {
    ++lost_;
    engine::Log::Warn("autoplay: level " + std::to_string(levelId_) + " lost, cuts " + std::to_string(cuts_) +
                      ", at " + engine::FormatFloat(view.GetLevelProgress() * 100) + "%");
  } else {
    return;
  }
  reported_ = true;
  if (view.gameStep == GameStep::Win && quitWhenDone_ &&
      Pomelix::PlayerMan::Instance()->GetLevel() > Pomelix::ConfigMan::Instance()->GetMaxLevel()) {
    engine::Log::Info("autoplay: every level won (" + std::to_string(won_) + " wins, " + std::to_string(lost_) +
                      " losses)");
    engine::Engine::Get().RequestQuit(0);
  }
}

void Autoplay::AnswerDialogs() {
  // Opening animations and the claim's coin flight take their time; a press every 0.75 s.
  if (++dialogFrames_ < 45) return;
  dialogFrames_ = 0;
  const std::vector<std::string> open = DialogManager::Instance()->DialogNames();
  if (open.empty()) return;
  const std::string& top = open.back();
  std::string press;
  if (top == "ResultView") {
    press = view_ && view_->gameStep == GameStep::Win ? "Canvas/ResultView/SuccessView/BtnClaim"
                                                     : "Canvas/ResultView/FailView/BtnRestart";
  } else if (top == "SkinUnlock") {
    press = "Canvas/SkinUnlock/BtnClose";
  } else if (top == "ChestRoom") {
    press = "Canvas/ChestRoom/Panel/BtnClose";
    if (Pomelix::PlayerMan::Instance()->player.currentKeyCount > 0) {
      for (int k = 0; k < 9; ++k) {
        const std::string chest = "Canvas/ChestRoom/Panel/Chests/Chest" + std::to_string(k);
        // A closed chest's reward is an inactive child, which a search by path does not find.
        engine::SceneObject* cell = engine::Engine::Get().scenes().FindObject(chest);
        engine::Transform* item = cell ? cell->transform().Find("Item") : nullptr;
        if (item && !item->sceneObject().activeSelf()) {
          press = chest;
          break;
        }
      }
    }
  } else if (top == "GetItemView") {
    press = "Canvas/GetItemView/BtnOk";
  } else if (top == "NoticeView") {
    press = "Canvas/NoticeView/Panel/Yes/BtnOk";
  } else if (top == "BoxView" || top == "WheelView" || top == "DailyRewardView") {
    // Offers between levels (the daily bonus is claimed with a video) are declined: the bot
    // plays the levels, not the videos.
    press = "Canvas/" + top + "/BtnClose";
  } else {
    return;  // a spin or another dialog that goes on by itself
  }
  // A button that did not move the dialog on (a bonus already claimed) gives way to closing it.
  pressedAgain_ = press == pressed_ ? pressedAgain_ + 1 : 0;
  pressed_ = press;
  const std::string close = "Canvas/" + top + "/BtnClose";
  if (pressedAgain_ >= 3 && engine::Engine::Get().scenes().FindObject(close)) press = close;
  if (auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>()) ui->Click(press);
}

void Autoplay::OnInput() {
  // A full-screen ad takes the screen, as on a phone: a player waits for it, and closes it
  // once it may be closed.
  if (auto* sdk = dynamic_cast<engine::StandInSdk*>(AndroidUtils::InstalledBridge())) {
    const engine::StandInAdView ad = sdk->AdView();
    if (ad.screen != engine::StandInScreen::None) {
      if (fingerDown_) Finger(static_cast<int>(engine::TouchPhase::Ended), fingerX_);
      if (ad.closeEnabled) sdk->PressClose();
      return;
    }
  }
  PomelixGameView* view = PomelixGameView::Current();
  if (!view) {
    fingerDown_ = false;
    return;
  }
  if (view_.get() != view) {  // a new level
    view_ = view;
    levelId_ = view->config ? view->config->id : 0;
    cuts_ = 0;
    lastBody_ = 0;
    reported_ = false;
    startFrames_ = 0;
    startDelay_ = 20 + engine::Random::Range(0, kStartJitterFrames);
    fingerDown_ = false;
    OnAttempt();
  }
  if (const engine::SceneObject* body = view->player.get()) {
    if (lastBody_ != 0 && body->id().index != lastBody_ && view->gameStep == GameStep::Start) ++cuts_;
    lastBody_ = body->id().index;
  }
  if (Pomelix::ScreenRequests::HasDialog()) {
    AnswerDialogs();
    return;
  }
  dialogFrames_ = 0;
  if (view->stopped) return;
  switch (view->gameStep) {
    case GameStep::TapToStart:
      // Down, then a horizontal swipe past the 15-pixel threshold.
      if (!fingerDown_) {
        if (++startFrames_ > startDelay_) Finger(static_cast<int>(engine::TouchPhase::Began), 360);
      } else if (fingerX_ + 20 > 680) {
        // The swipe reached the screen's edge and the level did not start: lift, and swipe again.
        engine::Log::Warn("autoplay: the start swipe did not start level " + std::to_string(levelId_) + "; again");
        Finger(static_cast<int>(engine::TouchPhase::Ended), fingerX_);
        startFrames_ = 0;
      } else {
        Finger(static_cast<int>(engine::TouchPhase::Moved), fingerX_ + 20);
      }
      break;
    case GameStep::Start:
      if (!fingerDown_) {
        Finger(static_cast<int>(engine::TouchPhase::Began), 360);
        break;
      }
      Steer(*view);
      break;
    default:
      if (fingerDown_) Finger(static_cast<int>(engine::TouchPhase::Ended), fingerX_);
      Report(*view);
      break;
  }
}

}  // namespace pomelix_app
