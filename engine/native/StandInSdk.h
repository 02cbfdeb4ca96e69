#pragma once
// [SECTION] StandInSdk: the desktop stand-in for the SDK's Java side.
// Index: options and records | calls | ad simulation | files in the data folder

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeMessageQueue.h"
#include "engine/native/StandInAdView.h"

namespace engine {

namespace detail {
class StandInAds;
struct NativeMethodEntry;
}  // namespace detail

/// How a stand-in SDK is set up.
struct StandInSdkOptions {
  std::filesystem::path dataDir;                   // analytics and notification files; empty: memory only
  StandInAdMode adMode = StandInAdMode::Ready;
  StandInClosing closing = StandInClosing::Auto;
};

/// One "trackEvent" call, as received.
struct StandInAnalyticsEvent {
  std::string name;
  std::string params;  // the JSON text the game sent, unparsed
  double time = 0;     // stand-in time in seconds when it was sent
};

/// One "scheduleNotification" call that is still pending.
struct StandInNotification {
  int32_t delaySeconds = 0;   // seconds from scheduling to the alert
  std::string alertText;
  std::string alertAction;
  int32_t badgeNumber = 0;
  double scheduledAt = 0;     // stand-in time in seconds when it was scheduled
};

/// Desktop stand-in for the SDK: answers the device queries as a phone without notch would,
/// simulates ads on game time with the SDK's messages in the SDK's order, writes analytics and
/// notifications to the data folder, and logs every call as "I java: <method> <JSON args>".
/// A call whose name, argument kinds or result kind differ from the SDK's Java methods is
/// logged and ignored, as it would fail on a device. Main thread only.
class StandInSdk final : public NativeBridge {
 public:
  static constexpr double kLoadSeconds = 1.0;           // an ad unit loads this long after start-up and after each use
  static constexpr double kInterstitialSeconds = 5.0;   // an interstitial counts down this long before it may close
  static constexpr double kVideoSeconds = 15.0;         // a rewarded video plays this long to earn the reward
  static constexpr double kSkipLeaveSeconds = 3.0;      // skip mode: the viewer leaves a video after this long
  static constexpr double kEndCardSeconds = 1.0;        // auto closing: the video's end card stays this long
  static constexpr std::string_view kChannelName = "standin";  // channelName of finished interstitials
  static constexpr std::string_view kAnalyticsFile = "analytics.jsonl";
  static constexpr std::string_view kNotificationsFile = "notifications.json";

  /// Creates the data folder if missing; a folder that cannot be created is logged and the
  /// records stay in memory only.
  explicit StandInSdk(StandInSdkOptions options);
  ~StandInSdk() override;
  StandInSdk(const StandInSdk&) = delete;
  StandInSdk& operator=(const StandInSdk&) = delete;

  /// Logs the call and acts on it as the SDK would (ads, analytics, notifications).
  void CallStatic(std::string_view method, const NativeArgs& args) override;
  /// Logs the call and answers the SDK's query (1 or 0 for the ad and device questions).
  int32_t CallStaticReturnInt(std::string_view method, const NativeArgs& args) override;
  /// Logs the call; "getVersion" answers the project version, "getRemoteConfig" "".
  std::string CallStaticReturnStr(std::string_view method, const NativeArgs& args) override;
  /// Hands over the ad messages sent so far, oldest first.
  void DrainMessages(std::vector<NativeMessage>& out) override;
  /// Advances the ads by `seconds` of game time; a negative or non-finite step is logged and ignored.
  void Tick(double seconds) override;

  /// The close button: closes an interstitial whose countdown ended or a video's end card.
  /// False when nothing on screen can close now.
  bool PressClose();
  /// The skip button: leaves the playing rewarded video without reward. False when none plays.
  bool PressSkip();
  /// What is on screen now, for drawing and routing clicks.
  StandInAdView AdView() const;

  /// Every event tracked since construction, oldest first (the runner's state dump).
  const std::vector<StandInAnalyticsEvent>& AnalyticsEvents() const { return analytics_; }
  /// Notifications scheduled and not cancelled, in scheduling order.
  const std::vector<StandInNotification>& Notifications() const { return notifications_; }
  /// Seconds of game time received through Tick.
  double Time() const { return time_; }

 private:
  struct Answer {
    int32_t number = 0;
    std::string text;
  };

  Answer Call(std::string_view method, const NativeArgs& args, NativeResultKind asked);
  Answer Dispatch(const detail::NativeMethodEntry& entry, const NativeArgs& args);
  void TrackEvent(const std::string& name, const std::string& params);
  void WriteNotifications();

  std::filesystem::path dataDir_;
  NativeMessageQueue queue_;
  std::unique_ptr<detail::StandInAds> ads_;
  std::vector<StandInAnalyticsEvent> analytics_;
  std::vector<StandInNotification> notifications_;
  std::ofstream analyticsFile_;
  bool analyticsFileFailed_ = false;   // logged once until a write works again
  double time_ = 0;                    // seconds
};

}  // namespace engine
