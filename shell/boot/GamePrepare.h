#pragma once
// [SECTION] GamePrepare: the bootstrap of the first scene, and the app's trips to the background.

#include <array>

#include "engine/core/Component.h"

/// The first GamePrepare of the process sets the game up once (the "NativeCallBack" receiver, the
/// multi-title record and layer, no stale notifications) and stays for the life of the process.
/// Every GamePrepare schedules the notifications when the app goes to the background, cancels
/// them when it comes back, and posts "GameHide" / "GameShow".
class GamePrepare : public engine::Component {
 public:
  /// Days after going to the background at which notification i fires.
  static constexpr std::array<float, 14> kNotificationDays = {0.3f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30};

  /// Set by the first GamePrepare ever created; later ones skip the set-up.
  static inline bool _inited = false;
  bool mPaused = false;  // the last pause state seen by this component

  /// The one-time set-up (first instance only).
  void OnCreate() override;
  /// Logs the new focus state.
  void OnAppFocus(bool focused) override;
  /// Background: notifications, "GameHide", play-count flush. Foreground: cancel, "GameShow".
  /// A report equal to the last one changes nothing.
  void OnAppPause(bool paused) override;
  /// Logs the quit; nothing is saved here.
  void OnAppQuit() override;

  /// To the background: schedule, post "GameHide", flush the play count.
  void OnGameHide();
  /// Back: cancel every notification, post "GameShow".
  void OnGameShow();
  /// The 14 notifications of one stay in the background.
  void ScheduleNotifications();

  /// Forgets the first-instance flag (tests start a new engine per case).
  static void ResetForTests() { _inited = false; }
};
