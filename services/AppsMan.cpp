/*
 * Tracks which title is running and keeps the shared state in step with it: name prefixes,
 * advertising interval, play counts and anti-aliasing. Init has to run before SelectApp, because
 * AdsManager ignores an interval set before its own Init. Init also asks the server for a
 * configuration, whose answer can replace the intervals and union flags later. Diamonds and reward
 * videos go through functions registered per title in one process-wide table, looked up by the
 * current title.
 */
#include "services/AppsMan.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Prefs.h"
#include "presentation/AudioPlayer.h"
#include "services/AdsManager.h"
#include "services/AnalyseManager.h"
#include "services/HttpManager.h"
#include "services/ServerCfg.h"
#include "shell/AppConstant.h"
#include "shell/AppPlayerMan.h"
#include "engine/core/Device.h"
#include "engine/render/QualitySettings.h"

namespace {
constexpr int kAntiAliasingSamples = 4;
constexpr int kWatchAdsDiamonds = 30;
constexpr const char* kIsUnionKey = "is_union";

// Built on first use, so a route can be registered during static initialisation, whatever the
// order of the source files.
std::map<AppName, AppsMan::TitleRoute>& Routes() {
  static std::map<AppName, AppsMan::TitleRoute> routes;
  return routes;
}

// The pointer leads into the map and stays good until that title's route is erased; adding other
// routes does not move it.
const AppsMan::TitleRoute* FindRoute(AppName name) {
  auto it = Routes().find(name);
  return it == Routes().end() ? nullptr : &it->second;
}
}  // namespace

// [SECTION] title selection

std::string AppsMan::GetAppPrefix(AppName name) {
  const int v = static_cast<int>(name);
  // Yorvell is the upper bound: a title numbered above it gets an empty prefix, and so the default
  // interval.
  if (v < 0 || v > static_cast<int>(AppName::Yorvell)) return "";
  // Ulvarin goes under Zandrik's name, so it also shares the "Zandrik" entry of the interval
  // table.
  if (name == AppName::Ulvarin) return "Zandrik";
  return std::string(AppNameToString(name));
}

void AppsMan::OnAppExited(AppName appName) {
  if (AudioPlayer::Instance()->IsMusicPlaying()) AudioPlayer::Instance()->StopMusics();
  if (appName == AppName::Ulvarin) engine::QualitySettings::SetAntiAliasing(kAntiAliasingSamples);
}

void AppsMan::OnAppEntered(AppName appName) {
  if (appName == AppName::Ulvarin) engine::QualitySettings::SetAntiAliasing(0);
  AppPlayerMan::Instance()->SetPlayed(appName);
}

void AppsMan::SelectApp(AppName appName) {
  // Leaving comes before entering: selecting Ulvarin while it already runs sets 4 samples and then
  // 0, where the reverse order would end with anti-aliasing on.
  OnAppExited(currentAppName);
  currentAppName = appName;
  OnAppEntered(appName);
  // None borrows Dovrel's interval and returns early, so it adds to no play count and sends no
  // event.
  if (appName == AppName::None) {
    AppConstant::GamePrefix = "";
    AppConstant::ScenePrefix = "";
    AppConstant::CurrentGameName = "None";
    AdsManager::Instance()->SetAdInterval(GetAdsInterval(AppName::Dovrel));
    return;
  }
  ++playedCountMap[appName];
  const std::string prefix = GetAppPrefix(appName);
  // For Ulvarin this gives "Zandrik/" and "Zandrik_".
  AppConstant::GamePrefix = prefix + "/";
  AppConstant::ScenePrefix = prefix + "_";
  AppConstant::CurrentGameName = prefix;
  AdsManager::Instance()->SetAdInterval(GetAdsInterval(appName));
  ++currentPlayCount;
  // Sent without the scene prefix, so entries of all titles share one event name and differ in the
  // parameter.
  AnalyseManager::Instance()->TrackEvent("Common_EnterGame", {{"name", prefix}}, true);
}

// [SECTION] start-up, intervals, union configuration

void AppsMan::Init() {
  UpdateAdsInterval();
  AdsManager::Instance()->Init(AppConstant::DefaultAdsInterval);
  promCfgs = {
      PromCfg(AppName::Wistera, "icon_18", "icon_1", "wistera_title", 9),
      PromCfg(AppName::Ravello, "icon_14", "icon_14", "ravello_title", 9),
      PromCfg(AppName::Pomelix, "icon_7", "icon_7", "fruits_title", 9),
      PromCfg(AppName::Ulvarin, "icon_15", "icon_15", "ulvarin_name", 12),
  };
  AnalyseManager::Instance()->TrackLoginEvent();
  // Asked last, so the interval table and the promotion list are in place whenever the answer
  // arrives.
  RequestServerCfg();
}

int AppsMan::GetAdsInterval(AppName name) const {
  auto it = adsIntervalMap.find(GetAppPrefix(name));
  return it == adsIntervalMap.end() ? AppConstant::DefaultAdsInterval : it->second;
}

// The keys are prefixes as GetAppPrefix returns them. The table holds copies of the two
// AppConstant values, so it must be rebuilt whenever those change.
void AppsMan::UpdateAdsInterval() {
  static constexpr std::array<const char*, 2> kLong = {"Cadrino", "Havrine"};
  static constexpr std::array<const char*, 17> kDefault = {
      "Arvelo",  "Belmora",  "Dovrel",  "Elvani",  "Gorvath", "Pomelix", "Jastrel", "Mervane", "Nortavi",
      "Orvessa", "Quintaro", "Ravello", "Tesmira", "Zandrik", "Varnock", "Wistera", "Yorvell"};
  for (const char* p : kLong) adsIntervalMap[p] = AppConstant::LongAdsInterval;
  for (const char* p : kDefault) adsIntervalMap[p] = AppConstant::DefaultAdsInterval;
}

void AppsMan::RequestServerCfg() {
  engine::Log::Info("RequestServerCfg");
  // The answer may come after this object is gone; the Ref then reads as null and the answer is
  // dropped.
  engine::Ref<AppsMan> self(this);
  HttpManager::Instance()->DoGet(AppConstant::UnionAdsUrl, [self](bool success, std::string text) {
    if (AppsMan* apps = self.get()) apps->OnServerResponse(success, text);
  }, HttpManager::ConfigurationBounds());
}

// A failed request or unreadable text changes nothing, so the earlier values stay in force.
void AppsMan::OnServerResponse(bool success, const std::string& text) {
  engine::Log::Info("Server Response:" + engine::Log::Excerpt(text));
  if (!success) return;
  ServerCfg cfg;
  std::string error;
  if (!ServerCfg::FromJson(text, cfg, error)) {
    engine::Log::Error("union configuration ignored: " + error);
    return;
  }
  // Zero or a negative number keeps the present interval.
  if (cfg.longInterval > 0) AppConstant::LongAdsInterval = cfg.longInterval;
  if (cfg.shortInterval > 0) AppConstant::DefaultAdsInterval = cfg.shortInterval;
  // A true union3 is also stored in the preferences; a false one clears neither the flag nor the
  // stored value. NoUnion, by contrast, follows each readable answer.
  if (cfg.union3) {
    AppConstant::IsUnion = true;
    engine::Prefs::SetInt(kIsUnionKey, 1);
  }
  AppConstant::NoUnion = cfg.noUnion3;
  // Brings the new intervals into the table; SelectApp hands them to AdsManager at the next change
  // of title.
  UpdateAdsInterval();
}

// [SECTION] counters and promotion

int AppsMan::GetPlayedCount(AppName name) const {
  auto it = playedCountMap.find(name);
  return it == playedCountMap.end() ? 0 : it->second;
}

int AppsMan::GetMinPlayCount(AppName exclude) const {
  // Start value of the search, and the result when no other title is promoted.
  int m = 10000;
  for (const PromCfg& cfg : promCfgs) {
    if (cfg.name != exclude) m = std::min(m, GetPlayedCount(cfg.name));
  }
  return m;
}

int AppsMan::GetHighPriority(const std::vector<PromCfg>& list) {
  int p = 0;
  for (const PromCfg& cfg : list) p = std::max(p, cfg.priority);
  return p;
}

// Fewest plays win first, then the highest priority, then chance. Excluding Pomelix, with Wistera
// played 2 times and Ravello and Ulvarin once each, m is 1 and Wistera drops out; Ulvarin's 12
// then beats Ravello's 9. With Ulvarin played more than the other two and those level, both have
// priority 9 and one is drawn.
PromCfg AppsMan::GetRandomPromCfg(AppName exclude) const {
  const int m = GetMinPlayCount(exclude);
  std::vector<PromCfg> candidates;
  for (const PromCfg& cfg : promCfgs) {
    if (cfg.name != exclude && GetPlayedCount(cfg.name) == m) candidates.push_back(cfg);
  }
  const int p = GetHighPriority(candidates);
  std::erase_if(candidates, [p](const PromCfg& cfg) { return cfg.priority != p; });
  if (candidates.empty()) {
    engine::Log::Error("AppsMan GetRandomPromCfg: no promoted title other than " + GetAppPrefix(exclude));
    return PromCfg{};
  }
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void AppsMan::LogAppAction(const std::string& actionName, AppName name) {
  AnalyseManager::Instance()->TrackEvent(actionName, {{"name", GetAppPrefix(name)}}, true);
}

void AppsMan::FlushTrackLog() {
  // With no plays since the last flush no event is sent; the reset below keeps plays from being
  // reported twice.
  if (currentPlayCount == 0) return;
  AnalyseManager::Instance()->TrackEvent("Common_PlayCount", {{"count", std::to_string(currentPlayCount)}}, true);
  currentPlayCount = 0;
}

// [SECTION] routing to the running title

void AppsMan::SetTitleRoute(AppName title, TitleRoute route) {
  // A route with neither function removes the title's entry. One with a single function is kept,
  // which is why callers test the function as well as the route.
  if (!route.diamonds && !route.rewardVideo) {
    Routes().erase(title);
    return;
  }
  Routes()[title] = std::move(route);
}

// Reads 0 when the running title has no route or no diamond counter.
int AppsMan::GetDiamonds() const {
  const TitleRoute* route = FindRoute(currentAppName);
  return route && route->diamonds ? route->diamonds() : 0;
}

int AppsMan::GetWatchAdsDiamonds() const { return currentAppName == AppName::Pomelix ? kWatchAdsDiamonds : 0; }

void AppsMan::CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> callback) {
  if (const TitleRoute* route = FindRoute(currentAppName); route && route->rewardVideo) {
    route->rewardVideo(rewardName, std::move(callback));
    return;
  }
  // No gate of another title is built in; a caller left waiting would hang its screen.
  engine::Log::Warn("AppsMan CheckAndShowRewardVideo " + rewardName + ": no reward videos for " +
                    GetAppPrefix(currentAppName) + "; answered false");
  if (callback) callback(false);
}

// Asks for the device's language, not the one chosen in the settings dialog.
bool AppsMan::IsChinese() {
  const std::string lang = engine::Device::SystemLanguage();
  return lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
}

// Read afresh at each call, so it follows a value set by the server.
int AppsMan::GetAdsDefaultInterval() const { return AppConstant::DefaultAdsInterval; }
