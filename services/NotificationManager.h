#pragma once
// [SECTION] NotificationManager: local notifications through the Java side.

#include <string>

#include "shell/SceneSingleton.h"

/// Schedules and cancels the game's local notifications.
class NotificationManager : public SceneSingleton<NotificationManager> {
 public:
  /// Java "scheduleNotification"(timeFromNow s, alertText, alertAction, badgeNumber).
  void ScheduleNotification(int timeFromNow, const std::string& alertText, const std::string& alertAction,
                            int badgeNumber);
  /// Java "unscheduleNotification"(): cancels every notification the game scheduled.
  void UnscheduleNotification();
  /// Nothing to register on this platform.
  void RegisterNotification() {}
};
