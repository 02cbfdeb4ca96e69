#include "flow/ScreenRequests.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "flow/GameMan.h"

namespace Pomelix {
namespace {

// One delayed call that owns itself from its first line, so the routine's end (or its owner's
// destruction) frees it. A member routine without parameters: clang 14's coverage
// instrumentation cannot compile a coroutine that copies parameters into its frame.
struct DelayedCall {
  std::function<void()> action;
  engine::Routine Run() {
    // The unique_ptr lives in the coroutine frame, which keeps action valid across the wait. The
    // object must therefore come from new, never from the stack.
    std::unique_ptr<DelayedCall> self(this);
    co_await engine::Seconds(ScreenRequests::kStandInDelaySeconds);
    if (self->action) self->action();
  }
};

// The game manager outlives scenes, so the stand-in's wait survives the level's scene.
void Later(std::function<void()> action) {
  auto* call = new DelayedCall{std::move(action)};
  GameMan::Instance()->StartRoutine(call->Run());
}

}  // namespace

void ScreenRequests::Result(bool success, int level, int goldCount, float rewardMulti,
                            std::function<void(bool)> closeCallback) {
  if (result) {
    result(success, level, goldCount, rewardMulti, std::move(closeCallback));
    return;
  }
  engine::Log::Info("PomelixResultComponent.CreateAndPop(" + std::string(success ? "true" : "false") + ", " +
                    std::to_string(level) + ", " + std::to_string(goldCount) + ", " + engine::FormatFloat(rewardMulti) +
                    ")");
  // Without the result screen: no claim, no revive; a win goes on to the next level and a loss
  // plays the same level again (a loss does not advance it).
  Later([] { GameMan::Instance()->CheckAndEnterGameScene(); });
}

void ScreenRequests::NoticeYes(const std::string& info, std::function<void()> okAction) {
  if (noticeYes) {
    noticeYes(info, std::move(okAction));
    return;
  }
  engine::Log::Info("NoticeComponent.CreateAndPopYes(" + info + ")");
  // An empty okAction schedules nothing, so such a notice ends with its log line.
  if (okAction) Later(std::move(okAction));
}

void ScreenRequests::Setting() {
  if (setting) {
    setting();
  } else {
    engine::Log::Info("SettingComponent.CreateAndPop()");
  }
}

void ScreenRequests::Store() {
  if (store) {
    store();
  } else {
    engine::Log::Info("PomelixStoreComponent.CreateAndPop()");
  }
}

void ScreenRequests::Debug() {
  if (debug) {
    debug();
  } else {
    engine::Log::Info("PomelixDebugComponent.CreateAndPop()");
  }
}

void ScreenRequests::ItemDialog(engine::SpritePtr sprite, const std::string& count,
                                std::function<void(bool)> endAction) {
  if (itemDialog) {
    itemDialog(std::move(sprite), count, std::move(endAction));
    return;
  }
  engine::Log::Info("GetItemComponent.CreateAndPop(" + count + ")");
  // The lambda supplies the bool that Later's parameterless action cannot carry; false means no
  // video was watched.
  if (endAction) Later([endAction] { endAction(false); });
}

void ScreenRequests::WatchAdsDialog(engine::SpritePtr sprite, const std::string& desc, const std::string& buttonDesc,
                                    float spriteScale, const std::string& rewardName,
                                    std::function<void(bool)> endAction, const std::string& audioName) {
  if (watchAdsDialog) {
    watchAdsDialog(std::move(sprite), desc, buttonDesc, spriteScale, rewardName, std::move(endAction), audioName);
    return;
  }
  engine::Log::Info("GetItemComponent.CreateAndPopWatchAds(" + desc + ", " + buttonDesc + ", " + rewardName + ")");
  // False takes the caller's declined path: for PopupMan's "expire_skin" offer, that clears the
  // trial and sets skin 1.
  if (endAction) Later([endAction] { endAction(false); });
}

void ScreenRequests::SlotView(int multi, const std::array<int, 2>& range, std::function<void()> endCallback) {
  if (slotView) {
    slotView(multi, range, std::move(endCallback));
    return;
  }
  engine::Log::Info("LuckySpinComponent.CreateAndPop(" + std::to_string(multi) + ")");
  // Nothing is drawn from range here; the caller has already fixed multi.
  if (endCallback) Later(std::move(endCallback));
}

void ScreenRequests::DailyBonus() {
  if (dailyBonus) {
    dailyBonus();
  } else {
    engine::Log::Info("PomelixDailyBonusComponent.CreateAndPop()");
  }
}

void ScreenRequests::ChestRoom(std::function<void()> closeAction) {
  if (chestRoom) {
    chestRoom(std::move(closeAction));
    return;
  }
  engine::Log::Info("PomelixBoxComponent.CreateAndPop()");
  if (closeAction) Later(std::move(closeAction));
}

void ScreenRequests::Wheel(std::function<void()> spinAction, std::function<void(bool)> closeAction) {
  if (wheel) {
    wheel(std::move(spinAction), std::move(closeAction));
    return;
  }
  engine::Log::Info("PomelixWheelComponent.CreateAndPop()");
  if (closeAction) Later([closeAction] { closeAction(false); });
}

void ScreenRequests::ShowSkinOnTop(const SkinConfig& skin) {
  if (showSkinOnTop) showSkinOnTop(skin);
}

// Answering false without a hook keeps PopupMan::Update from waiting on a dialog that cannot
// exist.
bool ScreenRequests::HasDialog() { return hasDialog ? hasDialog() : false; }

bool ScreenRequests::ChestRoomOnTop() { return chestRoomOnTop ? chestRoomOnTop() : false; }

// A newly added hook needs its line here, or it stays installed from one test to the next. Answers
// already scheduled through Later are not cancelled.
void ScreenRequests::Reset() {
  result = nullptr;
  noticeYes = nullptr;
  setting = nullptr;
  store = nullptr;
  debug = nullptr;
  itemDialog = nullptr;
  watchAdsDialog = nullptr;
  slotView = nullptr;
  dailyBonus = nullptr;
  chestRoom = nullptr;
  wheel = nullptr;
  showSkinOnTop = nullptr;
  hasDialog = nullptr;
  chestRoomOnTop = nullptr;
}

}  // namespace Pomelix
