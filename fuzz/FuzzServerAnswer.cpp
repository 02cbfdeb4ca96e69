// Fuzz target: the two server answers, each parsed and applied as the game applies it.
//   Union configuration: ServerCfg::FromJson, then what AppsMan's (private) response handler
//   does with it: new intervals (above 0), union flags, the interval map; then a title is
//   entered, which hands its interval to the advertising manager.
//   Game configuration: Pomelix::ServerCfg::FromJson, then ConfigMan's response handler: an
//   interval above 0 goes to the advertising manager.
// Finally an interstitial is asked for an hour later, which compares times with the intervals.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Configs.h"
#include "engine/core/Clock.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGame.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "services/ServerCfg.h"
#include "shell/AppConstant.h"

using pomelix_fuzz::FuzzEnv;
using pomelix_fuzz::FuzzGame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("server_answer");
  const std::string text(FuzzEnv::Text(data, size));
  engine::NativeBridgeDouble& bridge = FuzzGame::Begin();
  bridge.SetIntAnswer("isInterstitialAdReady", 1);
  AppsMan& apps = *AppsMan::Instance();
  apps.UpdateAdsInterval();
  AdsManager::Instance()->Init(AppConstant::DefaultAdsInterval);

  ServerCfg unionCfg;
  std::string error;
  if (ServerCfg::FromJson(text, unionCfg, error)) {
    // The same steps as AppsMan::OnServerResponse (which only the HTTP answer reaches).
    if (unionCfg.longInterval > 0) AppConstant::LongAdsInterval = unionCfg.longInterval;
    if (unionCfg.shortInterval > 0) AppConstant::DefaultAdsInterval = unionCfg.shortInterval;
    if (unionCfg.union3) AppConstant::IsUnion = true;
    AppConstant::NoUnion = unionCfg.noUnion3;
    apps.UpdateAdsInterval();
  } else {
    FuzzEnv::Note(error);
  }
  apps.SelectApp(AppName::Pomelix);

  Pomelix::ServerCfg gameCfg;
  // The same steps as the handler in ConfigMan::RequestServerCfg.
  if (Pomelix::ServerCfg::FromJson(text, gameCfg) && gameCfg.interval > 0) {
    AdsManager::Instance()->SetAdInterval(gameCfg.interval);
  }

  engine::Clock::Advance(3'600'000);
  AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, [] {});
  FuzzGame::End();
  return 0;
}
