#pragma once
// [SECTION] AppsMan: the multi-title layer. Title selection and prefixes; start-up of the layer,
// interstitial intervals per title, union configuration, play-count event, promotion pick, and
// the routing of diamonds and reward videos to the running title.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/PromCfg.h"
#include "shell/AppName.h"
#include "shell/SceneSingleton.h"

class AppsMan : public SceneSingleton<AppsMan> {
 public:
  /// Member name of the title (value 0 to 20), "Zandrik" for Ulvarin, "" for anything else.
  static std::string GetAppPrefix(AppName name);
  /// Leaves the current title and enters appName: prefixes, interstitial interval, counters,
  /// the multi-title record and the "Common_EnterGame" event. None clears the prefixes.
  void SelectApp(AppName appName);
  /// Stops the music if it plays; leaving Ulvarin turns anti-aliasing back to 4 samples.
  void OnAppExited(AppName appName);
  /// Entering Ulvarin turns anti-aliasing off; records the title as played.
  void OnAppEntered(AppName appName);

  /// Once at start-up: interval map, advertising service, promoted titles, login event and the
  /// union configuration request.
  void Init();
  /// Interval in seconds of the title's prefix, DefaultAdsInterval when the map has none.
  int GetAdsInterval(AppName name) const;
  /// Refills the interval map from the current AppConstant intervals.
  void UpdateAdsInterval();
  /// Logs "RequestServerCfg" and fetches AppConstant::UnionAdsUrl; a good answer replaces the
  /// intervals (from the next SelectApp on) and may set the union flags.
  void RequestServerCfg();

  /// Selections of name in this run.
  int GetPlayedCount(AppName name) const;
  /// Smallest play count over the promoted titles other than exclude (10000 when none).
  int GetMinPlayCount(AppName exclude) const;
  /// Largest priority in list (0 when empty).
  static int GetHighPriority(const std::vector<PromCfg>& list);
  /// One of the least-played promoted titles other than exclude with the highest priority,
  /// drawn with equal chance. A PromCfg named None (logged) when there is no candidate.
  PromCfg GetRandomPromCfg(AppName exclude) const;
  /// Tracks actionName (no prefix) with "name" = the title's prefix.
  static void LogAppAction(const std::string& actionName, AppName name);
  /// Sends "Common_PlayCount" with the selections since the last flush, when there were any.
  void FlushTrackLog();

  /// What the multi-title layer asks of a title's own managers. A title installs its route when
  /// it registers (this title's is RegisterFlowComponents); a title without one has no diamonds
  /// and no reward videos.
  struct TitleRoute {
    std::function<int()> diamonds;  // the title's diamond total
    std::function<void(const std::string& rewardName, std::function<void(bool)> callback)> rewardVideo;  // its gate
  };
  /// Installs the route of title; an empty route removes it.
  static void SetTitleRoute(AppName title, TitleRoute route);

  /// The running title's diamonds (0 when it has no route).
  int GetDiamonds() const;
  /// Diamonds of the lack-of-diamonds video (30 while this title runs, else 0).
  int GetWatchAdsDiamonds() const;
  /// Passes the request to the running title's reward-video gate; when that title has none, the
  /// callback gets false at once (logged).
  void CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> callback);

  /// True when the device's system language is a Chinese one.
  static bool IsChinese();
  /// Always false in this family build.
  bool IsUnion() const { return false; }
  /// The promotion icon may show.
  bool IsCrossOpened() const { return crossOpened; }
  /// AppConstant::DefaultAdsInterval, seconds.
  int GetAdsDefaultInterval() const;
  /// The promoted titles, in their order.
  const std::vector<PromCfg>& GetAppConfigs() const { return promCfgs; }
  /// Prefix of the selected title.
  std::string GetCurrentAppPrefix() const { return GetAppPrefix(currentAppName); }
  /// The selected title.
  AppName GetCurrentName() const { return currentAppName; }

  AppName currentAppName = AppName::Arvelo;
  int currentPlayCount = 0;                 // selections since the last play-count event
  std::map<AppName, int> playedCountMap;    // selections per title in this run
  std::map<std::string, int> adsIntervalMap;  // title prefix -> interstitial interval (s)
  std::vector<PromCfg> promCfgs;
  bool crossOpened = false;                 // nothing sets it: the promotion icon stays hidden

 private:
  void OnServerResponse(bool success, const std::string& text);
};
