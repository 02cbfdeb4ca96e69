/*
 * Runs one play of a level as a state machine over gameStep: it builds the body and the track,
 * waits for a swipe, moves the body forward, cuts it on obstacles and ends in a win or in a loss
 * that can be revived. Update drives time and touch, while contact calls such as SlicePlayer,
 * OnMeetHole and OnGameSuccess change the step. The body is reached through player, which a
 * successful cut points at a new object, so SetNewPlayer re-aims the followers each time. Delayed
 * work holds engine::Ref handles instead of raw pointers, because the view may be gone by the time
 * it runs.
 */
#include "gameplay/PomelixGameView.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjectSlicer.h"
#include "engine/render/Shader.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameMan.h"
#include "flow/ScreenRequests.h"
#include "flow/StoreMan.h"
#include "gameplay/BottomObstacle.h"
#include "gameplay/FpsLabel.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/HoleComponent.h"
#include "gameplay/PomelixCameraFlow.h"
#include "gameplay/PomelixPlayer.h"
#include "gameplay/SideCut.h"
#include "gameplay/TrailFlow.h"
#include "presentation/AudioPlayer.h"
#include "presentation/Utils.h"
#include "services/AdsManager.h"
#include "shell/AppConstant.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {

using engine::Bounds;
using engine::Log;
using engine::SceneObject;

namespace {

// Reads the object's own active flag, not its parents'; an unset reference counts as inactive.
bool IsActive(const engine::Ref<SceneObject>& ref) {
  SceneObject* o = ref.get();
  return o && o->activeSelf();
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

void PlayEffect(const std::string& key) { AudioPlayer::Instance()->PlayEffectByKey(key); }

// Null when either the camera or its follower component is absent, so following is optional and
// callers test the result.
PomelixCameraFlow* CameraFlowOf(const engine::Ref<engine::Camera>& camera) {
  engine::Camera* c = camera.get();
  return c ? c->sceneObject().GetComponent<PomelixCameraFlow>() : nullptr;
}

TrailFlow* TrailFlowOf(const engine::Ref<SceneObject>& trail) {
  SceneObject* t = trail.get();
  return t ? t->GetComponent<TrailFlow>() : nullptr;
}

nlohmann::json Vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

// [SECTION] creation and destruction, listeners, state dump

PomelixGameView* PomelixGameView::Current() {
  // Gives null before GameMan exists and also when the registered view is of another type, so
  // callers have to test the result.
  if (!GameMan::HasInstance()) return nullptr;
  return dynamic_cast<PomelixGameView*>(GameMan::Instance()->gameView.get());
}

PomelixGameView::PomelixGameView()
    : holePositionID(engine::Shader::PropertyToID("_HolePositions")),
      holeRadiusID(engine::Shader::PropertyToID("_HoleRadiuses")),
      holeCountID(engine::Shader::PropertyToID("_HoleCount")) {}

// The order matters: the view registers itself and fetches config before Init, because InitGrids
// picks the level template by config->id. The bottom obstacle groups are cleared first as well,
// since GameMan outlives the view and groups used up in an earlier play would otherwise still
// block cuts.
void PomelixGameView::OnStart() {
  TTEventDispatcher* bus = TTEventDispatcher::Instance();
  bus->AddEventListener(Constant::GameHide, TTListenerSelector::Of(this, &PomelixGameView::OnGameHide));
  bus->AddEventListener(Constant::UpdateSkin, TTListenerSelector::Of(this, &PomelixGameView::OnUpdateSkin));
  bus->AddEventListener(Constant::UpdateDiamonds, TTListenerSelector::Of(this, &PomelixGameView::OnUpdateDiamonds));
  GameMan* man = GameMan::Instance();
  man->gameView = this;
  config = man->GetLevelConfig();
  if (!config) {
    Log::Error("PomelixGameView: no level configuration; level 1 is built");
    config = std::make_shared<LevelConfig>(LevelConfig{1});
  }
  man->ClearBottomObstacleGroups();
  if (Utils::IsNotchScreen()) {
    if (engine::RectTransform* top = topUI.get()) top->SetAnchoredPosition(top->anchoredPosition() - glm::vec2(0, 70));
  }
  Init();
  man->OnGameStart();
  man->ShowSaveNoticeOnce();
  AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement);
  RegisterStateDump();
}

// The body comes first because InitGrids measures the distance to the finish from it, and InitView
// then draws the progress bar from that distance. The start width and height taken here are the
// reference for the thinness rule and for the final area ratio, so they must be read before any
// cut.
void PomelixGameView::Init() {
  CreatePlayer();
  InitGrids();
  InitView();
  UpdateKey();
  SetActive(fps, false);
  SetActive(ndDebug, false);
  // The developer's frame-rate switch (debug panel) keeps the display on across levels.
  if (FpsLabel::IsShown()) SetActive(fps, true);
  const Bounds b = GetPlayerBounds();
  playerStartHeight = b.size.y;
  playerStartWidth = b.size.x;
  SetActive(successEffect, false);
  SetActive(playerTrail, false);
  // Remembers how far the effect stands from the camera along z, so that the win can show it at
  // the same distance. With the camera at z -10 and the effect at 5 the offset is -15; a camera at
  // 90 later puts the effect at 90 + 15 = 105.
  if (engine::Camera* cam = gameCamera.get(); cam && successEffect) {
    effectCameraZOffset = cam->transform().position().z - successEffect->transform().position().z;
  }
  gameStep = GameStep::TapToStart;
}

void PomelixGameView::InitView() {
  SetProgressBar();
  RefreshSkinReminder();
  // The labels show the player's level from PlayerMan, whereas the template built by InitGrids
  // follows config->id.
  const int level = PlayerMan::Instance()->GetLevel();
  SetText(startLevelText, std::to_string(level));
  SetText(endLevelText, std::to_string(level + 1));
  SetActive(skipNode, false);
  playerCenter = GetPlayerBounds().center;
  SetActive(ndCurrentDiamond, false);
}

void PomelixGameView::OnDestroy() {
  // The HasInstance tests keep teardown from calling on managers that are already gone.
  if (TTEventDispatcher::HasInstance()) {
    TTEventDispatcher* bus = TTEventDispatcher::Instance();
    bus->RemoveEventListener(Constant::UpdateDiamonds, TTListenerSelector::Of(this, &PomelixGameView::OnUpdateDiamonds));
    bus->RemoveEventListener(Constant::GameHide, TTListenerSelector::Of(this, &PomelixGameView::OnGameHide));
    bus->RemoveEventListener(Constant::UpdateSkin, TTListenerSelector::Of(this, &PomelixGameView::OnUpdateSkin));
  }
  // Cleared only while it still points here, so the registration of a view that has since taken
  // over survives this one's destruction.
  if (GameMan::HasInstance() && GameMan::Instance()->gameView.get() == this) GameMan::Instance()->gameView = nullptr;
  if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->ClearAll();
  // These names must match the ones in RegisterStateDump; a dump added there needs its name here
  // too.
  for (const char* name : {"gameStep", "level", "goldCount", "body", "sliceBottomCount", "magnet"}) {
    engine::StateDump::Unregister(name);
  }
  Utils::DoGC(false);
}

void PomelixGameView::OnGameHide(TTEvent&) {}

void PomelixGameView::OnUpdateSkin(TTEvent&) {
  // A skin chosen before the level started sets the reference size for the thinness rule and
  // the area ratio; later changes keep the size the level began with.
  const bool beforeStart = gameStep == GameStep::TapToStart && moveDistance == 0;
  CreatePlayer();
  // A revive also returns to TapToStart, but moveDistance keeps its value then. That is why the
  // test above asks for a distance of 0 as well as for the step.
  if (beforeStart) {
    const Bounds b = GetPlayerBounds();
    playerStartHeight = b.size.y;
    playerStartWidth = b.size.x;
    playerCenter = b.center;
  }
}

void PomelixGameView::OnUpdateDiamonds(TTEvent&) { RefreshSkinReminder(); }

void PomelixGameView::RefreshSkinReminder() {
  SetActive(newSkinReminder, false);
  if (GameMan::Instance()->CanShowSkinReminder()) SetActive(newSkinReminder, true);
}

void PomelixGameView::RegisterStateDump() {
  // The dumps capture a reference, not this, and answer "null" once the view is gone. Each one
  // therefore has to fetch the view again before it reads a field.
  const engine::Ref<PomelixGameView> self(this);
  engine::StateDump::Register("gameStep", [self] {
    const PomelixGameView* v = self.get();
    return v ? nlohmann::json(std::string(GameStepName(v->gameStep))).dump() : "null";
  });
  engine::StateDump::Register("level", [self] {
    const PomelixGameView* v = self.get();
    if (!v) return std::string("null");
    return nlohmann::json{{"id", v->config ? v->config->id : 0},
                          {"moveDistance", v->moveDistance},
                          {"moveTotalDistance", v->moveTotalDistance},
                          {"progress", v->GetLevelProgress()}}
        .dump();
  });
  engine::StateDump::Register("goldCount", [self] {
    const PomelixGameView* v = self.get();
    return v ? std::to_string(v->goldCount) : "null";
  });
  engine::StateDump::Register("body", [self] {
    const PomelixGameView* v = self.get();
    if (!v || !v->player) return std::string("null");
    const Bounds b = v->GetPlayerBounds();
    return nlohmann::json{{"center", Vec(b.center)}, {"size", Vec(b.size)}}.dump();
  });
  engine::StateDump::Register("sliceBottomCount", [self] {
    const PomelixGameView* v = self.get();
    return v ? std::to_string(v->sliceBottomCount) : "null";
  });
  engine::StateDump::Register("magnet", [self] {
    const PomelixGameView* v = self.get();
    if (!v) return std::string("null");
    return nlohmann::json{{"state", GameMan::Instance()->magnetState}, {"time", v->magnetTime}}.dump();
  });
}

// [SECTION] per-frame update, touches, MovePlayer

void PomelixGameView::Update() {
  // Done before the stopped test, so the labels still hide and return with dialogs while the game
  // is paused.
  HideUnderDialogs();
  if (stopped) return;
  const float delta = engine::Time::deltaTime();
  switch (gameStep) {
    case GameStep::TapToStart:
      if (!ScreenRequests::HasDialog()) ProcessTouches();
      break;
    case GameStep::Start: {
      // The clock and the bar run on under a dialog, but the break below holds back the distance,
      // the body, the magnet timer and touches. elpasedTime is also the clock that PlaySliceAudio
      // measures its gap with.
      elpasedTime += delta;
      SetProgressBar();
      if (ScreenRequests::HasDialog()) break;
      const float step = GameMoveSpeed * delta;
      // moveDistance counts the same step the body takes, so progress needs no look at the body's
      // position and is unaffected when a cut or a revive replaces the body.
      moveDistance += step;
      MoveBodyForward(step);
      GameMan* man = GameMan::Instance();
      if (man->magnetState) {
        magnetTime -= delta;
        // The state flag and the follower are ended together; DestroyMagnetFollower removes the
        // object alone and leaves magnetState to its callers.
        if (magnetTime <= 0) {
          man->magnetState = false;
          DestroyMagnetFollower();
        }
      }
      playerCenter = GetPlayerBounds().center;
      ProcessTouches();
      break;
    }
    case GameStep::PreEnd:
    // The body runs on after the finish while the camera stands still, since ShowSuccessView has
    // stopped the camera flow.
    case GameStep::Win:
      MoveBodyForward(GameMoveSpeed * delta);
      break;
    case GameStep::End:
      if (SceneObject* c = cameraContainer.get()) {
        // The camera's container drifts on at a fifth of the running speed: at 10 units per second
        // it moves 2.
        c->transform().Translate({0, 0, GameMoveSpeed * delta * 0.2f}, engine::Space::Self);
      }
      break;
    case GameStep::PreStart:
    case GameStep::Revive:
    case GameStep::AimGuide:
      break;
  }
}

// Fades through alpha instead of SetActive, so it doesn't disturb the active flags that
// OnStartClicked and OnRevive set on these same objects. The CanvasGroup is added on first use,
// when the object has none.
void PomelixGameView::HideUnderDialogs() {
  const float alpha = ScreenRequests::HasDialog() ? 0.0f : 1.0f;
  for (const engine::Ref<SceneObject>* ref : {&tapToStart, &ndDiamond, &ndCurrentDiamond}) {
    SceneObject* o = ref->get();
    if (!o) continue;
    engine::CanvasGroup* group = o->GetComponent<engine::CanvasGroup>();
    if (!group) group = o->AddComponent<engine::CanvasGroup>();
    group->alpha = alpha;
  }
}

void PomelixGameView::MoveBodyForward(float distance) {
  if (SceneObject* p = player.get()) p->transform().Translate({0, 0, distance}, engine::Space::Self);
}

void PomelixGameView::ProcessTouches() {
  // HandleMove can switch from TapToStart to Start in the middle of this loop, so each touch is
  // judged by the step at that moment.
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch& touch = engine::Input::GetTouch(i);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (gameStep == GameStep::TapToStart || gameStep == GameStep::Start) {
          lastTouchLocation = {touch.position.x, touch.position.y, 0};
          hasTouch = true;
        } else {
          // A touch that begins in another step clears hasTouch, so the moves that follow it are
          // ignored.
          hasTouch = false;
        }
        break;
      case engine::TouchPhase::Moved:
        if (hasTouch) HandleMove(touch.position.x, touch.position.y);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        hasTouch = false;
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
  }
}

// Has two jobs. Before the start it waits for a sideways swipe longer than LeftRightMoveOffset in
// either direction and starts the level; that swipe doesn't move the body. Afterwards it turns the
// pixels moved since the last event into a sideways shift of the body.
void PomelixGameView::HandleMove(float x, float y) {
  const float diff = x - lastTouchLocation.x;
  if (gameStep == GameStep::TapToStart) {
    // Measured from where the finger went down until the swipe is long enough.
    if (std::abs(diff) > float(AppConstant::LeftRightMoveOffset)) {
      // Resetting the reference here keeps the length of the starting swipe out of the first
      // steering move.
      lastTouchLocation = {x, y, 0};
      OnStartClicked();
    }
    return;
  }
  // Updated before the limit tests, so a dropped move is used up as well: when the finger turns
  // back from the edge, the body follows at once instead of first making up the lost distance.
  lastTouchLocation = {x, y, 0};
  SceneObject* p = player.get();
  if (!p) return;
  const float b = diff * kPixelsToWorld;
  // A move past the limit is dropped whole, never shortened to fit.
  if (diff < 0 && GetPlayerPositionX(true) + b < -kTouchLimit) return;
  // Each test looks only at the edge on the side of the movement, so a body beyond one limit can
  // still move back. Say the limit is 3 and the right edge is at 2.9: a shift of 0.2 would reach
  // 3.1 and is dropped, leaving the edge at 2.9.
  if (diff > 0 && GetPlayerPositionX(false) + b > kTouchLimit) return;
  p->transform().Translate({b, 0, 0}, engine::Space::Self);
}

// Moves at a steady speed instead of following a finger. The edge is tested before the step, not
// after it as in HandleMove, so the body can pass kMoveLimit by up to one frame's step. Other
// direction strings do nothing.
void PomelixGameView::MovePlayer(const std::string& direction) {
  SceneObject* p = player.get();
  if (!p) return;
  const float step = LeftRightMoveSpeed * engine::Time::deltaTime();
  if (direction == "left") {
    if (!(GetPlayerPositionX(true) < -kMoveLimit)) p->transform().Translate({-step, 0, 0}, engine::Space::Self);
  } else if (direction == "right") {
    if (!(GetPlayerPositionX(false) > kMoveLimit)) p->transform().Translate({step, 0, 0}, engine::Space::Self);
  }
}

// Not clamped: it can pass 1 when the body runs beyond the measured distance. SetProgressBar
// clamps for the bar, while the state dump and GameMan::OnGameEnd get the raw value. A distance of
// 0 gives 0 instead of a division by zero.
float PomelixGameView::GetLevelProgress() const {
  return moveTotalDistance > 0 ? moveDistance / moveTotalDistance : 0.0f;
}

void PomelixGameView::SetProgressBar() {
  if (engine::Image* bar = levelProgress.get()) bar->fillAmount = std::clamp(GetLevelProgress(), 0.0f, 1.0f);
}

// [SECTION] start swipe, pause, skip, win, loss, revive, buttons

void PomelixGameView::OnStartClicked() {
  if (engine::Animator* a = canvasAnimator.get()) a->SetTrigger("CloseUI");
  SetActive(tapToStart, false);
  SetActive(newSkinReminder, false);
  // The skip button appears from the third failure on, as the count has to exceed 2.
  SetActive(skipNode, GameMan::Instance()->failedCount > 2);
  SetActive(ndCurrentDiamond, true);
  SetActive(ndDiamond, false);
  SetText(lblCurrentDiamond, std::to_string(goldCount));
  SetActive(ndSkin, false);
  SetActive(ndSetting, false);
  SetActive(logo, false);
  AdsManager::Instance()->RemoveBannerAd(AdsManager::kBannerPlacement);
  // Called for the first start and again for the swipe after a revive. The followers measure their
  // offsets at this moment, so the body and the camera must already stand where the run begins.
  StartFollowers();
  gameStep = GameStep::Start;
}

void PomelixGameView::StartFollowers() {
  if (PomelixCameraFlow* f = CameraFlowOf(gameCamera)) f->StartFlow();
  if (TrailFlow* f = TrailFlowOf(playerTrail)) f->StartFlow();
}

// Clears only the flag, so the camera stays where it is and its measured offset is kept until the
// next StartFlow.
void PomelixGameView::StopCameraFlow() {
  if (PomelixCameraFlow* f = CameraFlowOf(gameCamera)) f->flowed = false;
}

void PomelixGameView::PauseGame() {
  // Refused in End, where the result is already on its way. The stopped flag halts the steps in
  // Update, but not routines or tweens that are already running.
  if (stopped || gameStep == GameStep::End) return;
  stopped = true;
}

void PomelixGameView::OnSkipClicked() {
  PauseGame();
  PlayEffect("button");
  const engine::Ref<PomelixGameView> self(this);
  // The video can end after the view is gone, hence the reference. Without a reward the run goes
  // on from where it stood; with one, stopped stays set and GameMan moves on to the next level.
  StoreMan::Instance()->CheckAndShowRewardVideo("skip", [self](bool rewarded) {
    if (rewarded) {
      GameMan::Instance()->SkipLevel();
    } else if (PomelixGameView* v = self.get()) {
      v->stopped = false;
    }
  });
}

void PomelixGameView::OnGameSuccess() {
  // Only a running level can be won, so a second contact with the finish, or one made after a
  // loss, has no effect.
  if (gameStep != GameStep::Start) return;
  ShowSuccessView();
}

void PomelixGameView::ShowSuccessView() {
  gameStep = GameStep::Win;
  StopCameraFlow();
  SetActive(playerTrail, false);
  if (SceneObject* effect = successEffect.get()) {
    const glm::vec3 p = effect->transform().position();
    // Without a camera the two offsets cancel out and the effect keeps its own z.
    const float camZ = gameCamera ? gameCamera->transform().position().z : p.z + effectCameraZOffset;
    effect->transform().SetPosition({p.x, p.y, camZ - effectCameraZOffset});
    effect->SetActive(true);
  }
  AudioPlayer::Instance()->VibrateShort();
  PlayEffect("firework");
  GameMan::Instance()->OnGameWin();
  StartRoutine(DelayShowAds());
}

// First half of the win sequence: wait, then offer an interstitial. DelayShowWin follows from the
// ad's callback or, when no ad was shown, directly from here, and it waits kResultDelay once more
// before the result screen.
engine::Routine PomelixGameView::DelayShowAds() {
  co_await engine::Seconds(kResultDelay);
  const engine::Ref<PomelixGameView> self(this);
  const bool shown = AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, [self] {
    if (PomelixGameView* v = self.get()) v->StartRoutine(v->DelayShowWin());
  });
  if (!shown) StartRoutine(DelayShowWin());
}

engine::Routine PomelixGameView::DelayShowWin() {
  co_await engine::Seconds(kResultDelay);
  AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement);
  PlayEffect("level_win");
  const Bounds b = GetPlayerBounds();
  // Compares the front face that is left, width times height of the bounds, with the one at the
  // start. A body that began 2 by 2 and ends 1 by 1.5 gives 1.5 / 4 = 0.375. A start area of 0, as
  // with no body, gives 0.
  const float startArea = playerStartWidth * playerStartHeight;
  const float ratio = startArea > 0 ? (b.size.x * b.size.y) / startArea : 0.0f;
  ScreenRequests::Result(true, config ? config->id : 0, goldCount, ratio, nullptr);
}

// The one entry to a loss, taken from Start alone, so several contacts in the same run report a
// single failure. dieAudio is false for a fall into a hole, which ends without the "die" sound.
void PomelixGameView::SwitchLose(bool dieAudio) {
  if (gameStep != GameStep::Start) return;
  if (dieAudio) PlayEffect("die");
  AudioPlayer::Instance()->VibrateShort();
  StopCameraFlow();
  gameStep = GameStep::PreEnd;
  // OnRevive needs both positions: the body's z to put a new body there, and the camera's place,
  // because the camera container drifts on during End.
  if (SceneObject* p = player.get()) lastFailPositon = p->transform().position();
  if (engine::Camera* cam = gameCamera.get()) lastCameraPosition = cam->transform().position();
  ShowFailView();
}

void PomelixGameView::ShowFailView() {
  GameMan::Instance()->OnGameEnd(GetLevelProgress());
  StartRoutine(DelayShowFail());
}

engine::Routine PomelixGameView::DelayShowFail() {
  // Set before the wait, so that during the delay the body stops, the camera container drifts and
  // PauseGame is refused.
  gameStep = GameStep::End;
  co_await engine::Seconds(kResultDelay);
  AdsManager::Instance()->ShowBannerAd(AdsManager::kBannerPlacement);
  const engine::Ref<PomelixGameView> self(this);
  ScreenRequests::Result(false, 0, 0, 0, [self](bool revived) {
    if (PomelixGameView* v = self.get(); v && revived) v->OnRevive();
  });
}

// Continues the same run with a whole new body: the bottom cuts and the magnet are reset, while
// moveDistance, goldCount and the start sizes stay. The new body must exist and the camera must be
// back in place before StartFollowers, which measures the offsets between them.
void PomelixGameView::OnRevive() {
  SetActive(playerTrail, false);
  sliceBottomCount = 0;
  DestroyMagnetFollower();
  GameMan::Instance()->magnetState = false;
  CreatePlayer();
  // Only z is kept from the place of failure; x and y return to 0, the middle of the track. A loss
  // at (2, 0, 45) resumes at (0, 0, 45).
  if (SceneObject* p = player.get()) p->transform().SetPosition({0, 0, lastFailPositon.z});
  if (engine::Camera* cam = gameCamera.get()) cam->transform().SetPosition(lastCameraPosition);
  // The player has to swipe again, which leads through OnStartClicked back to Start.
  gameStep = GameStep::TapToStart;
  SetActive(tapToStart, true);
  StartFollowers();
}

void PomelixGameView::OnSettingClicked() {
  PlayEffect("button");
  ScreenRequests::Setting();
}

void PomelixGameView::OnSkinClicked() {
  PlayEffect("button");
  SetActive(newSkinReminder, false);
  PlayerMan::Instance()->SetSkinGuided();
  ScreenRequests::Store();
}

void PomelixGameView::OnClearClicked() {
  PlayEffect("button");
  // Removes all stored preferences at once, not just those of this view.
  engine::Prefs::DeleteAll();
  ScreenRequests::Debug();
}

void PomelixGameView::OnPauseClicked() { PlayEffect("button"); }

// [SECTION] body: CreatePlayer, SetNewPlayer, side and bottom cuts, trail, slice sound

void PomelixGameView::CreatePlayer() {
  if (SceneObject* old = player.get()) engine::Destroy(old);
  player.reset();
  const int skinId = PlayerMan::Instance()->GetCurrentSkinId();
  const std::string base = AppConstant::GamePrefix + "3DModels/";
  auto skin = engine::Resources::Load<engine::ObjectTemplate>(base + "skin_" + std::to_string(skinId));
  // Follows the skin really built, so that after a fallback to skin 1 the cut material and the
  // trail colour belong to skin 1 too.
  int usedId = skinId;
  if (!skin && skinId != 1) {
    Log::Error("PomelixGameView: skin " + std::to_string(skinId) + " cannot be built; skin 1 is used");
    usedId = 1;
    skin = engine::Resources::Load<engine::ObjectTemplate>(base + "skin_1");
  }
  if (!skin) {
    Log::Error("PomelixGameView: no skin template; the level has no body");
    return;
  }
  // When the load fails, the earlier sliceMaterial stays in use.
  if (auto material = engine::Resources::Load<engine::Material>(base + "SkinMaterial" + std::to_string(usedId))) {
    sliceMaterial = std::move(material);
  }
  SceneObject* body = engine::Instantiate(*skin, sceneObject().transform().parent(), false);
  if (!body) return;
  body->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  body->transform().SetLocalScale(glm::vec3(1));
  body->transform().SetLocalPosition(glm::vec3(0));
  SetNewPlayer(body);

  const auto skinConfig = ConfigMan::Instance()->GetSkinConfig(usedId);
  SceneObject* trail = playerTrail.get();
  engine::TrailRenderer* effect = trail ? trail->GetComponentInChildren<engine::TrailRenderer>(true) : nullptr;
  if (skinConfig && effect) {
    const engine::Color c = skinConfig->GetColor();
    // Only the colours of the keys change; their places along the gradient stay as the trail's
    // template set them.
    std::vector<engine::GradientColorKey> keys = effect->colorGradient.colorKeys();
    for (auto& key : keys) key.color = c;
    effect->colorGradient.SetColorKeys(std::move(keys));
  }
}

// Every change of body goes through here, for a new skin as well as for the piece left by a cut.
// The followers' offsets are not measured again, so the camera keeps its distance; a caller that
// moves a trail must restart its flow itself.
void PomelixGameView::SetNewPlayer(SceneObject* p) {
  player = p;
  AddPlayerComponent();
  if (PomelixCameraFlow* f = CameraFlowOf(gameCamera)) f->target = p;
  if (TrailFlow* f = TrailFlowOf(playerTrail)) f->target = p;
}

// Run for each new body, including cut pieces. The body is a kinematic trigger without gravity: it
// reports contacts, but the moves come from this view's translations and tweens, not from the
// simulation.
void PomelixGameView::AddPlayerComponent() {
  SceneObject* p = player.get();
  if (!p) return;
  auto* collider = p->AddComponent<engine::MeshCollider>();
  collider->convex = true;
  p->AddComponent<PomelixPlayer>();
  collider->isTrigger = true;
  auto* body = p->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

// World bounds of the body, from the collider if there is one, otherwise from the mesh. The last
// fallback is a box of size 0 at the body's position, and without a body the bounds are default
// ones, so callers that divide by a size have to test it.
Bounds PomelixGameView::GetPlayerBounds() const {
  const SceneObject* p = player.get();
  if (!p) return {};
  if (const auto* c = p->GetComponent<engine::MeshCollider>()) return c->bounds();
  if (const auto* r = p->GetComponent<engine::MeshRenderer>()) return r->bounds();
  return Bounds{p->transform().position(), glm::vec3(0)};
}

// The world x of the body's outer edge: a centre at 1 and a width of 2 give 0 for the left edge
// and 2 for the right one.
float PomelixGameView::GetPlayerPositionX(bool left) const {
  const Bounds b = GetPlayerBounds();
  return left ? b.center.x - b.size.x / 2 : b.center.x + b.size.x / 2;
}

// Handles a side obstacle: SideCut compares the x ranges of body and obstacle and decides between
// a loss and a cut at cutX. After a cut the larger decision is already made, so what remains is to
// slice the mesh, make the kept piece the new body and lower it.
void PomelixGameView::SlicePlayer(SceneObject* c) {
  if (gameStep != GameStep::Start || !c) return;
  SceneObject* body = player.get();
  if (!body) return;
  const Bounds P = GetPlayerBounds();
  const float width = P.size.x;
  // Judges the width before this contact, so a body already made too thin by earlier cuts loses at
  // the next obstacle, wherever that obstacle stands.
  if (width < kMinWidthRatio * playerStartWidth) {
    SwitchLose(true);
    return;
  }
  Log::Info("player current width:" + engine::FormatFloat(width) + ", total width:" +
            engine::FormatFloat(playerStartWidth));
  Bounds O;
  if (const auto* box = c->GetComponent<engine::BoxCollider>()) {
    O = box->bounds();
  } else if (const auto* mesh = c->GetComponent<engine::MeshCollider>()) {
    O = mesh->bounds();
  } else {
    Log::Warn("obstacle " + c->Path() + " has no collider to cut with");
    return;
  }
  const SideCut cut = SideCut::Decide(P.center.x, width, O.center.x, O.size.x, playerStartWidth);
  if (cut.Loses()) {
    SwitchLose(true);
    return;
  }
  const bool keepLeft = cut.result == SideCut::Result::KeepLeft;
  engine::SlicePlane plane;
  // The cut is decided in world x but the slicer works in the body's own space, so the point is
  // converted, while the normal is written directly along the local x axis.
  plane.point = body->transform().InverseTransformPoint({cut.cutX, P.center.y, P.center.z});
  plane.normal = {-1, 0, 0};
  PlaySliceAudio();
  Log::Info("cut x:" + engine::FormatFloat(plane.point.x) + ", obstacle x:" + engine::FormatFloat(O.center.x));
  const std::vector<SceneObject*> pieces = ShatterObject(*body, plane, sliceMaterial);
  // Fewer than two pieces means that the plane did not divide the mesh. The pieces are discarded
  // and the run goes on with the old body whole.
  if (pieces.size() < 2) {
    Log::Error("cut failed");
    for (SceneObject* piece : pieces) engine::Destroy(piece);
    return;
  }
  SceneObject* keep = GetLeftObj(pieces, keepLeft);
  for (SceneObject* piece : pieces) {
    // Both pieces become visible here, unlike in SliceBottomPlayer, which hides the part cut off.
    piece->SetActive(true);
    if (piece != keep) continue;
    // Must be read before SetNewPlayer, because GetPlayerBounds measures the new piece from then
    // on.
    const float oldHeight = GetPlayerBounds().size.y;
    body->SetActive(false);
    SetNewPlayer(keep);
    // Cutting the side off a rounded body can also lower its height. If it shrinks from 2 to 1.6,
    // offsetY is 0.4 and the piece sinks by kCutDropRatio * 0.4.
    const float offsetY = oldHeight - GetPlayerBounds().size.y;
    Log::Info("offsetY:" + engine::FormatFloat(offsetY));
    keep->transform().Translate({0, -kCutDropRatio * offsetY, 0}, engine::Space::World);
    // A side cut resizes the trail only when it is already showing; the trail first appears with a
    // bottom cut.
    if (IsActive(playerTrail)) UpdatePlayerTrailWidth();
    UpdateMagnetTrail();
  }
}

// Handles an obstacle that takes a slab off the bottom. Each obstacle group cuts once, each cut is
// counted, and a count above kMaxBottomCuts loses the level instead of cutting.
void PomelixGameView::SliceBottomPlayer(SceneObject* c) {
  if (gameStep != GameStep::Start || !c) return;
  SceneObject* body = player.get();
  if (!body) return;
  int group = 0;
  if (const auto* b = c->GetComponent<BottomObstacle>()) {
    group = b->group;
  } else {
    // Obstacles without the component all share group 0, so the first one met uses up the group
    // for the others.
    Log::Warn("bottom obstacle " + c->Path() + " has no BottomObstacle; group 0 used");
  }
  GameMan* man = GameMan::Instance();
  if (!man->CanTriggerBottomObstacle(group)) return;
  // Recorded before the slicing, so a failed cut uses up the group and the count as well, and
  // further contacts with the same group do not try again.
  man->AddBottomObstacleGroup(group);
  sliceBottomCount += 1;
  if (sliceBottomCount > kMaxBottomCuts) {
    SwitchLose(true);
    return;
  }
  const Bounds P = GetPlayerBounds();
  const float bottom = P.center.y - P.size.y / 2;
  // The growing fractions remove equal slabs as long as nothing else changes the height. A body 4
  // high loses 4 / 4 = 1, then 3 / 3 = 1, then 2 / 2 = 1, and ends 1 high. The loss test above
  // must stay ahead of this line, as a count of 5 would divide by zero.
  const float d = P.size.y / float(5 - sliceBottomCount);  // a quarter, then a third, then half
  PlaySliceAudio();
  engine::SlicePlane plane;
  plane.point = body->transform().InverseTransformPoint({P.center.x, bottom + d, P.center.z});
  plane.normal = {0, -1, 0};
  const std::vector<SceneObject*> pieces = ShatterObject(*body, plane, sliceMaterial);
  if (pieces.size() < 2) {
    Log::Error("cut failed");
    for (SceneObject* piece : pieces) engine::Destroy(piece);
    return;
  }
  SceneObject* keep = GetTopObj(pieces);
  for (SceneObject* piece : pieces) {
    if (piece != keep) {
      piece->SetActive(false);
      continue;
    }
    piece->SetActive(true);
    body->SetActive(false);
    SetNewPlayer(keep);
    // The new underside lies at bottom + d, so moving down by d sets it back at the height where
    // the old one was.
    keep->transform().Translate({0, -d, 0}, engine::Space::World);
    UpdatePlayerTrailWidth();
    UpdateMagnetTrail();
    // Shown last, once the trail has its place and width for the new body.
    SetActive(playerTrail, true);
  }
}

std::vector<SceneObject*> PomelixGameView::ShatterObject(SceneObject& obj, const engine::SlicePlane& plane,
                                                          std::shared_ptr<engine::Material> crossSectionMaterial) {
  return engine::ObjectSlicer::Slice(obj, plane, engine::SliceCap{{0, 0}, {1, 1}}, std::move(crossSectionMaterial));
}

// Returns the piece whose centre lies furthest left, or furthest right when useLeft is false;
// centres at -1 and 0.4 give the first or the second. Pieces without a MeshRenderer are passed
// over, and null comes back when none has one. Mesh bounds are used because AddPlayerComponent
// adds a collider only to the piece that is kept.
SceneObject* PomelixGameView::GetLeftObj(const std::vector<SceneObject*>& objs, bool useLeft) {
  Log::Info("left obj count:" + std::to_string(objs.size()));
  SceneObject* found = nullptr;
  float best = 0;  // centre x of found
  for (SceneObject* o : objs) {
    const auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    const float x = r->bounds().center.x;
    if (!found || (useLeft ? x < best : x > best)) {
      best = x;
      found = o;
    }
  }
  return found;
}

SceneObject* PomelixGameView::GetTopObj(const std::vector<SceneObject*>& objs) {
  SceneObject* found = nullptr;
  float best = 0;  // centre y of found
  for (SceneObject* o : objs) {
    const auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    const float y = r->bounds().center.y;
    // The test on found makes the first candidate win whatever its height; comparing with the
    // initial 0 alone would reject pieces whose centre lies below 0.
    if (!found || y > best) {
      best = y;
      found = o;
    }
  }
  return found;
}

void PomelixGameView::UpdatePlayerTrailWidth() {
  SceneObject* trail = playerTrail.get();
  if (!trail) return;
  const Bounds P = GetPlayerBounds();
  trail->transform().SetPosition({P.center.x, 0.02f, P.center.z + 0.2f});
  // Restarted after the move, so the flow measures its offset from the new place.
  if (TrailFlow* f = trail->GetComponent<TrailFlow>()) f->StartFlow();
  const float w = kTrailWidthRatio * P.size.x;
  // The length follows the width up to kTrailMaxLength, so a wide body doesn't draw an overlong
  // trail.
  trail->transform().SetLocalScale({w, kTrailThickness, std::min(w, kTrailMaxLength)});
}

void PomelixGameView::PlaySliceAudio() {
  // Cuts that follow each other within kSliceSoundGap share one sound and one vibration.
  // lastSliceAudioTime changes only when a sound plays, so a quick series still sounds again once
  // the gap is over.
  if (elpasedTime - lastSliceAudioTime > kSliceSoundGap) {
    lastSliceAudioTime = elpasedTime;
    PlayEffect("slice");
    AudioPlayer::Instance()->Vibrate("light");
  }
}

// [SECTION] level: InitGrids, holes

FruitLevelComponent* PomelixGameView::level() const { return level_.get(); }

void PomelixGameView::InitGrids() {
  const int id = config ? config->id : 1;
  const std::string path = AppConstant::GamePrefix + "Prefabs/Levels/Level" + std::to_string(id);
  // Set ahead of the early returns, so that a level that fails to build, or has no finish object,
  // still has a distance for the progress bar.
  moveTotalDistance = kNoFinishDistance;
  auto levelTemplate = engine::Resources::Load<engine::ObjectTemplate>(path);
  SceneObject* root = levelTemplate ? engine::Instantiate(*levelTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
  if (!root) {
    Log::Error("PomelixGameView: level " + path + " cannot be built; the track is empty");
    return;
  }
  if (SceneObject* parent = ndLevel.get()) root->transform().SetParent(&parent->transform(), true);
  root->transform().SetLocalScale(glm::vec3(1));
  FruitLevelComponent* lv = root->GetComponent<FruitLevelComponent>();
  if (!lv) {
    Log::Error("PomelixGameView: " + path + " has no FruitLevelComponent on its root");
    return;
  }
  level_ = lv;
  // The holes, the speed and the finish are all read from the level after its Init.
  lv->Init();
  UpdateHole(holeMaterials, lv->GetHoles());
  // The body runs 2 units per second faster than the level's own figure: a moveSpeed of 8 gives
  // 10.
  GameMoveSpeed = lv->moveSpeed + 2;
  if (SceneObject* finish = lv->success.get()) {
    const float bodyZ = player ? player->transform().position().z : 0.0f;
    // Measured along z alone, from the body that CreatePlayer has already placed. A finish at z
    // 120 and a body at 0 give 120.
    moveTotalDistance = std::abs(finish->transform().position().z - bodyZ);
  }
}

void PomelixGameView::FirstAddMaterialParam(const std::vector<std::shared_ptr<engine::Material>>& materials) {
  for (const auto& m : materials) {
    if (!m) continue;
    // Fills the arrays to their full length of kMaxHoles before UpdateHole writes the shorter ones
    // for the level. The count set here is provisional and UpdateHole replaces it for each
    // material.
    m->SetVectorArray(holePositionID, std::vector<glm::vec4>(kMaxHoles, glm::vec4(0)));
    m->SetFloatArray(holeRadiusID, std::vector<float>(kMaxHoles, kHoleRadius));
    m->SetFloat(holeCountID, float(kMaxHoles));
  }
}

void PomelixGameView::UpdateHole(const std::vector<std::shared_ptr<engine::Material>>& materials,
                                 const std::vector<engine::Ref<SceneObject>>& holes) {
  if (materials.empty()) return;
  FirstAddMaterialParam(materials);
  std::vector<glm::vec4> positions;
  for (const auto& h : holes) {
    const SceneObject* o = h.get();
    // Holes that no longer exist leave no gap, so the positions stay packed and their number is
    // the count sent to the ground material.
    if (!o) continue;
    if (static_cast<int>(positions.size()) == kMaxHoles) {
      Log::Warn("level has more than " + std::to_string(kMaxHoles) + " holes; the ground draws the first " +
                std::to_string(kMaxHoles));
      break;
    }
    const glm::vec3 p = o->transform().position();
    positions.emplace_back(p.x, p.y, p.z, 0);
  }
  for (const auto& m : materials) {
    if (!m) continue;
    if (positions.empty()) {
      // Must be written even with no holes, or the provisional count of kMaxHoles would remain and
      // the ground would open at the zeroed positions.
      m->SetFloat(holeCountID, 0);
      continue;
    }
    m->SetVectorArray(holePositionID, positions);
    m->SetFloatArray(holeRadiusID, std::vector<float>(positions.size(), kHoleRadius));
    m->SetFloat(holeCountID, float(positions.size()));
  }
}

// [SECTION] contacts: diamonds, keys, magnet, holes, chest box

SceneObject* PomelixGameView::Canvas() const {
  engine::Animator* a = canvasAnimator.get();
  return a ? &a->sceneObject() : nullptr;
}

namespace {

// A flying icon under the canvas at the screen point of a world position; nullptr when the
// scene has no camera or canvas to show it in.
SceneObject* SpawnIcon(const std::string& templatePath, SceneObject* canvas, engine::Camera* camera,
                       const glm::vec3& world) {
  if (!canvas || !camera) return nullptr;
  auto t = engine::Resources::Load<engine::ObjectTemplate>(templatePath);
  SceneObject* icon = t ? engine::Instantiate(*t, &canvas->transform(), false) : nullptr;
  if (!icon) return nullptr;
  // The screen point serves directly as the icon's position, with its depth dropped, so the icon
  // starts over the object that was picked up.
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  icon->transform().SetPosition({screen.x, screen.y, 0});
  icon->transform().SetLocalScale(glm::vec3(0.8f));
  return icon;
}

}  // namespace

// goldCount rises at once, but the label waits until the icon has flown to the counter. The
// callback reads the count on arrival, so with two diamonds picked up in quick succession the
// first icon to arrive may already show both.
void PomelixGameView::OnCollectGold(SceneObject* gold) {
  if (!gold) return;
  goldCount += 1;
  PlayEffect("pick_diamonds");
  AudioPlayer::Instance()->Vibrate("light");
  SceneObject* icon = SpawnIcon(AppConstant::GamePrefix + "Prefabs/GoldAnim", Canvas(), gameCamera.get(),
                                gold->transform().position());
  // Destroyed only after SpawnIcon has been given its position.
  engine::Destroy(gold);
  const engine::Ref<PomelixGameView> self(this);
  if (!icon) {
    SetText(lblCurrentDiamond, std::to_string(goldCount));
    return;
  }
  const glm::vec3 end = ndCurrentDiamond ? ndCurrentDiamond->transform().position() : icon->transform().position();
  engine::tween::ScaleTo(icon->transform(), glm::vec3(1.3f), 0.5f);
  // The icon is removed in the last callback, after the label is set, because the sequence is
  // linked to the icon and must not lose it earlier.
  const engine::Ref<SceneObject> iconRef(icon);
  engine::tween::NewSequence()
      .SetLink(icon)
      .Append(engine::tween::MoveTo(icon->transform(), end, 0.5f).SetEase(engine::Ease::OutQuart))
      .AppendCallback([self] {
        if (PomelixGameView* v = self.get()) SetText(v->lblCurrentDiamond, std::to_string(v->goldCount));
      })
      .AppendCallback([iconRef] {
        if (SceneObject* o = iconRef.get()) engine::Destroy(o);
      });
}

void PomelixGameView::OnMeetKey(SceneObject* k) {
  if (!k) return;
  PlayEffect("get_key");
  AudioPlayer::Instance()->Vibrate("light");
  // The level is marked as having given its key at the moment of contact, while the key count
  // rises only in arrive, when the icon lands. Without an icon arrive runs at once, so the key is
  // counted either way.
  PlayerMan::Instance()->AddKeyCollectedLevel(config ? config->id : 0);
  SceneObject* icon = SpawnIcon(AppConstant::GamePrefix + "Prefabs/KeyAnim", Canvas(), gameCamera.get(),
                                k->transform().position());
  engine::Destroy(k);
  const engine::Ref<PomelixGameView> self(this);
  auto arrive = [self] {
    PlayerMan::Instance()->AddCurrentKeyCount();
    if (PomelixGameView* v = self.get()) v->UpdateKey();
  };
  if (!icon) {
    arrive();
    return;
  }
  const glm::vec3 end = keyContainer ? keyContainer->transform().position() : icon->transform().position();
  const engine::Ref<SceneObject> iconRef(icon);
  engine::tween::NewSequence()
      .SetLink(icon)
      .Append(engine::tween::MoveTo(icon->transform(), end, 0.5f))
      .AppendCallback(arrive)
      .AppendCallback([iconRef] {
        if (SceneObject* o = iconRef.get()) engine::Destroy(o);
      });
}

void PomelixGameView::UpdateKey() {
  const int n = PlayerMan::Instance()->player.currentKeyCount;
  // Lights the first n icons: with a count of 2 and three icons, the first two show and the third
  // is hidden.
  for (size_t i = 0; i < keyList.size(); ++i) SetActive(keyList[i], static_cast<int>(i) < n);
}

void PomelixGameView::OnMeetMagnet() {
  GameMan::Instance()->magnetState = true;
  // A second magnet sets the time back to the full kMagnetSeconds instead of adding to it, and its
  // follower replaces the old one. The effect itself rests on magnetState, so it works even when
  // the follower cannot be built.
  magnetTime = kMagnetSeconds;
  PlayEffect("magnet");
  AudioPlayer::Instance()->Vibrate("light");
  DestroyMagnetFollower();
  auto t = engine::Resources::Load<engine::ObjectTemplate>(AppConstant::GamePrefix + "Prefabs/MagnetFollow");
  SceneObject* follower = t ? engine::Instantiate(*t, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
  if (!follower) return;
  SceneObject* body = player.get();
  // The follower hangs beside the body, not under it, so hiding or replacing the body in a cut
  // doesn't take the follower along.
  if (body && body->transform().parent()) follower->transform().SetParent(body->transform().parent(), true);
  follower->transform().SetLocalScale(glm::vec3(1));
  magnetObj = follower;
  follower->AddComponent<TrailFlow>();
  UpdateMagnetTrail();
}

// Runs for a new follower and after each cut, as the body is then another object with other
// bounds. The flow is stopped, the follower is set at the body's rear edge (a centre z of 50 and a
// length of 2 give 49), and the restart measures the offset to the new target.
void PomelixGameView::UpdateMagnetTrail() {
  SceneObject* m = magnetObj.get();
  if (!m) return;
  TrailFlow* flow = m->GetComponent<TrailFlow>();
  if (!flow) return;
  flow->StopFlow();
  const Bounds P = GetPlayerBounds();
  m->transform().SetPosition({P.center.x, 0, P.center.z - P.size.z / 2});
  flow->target = player;
  flow->StartFlow();
}

void PomelixGameView::DestroyMagnetFollower() {
  if (SceneObject* m = magnetObj.get()) engine::Destroy(m);
  magnetObj.reset();
}

// Lets the body fall into the hole for 0.6 seconds and then loses the level. gameStep stays Start
// during the fall, because SwitchLose ignores calls made in another step. Trail and magnet end at
// once, so nothing follows the body down.
void PomelixGameView::OnMeetHole(SceneObject* obj) {
  if (!obj) return;
  const HoleComponent* hole = obj->GetComponent<HoleComponent>();
  // Without a HoleComponent the same offset is added to the object's own position: a hole at (1,
  // 0, 40) gives (1, -5, 41.5).
  const glm::vec3 target = hole ? hole->GetHoleCenterPos() : obj->transform().position() + HoleComponent::kFallOffset;
  AudioPlayer::Instance()->Vibrate("light");
  SetActive(playerTrail, false);
  GameMan::Instance()->magnetState = false;
  DestroyMagnetFollower();
  SceneObject* body = player.get();
  if (!body) return;
  lastFailPositon = body->transform().position();
  if (engine::Camera* cam = gameCamera.get()) lastCameraPosition = cam->transform().position();
  const engine::Ref<PomelixGameView> self(this);
  engine::tween::NewSequence()
      .SetLink(this)
      .Append(engine::tween::MoveTo(body->transform(), target, 0.6f))
      .AppendCallback([self] {
        if (PomelixGameView* v = self.get()) v->SwitchLose(false);
      });
}

void PomelixGameView::OnCollectChestBox() { PlayEffect("chest_box"); }

}  // namespace Pomelix
