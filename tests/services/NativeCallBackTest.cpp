/*
 * Follows messages from the native side to the managers. The test bridge takes a message, the pump
 * delivers it in the next frame to the scene object it names, and the NativeCallBack component on
 * that object passes it on by method name. The fixture creates that receiver and a probe that
 * listens to AdsManager, so the events of the probe show what got through and the log shows what
 * was refused.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "services/AdsManager.h"
#include "services/NativeCallBack.h"
#include "services/NativeMessagePump.h"
#include "services/RemoteConfigManager.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;
using servicestest::ListenerProbe;

namespace {

class Pump : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    // Messages find their receiver by object name, so this must match the name they carry;
    // otherwise the pump logs that there is no receiver.
    receiver = engine::SceneObject::Create("NativeCallBack");
    receiver->AddComponent<NativeCallBack>();
    probe = engine::SceneObject::Create("probe")->AddComponent<ListenerProbe>();
    AdsManager::Instance()->SetAdListener(probe);
  }
  engine::SceneObject* receiver = nullptr;
  ListenerProbe* probe = nullptr;
};

}  // namespace

TEST_F(Pump, MessagesArriveBetweenFramesInOrder) {
  bridge->InjectMessage("onShowVideoAdBegin", "");
  // The listener gets the opposite of the payload: isSkipped false arrives as finished:true.
  bridge->InjectMessage("onVideoAdFinished", R"({"isSkipped":false})");
  bridge->InjectMessage("onShowVideoAdEnd", "");
  EXPECT_TRUE(probe->events.empty());  // nothing is delivered inside the injecting call
  Frames(1);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "finished:true", "end"}));
  EXPECT_TRUE(Logged("I NativeCallBack onShowVideoAdBegin"));
  EXPECT_TRUE(Logged("I NativeCallBack onVideoAdFinished"));
}

TEST_F(Pump, BadMessagesAreLoggedAndChangeNothing) {
  struct Case {
    const char* why;
    engine::NativeMessage message;
    const char* logPrefix;
  };
  // Each message consists of object name, method and payload. The number 1 is refused for
  // isSkipped, which has to be a real boolean. The last two rows end in the same warning, whether
  // the object is missing or merely lacks the component.
  const Case cases[] = {
      {"a video payload that is not JSON", {"NativeCallBack", "onVideoAdFinished", "{isSkipped"},
       "E AdsManager OnVideoAdFinished: payload ignored"},
      {"a video payload that is not an object", {"NativeCallBack", "onVideoAdFinished", "[true]"},
       "E AdsManager OnVideoAdFinished: payload ignored"},
      {"isSkipped of the wrong kind", {"NativeCallBack", "onVideoAdFinished", R"({"isSkipped":1})"},
       "E AdsManager OnVideoAdFinished: payload ignored"},
      {"a method nobody handles", {"NativeCallBack", "onSomethingNew", "{}"},
       "W NativeCallBack: no handler for message onSomethingNew"},
      {"an object that does not exist", {"Nobody", "onShowVideoAdEnd", ""},
       "W native message onShowVideoAdEnd for \"Nobody\": no receiver"},
      {"an object without a receiver", {"probe", "onShowVideoAdEnd", ""},
       "W native message onShowVideoAdEnd for \"probe\": no receiver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The rows share one fixture and three of them expect the same log text, so without clearing
    // both lists the count of 1 would fail from the second row on.
    probe->events.clear();
    logLines.clear();
    bridge->InjectMessage(c.message);
    Frames(1);
    EXPECT_TRUE(probe->events.empty());
    EXPECT_EQ(LinesStarting(c.logPrefix).size(), 1u);
  }
  // The pump goes on after bad messages.
  bridge->InjectMessage("onShowVideoAdEnd", "");
  Frames(1);
  EXPECT_EQ(probe->events, std::vector<std::string>{"end"});
}

TEST_F(Pump, EachMessageReachesItsManager) {
  int remote = 0;
  RemoteConfigManager::Instance()->SetRemoteConfigReceivedCallback([&] { ++remote; });
  engine::Prefs::SetInt("effect_on", 1);
  bridge->InjectMessage("onShowInterstitialAdStart", "");
  // The start message gets a frame of its own. Delivered together with the finish message, which
  // resets canResume, its effect could not be seen.
  Frames(1);
  EXPECT_TRUE(AdsManager::Instance()->canResume);  // the interstitial paused the music
  bridge->InjectMessage("onInterstitialAdFinished", R"({"channelName":"net1"})");
  bridge->InjectMessage("onRemoteConfigReceived", "");
  Frames(1);
  // The start of an interstitial gives the listener no event; only its end does, with the channel
  // name.
  EXPECT_EQ(probe->events, std::vector<std::string>{"interstitialEnd:net1"});
  EXPECT_FALSE(AdsManager::Instance()->canResume);
  EXPECT_EQ(remote, 1);
}

TEST_F(Pump, OnlyTheFirstReceiverMakesItsObjectPersistent) {
  EXPECT_TRUE(receiver->persistent());
  // The second receiver sits on its own object, so the test can tell that it neither makes that
  // object persistent nor takes this from the first.
  engine::SceneObject* second = engine::SceneObject::Create("NativeCallBack2");
  second->AddComponent<NativeCallBack>();
  EXPECT_FALSE(second->persistent());
  EXPECT_TRUE(receiver->persistent());
}

TEST_F(Pump, NoJavaSideAnswersZeroAndNothingBreaks) {
  AndroidUtils::InstallBridge(nullptr);
  EXPECT_FALSE(AdsManager::Instance()->IsRewardVideoReady());
  EXPECT_EQ(AndroidUtils::Instance()->CallStaticReturnStr("getVersion"), "");
  AndroidUtils::Instance()->CallStatic("vibrateShort");
  Frames(1);  // the pump has nothing to drain
  // The member must be replaced too, because the answer set next has to go to the bridge now
  // installed. The integer 1 then reads as ready.
  bridge = servicestest::InstallTestBridge();
  bridge->SetIntAnswer("isRewardVideoReady", 1);
  EXPECT_TRUE(AdsManager::Instance()->IsRewardVideoReady());  // the live instance follows the new bridge
}
