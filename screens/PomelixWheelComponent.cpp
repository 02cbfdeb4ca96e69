/*
 * Runs one lucky-wheel dialog from its opening spin to its closing callback. InitWith takes over
 * the wheel table, paints the sectors and calls StartWheel, which draws a row and turns the Wheel
 * driver; the driver's end callback leads through OnRotateEnd and a one-second routine to
 * OnShowReward. When the reward dialog finishes, the row is repainted and the buttons come back,
 * and a watched video enters StartWheel again. busy_ spans this path and makes CloseClicked and
 * RewardedVideoClicked ignore presses.
 */
#include "screens/PomelixWheelComponent.h"

#include <cmath>

#include "data/ConfigMan.h"
#include "data/Configs.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/PopupMan.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "screens/Wheel.h"
#include "services/AdsManager.h"
#include "services/AnalyseManager.h"

namespace Pomelix {

void PomelixWheelComponent::CreateAndPop(std::function<void()> s, std::function<void(bool)> c) {
  PomelixWheelComponent* dialog = Make<PomelixWheelComponent>(kTemplate);
  // Without a dialog the close callback still gets an answer, false, so a caller waiting for it
  // can go on; s is not run.
  if (!dialog) {
    if (c) c(false);
    return;
  }
  dialog->InitWith(std::move(s), std::move(c));
  dialog->Popup();
}

void PomelixWheelComponent::InitWith(std::function<void()> s, std::function<void(bool)> c) {
  startWheelCallback = std::move(s);
  closeCallback = std::move(c);
  // Has to be filled before the loop, since RefreshWheel finds a row's sector by its place in this
  // list. The rows themselves are shared with the config, so a skin row turned into diamonds stays
  // that way for the next dialog.
  wheelList = ConfigMan::Instance()->wheelConfigList;
  for (const auto& row : wheelList) RefreshWheel(row);
  engine::SceneObject* driver = engine::SceneObject::Create("wheel", &sceneObject().transform());
  wheel = driver->AddComponent<Wheel>();
  wheel->InitWith(ndWheel.get(), 60);
  // The first spin starts here, before CreateAndPop calls Popup, so both callbacks must already be
  // stored.
  StartWheel();
}

void PomelixWheelComponent::RefreshWheel(const std::shared_ptr<RewardConfig>& row) {
  if (!row) return;
  size_t i = 0;
  while (i < wheelList.size() && wheelList[i] != row) ++i;
  engine::Image* icon = i < wheelIcons.size() ? wheelIcons[i].get() : nullptr;
  engine::Text* label = i < wheelNums.size() ? wheelNums[i].get() : nullptr;
  if (row->type == ItemType::SKIN) {
    if (std::shared_ptr<SkinConfig> skin = PopupMan::Instance()->GetRandomSkinConfig()) {
      row->skinConfig = skin;
      ScreenArt::ShowSkin(icon, *skin);
    } else {
      // Nothing left to offer: the row pays diamonds from now on.
      row->type = ItemType::DIAMOND;
      row->count = kNoSkinDiamonds;
      row->image = "icon_coin";
      row->skinConfig = nullptr;
    }
  }
  // Tests the type afresh instead of using else, so a skin row converted just above gets its coin
  // icon in the same call and then the label "x500".
  if (row->type == ItemType::DIAMOND && icon) {
    icon->sprite = ScreenArt::Find("UI", "icon_coin");
    icon->color = engine::Color::White();
  }
  if (label) label->text = "x" + std::to_string(row->count);
}

std::shared_ptr<RewardConfig> PomelixWheelComponent::GetRandomWheel() const {
  if (wheelList.empty()) return nullptr;
  const int r = engine::Random::Range(0, 100);
  engine::Log::Info("randomNum:" + std::to_string(r));
  int sum = 0;
  for (const auto& row : wheelList) {
    // With weights 30, 20 and 50, r = 30 fails 30 < 30, then passes 30 < 50 and takes the second
    // row.
    if (r < sum + row->probability) return row;
    sum += row->probability;
  }
  // Reached when the weights add up to less than 100: with a total of 80, r from 80 to 99 ends
  // here and adds to the first row's chance.
  return wheelList.front();
}

void PomelixWheelComponent::StartWheel() {
  if (wheelList.empty()) {
    engine::Log::Error("PomelixWheelComponent: the wheel table is empty; no spin");
    return;
  }
  Wheel* driver = wheel.get();
  if (!driver || driver->IsRotating()) return;
  busy_ = true;
  SetControlsLive(false);
  if (startWheelCallback) startWheelCallback();
  AnalyseManager::Instance()->TrackEvent("Wheel", false);
  wheelConfig = GetRandomWheel();
  engine::Log::Info("random wheel id:" + std::to_string(wheelConfig->id));
  size_t position = 0;
  while (position < wheelList.size() && wheelList[position] != wheelConfig) ++position;
  int sector = wheelConfig->id;
  if (sector != static_cast<int>(position) + 1) {
    // The icons sit in table order; a row numbered otherwise still lands under its own icon.
    engine::Log::Error("PomelixWheelComponent: wheel row " + std::to_string(position + 1) + " has id " +
                       std::to_string(sector) + "; the wheel stops at its place in the table");
    // Sectors count from 1: the third row gives sector 3 and SpinAngle 60 * 2 + 1080 = 1200, three
    // full turns plus 120 degrees.
    sector = static_cast<int>(position) + 1;
  }
  const engine::Ref<PomelixWheelComponent> self(this);
  driver->Rotate(static_cast<float>(WHEEL_TIME), static_cast<float>(SpinAngle(sector)),
                 static_cast<float>(WHEEL_ITEM_ANGLE), [self] {
                   if (PomelixWheelComponent* dialog = self.get()) dialog->OnRotateEnd();
                 });
  AudioPlayer::Instance()->PlayMusicByKey("wheel_bg", true);
  musicOn_ = true;
}

void PomelixWheelComponent::OnRotateEnd() {
  AudioPlayer::Instance()->StopMusic("wheel_bg");
  musicOn_ = false;
  AudioPlayer::Instance()->PlayEffectByKey("wheel_stop");
  StartRoutine(ShowRewardLater());
}

engine::Routine PomelixWheelComponent::ShowRewardLater() {
  co_await engine::Seconds(kRewardDelay);
  OnShowReward();
}

void PomelixWheelComponent::OnShowReward() {
  if (!wheelConfig) return;
  wheeled = true;
  // Built before the dialog opens, because RefreshWheel may later put another skin into the same
  // row.
  std::shared_ptr<ItemConfig> item = wheelConfig->CreateItemCfg();
  const std::shared_ptr<RewardConfig> row = wheelConfig;
  const engine::Ref<PomelixWheelComponent> self(this);
  StoreMan::Instance()->PopupRewardItemDlg(*item, "wheel", [self, row] {
    PomelixWheelComponent* dialog = self.get();
    if (!dialog) return;
    dialog->RefreshWheel(row);
    dialog->busy_ = false;
    dialog->SetControlsLive(true);
  });
}

void PomelixWheelComponent::RewardedVideoClicked() {
  PlayButtonSound();
  if (busy_ || closed_) return;
  if (!AdsManager::Instance()->IsRewardVideoReady()) return;
  // Set before the video is asked for, so a second press in the meantime does nothing.
  busy_ = true;
  SetControlsLive(false);
  const engine::Ref<PomelixWheelComponent> self(this);
  StoreMan::Instance()->CheckAndShowRewardVideo("wheel_video", [self](bool rewarded) {
    PomelixWheelComponent* dialog = self.get();
    if (!dialog) return;
    dialog->busy_ = false;
    if (rewarded) {
      dialog->StartWheel();
    } else {
      dialog->SetControlsLive(true);
    }
  });
}

void PomelixWheelComponent::CloseClicked() {
  PlayButtonSound();
  if (busy_) return;
  Close();
}

void PomelixWheelComponent::Close() {
  if (closed_) return;
  // Set first, so a repeated or nested Close returns at once and the callback runs no more than
  // once. busy_ is not checked here, so a direct call can close mid-spin; OnDestroy then stops the
  // music.
  closed_ = true;
  std::function<void(bool)> callback = std::move(closeCallback);
  closeCallback = nullptr;
  DialogComponent::Close();
  if (callback) callback(wheeled);
}

void PomelixWheelComponent::SetControlsLive(bool live) {
  if (engine::Button* video = btnVideo.get()) video->interactable = live;
  if (engine::SceneObject* close = ndClose.get()) close->SetActive(live);
}

void PomelixWheelComponent::OnStart() {
  pinTimer_ = 0;
  activeTime_ = 0;
}

void PomelixWheelComponent::Update() {
  const float dt = engine::Time::deltaTime();
  activeTime_ += dt;
  pinTimer_ += dt;
  Wheel* driver = wheel.get();
  if (!driver || !driver->IsRotating()) {
    pinStarted_ = false;
    return;
  }
  // One tick per sector edge passing the pointer; edges lie half a sector off the centres.
  const float angle = driver->lastRotation;
  const float item = static_cast<float>(WHEEL_ITEM_ANGLE);
  // floor keeps the first edge apart: 0 degrees gives (0 - 30) / 60, so -1, and 30 degrees gives
  // 0, where a plain cast would give 0 for both.
  const int edges = static_cast<int>(std::floor((angle - item / 2) / item));
  // The first frame of a spin just records the count; comparing it with the previous spin's count
  // could tick without an edge passing.
  if (!pinStarted_) {
    pinStarted_ = true;
    pinSector_ = edges;
    return;
  }
  if (edges != pinSector_ && pinTimer_ >= kPinMinGap) {
    AudioPlayer::Instance()->PlayEffectByKey("wheel_pin");
    pinTimer_ = 0;
  }
  // Stored even when the minimum gap held the tick back, so a fast wheel drops ticks instead of
  // playing them late.
  pinSector_ = edges;
}

void PomelixWheelComponent::OnDestroy() {
  if (musicOn_ && AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopMusic("wheel_bg");
}

}  // namespace Pomelix
