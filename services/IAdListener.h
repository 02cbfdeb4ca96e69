#pragma once
// [SECTION] IAdListener: receiver of the advertising service's events.

#include <string>

/// One listener gets the ad events (the reward-video gate installs itself).
class IAdListener {
 public:
  virtual ~IAdListener() = default;
  /// The video ended; isRewarded is true when it was not skipped.
  virtual void OnRewardedVideoFinished(bool isRewarded) = 0;
  /// An interstitial closed.
  virtual void OnInterstitialAdEnd(const std::string& channelName) = 0;
  /// A rewarded video started on screen.
  virtual void OnShowVideoAdBegin() = 0;
  /// The rewarded video's screen closed.
  virtual void OnShowVideoAdEnd() = 0;
};
