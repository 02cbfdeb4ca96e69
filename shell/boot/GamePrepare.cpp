/*
 * Sets up the process-wide services once, then turns pause reports into hide and show steps.
 * Hiding schedules notifications before the event is posted and the track log flushed; showing
 * cancels them before its event. Focus changes and quitting are only logged.
 */
#include "shell/boot/GamePrepare.h"

#include "presentation/EffectMan.h"
#include "presentation/Utils.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "services/AppsMan.h"
#include "services/NativeCallBack.h"
#include "services/NotificationManager.h"
#include "shell/AppConstant.h"
#include "shell/AppPlayerMan.h"
#include "shell/TTEventDispatcher.h"

namespace {
const char* BoolText(bool v) { return v ? "True" : "False"; }
}  // namespace

void GamePrepare::OnCreate() {
  // The flag is static, so a later copy stops here and is not made persistent, yet it still
  // handles pause reports with its own mPaused.
  if (_inited) return;
  _inited = true;
  sceneObject().MarkPersistent();
  engine::SceneObject* receiver = engine::SceneObject::Create("NativeCallBack");
  receiver->AddComponent<NativeCallBack>();
  receiver->MarkPersistent();
  AppPlayerMan::Instance()->InitData();
  AppsMan::Instance()->Init();
  if (Utils::IsPad()) EffectMan::Instance()->moveSpeed = 3000;
  // Clears what an earlier run scheduled on its way to the background. OnAppPause would not do it
  // at start-up, because mPaused begins false and a first report of false is dropped.
  NotificationManager::Instance()->UnscheduleNotification();
}

void GamePrepare::OnAppFocus(bool focused) {
  engine::Log::Info(std::string("GamePrepare OnApplicationFocus:") + BoolText(focused));
}

void GamePrepare::OnAppQuit() { engine::Log::Info("GamePrepare OnApplicationQuit"); }

void GamePrepare::OnAppPause(bool paused) {
  engine::Log::Info(std::string("GamePrepare OnApplicationPause:") + BoolText(paused));
  // Without this check a repeated pause report would schedule the whole set and post the event
  // again.
  if (paused == mPaused) return;
  mPaused = paused;
  if (paused) {
    OnGameHide();
  } else {
    OnGameShow();
  }
}

void GamePrepare::OnGameHide() {
  ScheduleNotifications();
  TTEventDispatcher::Instance()->DispatchEvent(AppConstant::GameHide);
  AppsMan::Instance()->FlushTrackLog();
}

void GamePrepare::OnGameShow() {
  NotificationManager::Instance()->UnscheduleNotification();
  TTEventDispatcher::Instance()->DispatchEvent(AppConstant::GameShow);
}

void GamePrepare::ScheduleNotifications() {
  const std::string action = engine::Localization::Translate("app_name");
  for (size_t i = 0; i < kNotificationDays.size(); ++i) {
    // Single precision, truncated: 0.3 days is 25920 s.
    const int delay = static_cast<int>(kNotificationDays[i] * 86400.0f);
    // Six texts rotate over the 14 entries while the last argument stays unique: i = 0 gives
    // noti_tips1 and 1, i = 6 gives noti_tips1 and 7, i = 13 gives noti_tips2 and 14.
    const std::string text = engine::Localization::Translate("noti_tips" + std::to_string(i % 6 + 1));
    NotificationManager::Instance()->ScheduleNotification(delay, text, action, static_cast<int>(i) + 1);
  }
}
