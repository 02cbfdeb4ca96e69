// Fuzz target: messages from the Java side. The input is up to 16 lines, each one message to
// the "NativeCallBack" object: "method payload" ("@object method payload" addresses another
// object). They go through the test double's queue and the native message pump, as the JNI
// backend's do, to NativeCallBack and the advertising manager, with an interstitial and a
// rewarded video pending so that their end messages have something to finish.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGame.h"
#include "services/AdsManager.h"
#include "services/NativeCallBack.h"

using pomelix_fuzz::FuzzEnv;
using pomelix_fuzz::FuzzGame;

namespace {

constexpr int kMaxMessages = 16;

engine::NativeMessage ParseLine(const std::string& line) {
  engine::NativeMessage m;
  m.object = "NativeCallBack";
  std::string rest = line;
  if (!rest.empty() && rest[0] == '@') {
    const size_t space = rest.find(' ');
    m.object = rest.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    rest = space == std::string::npos ? "" : rest.substr(space + 1);
  }
  const size_t space = rest.find(' ');
  m.method = rest.substr(0, space);
  m.arg = space == std::string::npos ? "" : rest.substr(space + 1);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("native_message");
  engine::NativeBridgeDouble& bridge = FuzzGame::Begin();
  bridge.SetIntAnswer("isInterstitialAdReady", 1);
  bridge.SetIntAnswer("isRewardVideoReady", 1);
  engine::SceneObject::Create("NativeCallBack")->AddComponent<NativeCallBack>();
  AdsManager& ads = *AdsManager::Instance();
  ads.Init(30);
  ads.ShowInterstitial(AdsPlace::Pass, [] {});
  ads.ShowRewardVideoAd("default");

  std::istringstream lines{std::string(FuzzEnv::Text(data, size))};
  std::string line;
  for (int n = 0; n < kMaxMessages && std::getline(lines, line); ++n) bridge.InjectMessage(ParseLine(line));
  engine::Engine::Get().RunFrames(3);
  FuzzGame::End();
  return 0;
}
