/*
 * Turns notification requests into static Java calls through AndroidUtils and keeps no record of
 * them here.
 */
#include "services/NotificationManager.h"

#include "services/AndroidUtils.h"

void NotificationManager::ScheduleNotification(int timeFromNow, const std::string& alertText,
                                               const std::string& alertAction, int badgeNumber) {
  // Arguments go by position, so their order must match the Java method.
  AndroidUtils::Instance()->CallStatic("scheduleNotification",
                                       {int32_t{timeFromNow}, alertText, alertAction, int32_t{badgeNumber}});
}

void NotificationManager::UnscheduleNotification() { AndroidUtils::Instance()->CallStatic("unscheduleNotification"); }
