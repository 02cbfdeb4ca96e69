/*
 * Exercises the test double of the native bridge from its caller's side. Calls go in through the
 * three CallStatic variants, and the tests read back the recorded calls, the programmed answers
 * and the log lines. Messages travel the other way: InjectMessage queues them and DrainMessages
 * hands them over, also while other threads are still injecting. The tests build their own
 * bridges, so no call, answer or message carries over from one to the next.
 */
#include "engine/native/NativeBridgeDouble.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "LogCapture.h"

namespace engine {
namespace {

TEST(NativeBridgeDoubleTest, RecordsEveryCallWithArgumentsAndKind) {
  NativeBridgeDouble bridge;
  bridge.CallStatic("showBannerAd", {std::string("bottom")});
  bridge.CallStaticReturnInt("isRewardVideoReady", {});
  bridge.CallStatic("scheduleNotification", {25920, std::string("tips1"), std::string("app"), 1});
  bridge.CallStaticReturnStr("getVersion", {});
  bridge.CallStatic("showBannerAd", {std::string("top")});

  const std::vector<NativeCall> expected = {
      {"showBannerAd", {std::string("bottom")}, NativeResultKind::Void},
      {"isRewardVideoReady", {}, NativeResultKind::Int},
      {"scheduleNotification", {25920, std::string("tips1"), std::string("app"), 1}, NativeResultKind::Void},
      {"getVersion", {}, NativeResultKind::String},
      {"showBannerAd", {std::string("top")}, NativeResultKind::Void},
  };
  EXPECT_EQ(bridge.Calls(), expected);
  // Entries 0 and 4 are the two showBannerAd calls, so CallsTo has to filter by method name and
  // still keep the order of the calls.
  const std::vector<NativeCall> banners = {expected[0], expected[4]};
  EXPECT_EQ(bridge.CallsTo("showBannerAd"), banners);
  EXPECT_TRUE(bridge.CallsTo("vibrate").empty());
}

TEST(NativeBridgeDoubleTest, AnswersProgrammedValuesPerMethod) {
  NativeBridgeDouble bridge;
  EXPECT_EQ(bridge.CallStaticReturnInt("isPad", {}), 0) << "unprogrammed int answers 0";
  EXPECT_EQ(bridge.CallStaticReturnStr("getVersion", {}), "") << "unprogrammed string answers empty";

  bridge.SetIntAnswer("isRewardVideoReady", 1);
  bridge.SetIntAnswer("isPad", -3);
  bridge.SetStringAnswer("getVersion", "2.4.1");
  EXPECT_EQ(bridge.CallStaticReturnInt("isRewardVideoReady", {}), 1);
  EXPECT_EQ(bridge.CallStaticReturnInt("isPad", {}), -3);
  EXPECT_EQ(bridge.CallStaticReturnInt("isNotchScreen", {}), 0) << "other methods keep the default";
  EXPECT_EQ(bridge.CallStaticReturnStr("getVersion", {}), "2.4.1");
  EXPECT_EQ(bridge.CallStaticReturnInt("getVersion", {}), 0) << "a string answer is not an int answer";

  bridge.ClearCalls();
  EXPECT_TRUE(bridge.Calls().empty());
  EXPECT_EQ(bridge.CallStaticReturnInt("isRewardVideoReady", {}), 1) << "clearing calls keeps answers";
  bridge.SetIntAnswer("isRewardVideoReady", 0);
  EXPECT_EQ(bridge.CallStaticReturnInt("isRewardVideoReady", {}), 0) << "a later answer replaces the earlier";
}

TEST(NativeBridgeDoubleTest, InjectedMessagesAreDrainedInOrderAndOnlyOnce) {
  NativeBridgeDouble bridge;
  // This form names no object; the expected list below shows it filled in as NativeCallBack, while
  // a whole NativeMessage keeps the object it came with.
  bridge.InjectMessage("onShowVideoAdBegin", "");
  bridge.InjectMessage(NativeMessage{"Other", "onPing", "x"});
  bridge.InjectMessage("onVideoAdFinished", R"({"isSkipped":true})");

  // Starts with one entry so that a drain which cleared or overwrote the vector would be noticed.
  std::vector<NativeMessage> out = {{"Earlier", "kept", ""}};
  bridge.DrainMessages(out);
  const std::vector<NativeMessage> expected = {
      {"Earlier", "kept", ""},
      {"NativeCallBack", "onShowVideoAdBegin", ""},
      {"Other", "onPing", "x"},
      {"NativeCallBack", "onVideoAdFinished", R"({"isSkipped":true})"},
  };
  EXPECT_EQ(out, expected) << "drained messages are appended after what the caller holds";

  std::vector<NativeMessage> again;
  bridge.DrainMessages(again);
  EXPECT_TRUE(again.empty());
}

TEST(NativeBridgeDoubleTest, MessagesMayBeInjectedFromOtherThreads) {
  NativeBridgeDouble bridge;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the thread runs. The reference to
    // bridge holds because the threads are joined before bridge goes out of scope.
    threads.emplace_back([&bridge, t] {
      const std::string method = std::string("m").append(std::to_string(t));
      for (int i = 0; i < kEach; ++i) bridge.InjectMessage(method, std::to_string(i));
    });
  }
  // Drain while the threads push, as the main thread does between frames.
  std::vector<NativeMessage> out;
  // Leaves once 4 * 500 = 2000 messages have arrived, so it relies on none being lost.
  while (out.size() < kThreads * kEach) {
    bridge.DrainMessages(out);
    std::this_thread::yield();
  }
  for (auto& thread : threads) thread.join();
  // A drain after the join picks up any surplus, so the exact size check catches duplicates too.
  bridge.DrainMessages(out);
  ASSERT_EQ(out.size(), static_cast<size_t>(kThreads * kEach));
  // next[t] is the number due next from thread t. Threads may interleave freely: m0 "0", m2 "0",
  // m0 "1" passes, while m0 "1" ahead of m0 "0" fails.
  std::vector<int> next(kThreads, 0);
  for (const NativeMessage& m : out) {
    // Dropping the leading "m" turns "m3" into 3, the index of that thread in next.
    const int t = std::stoi(m.method.substr(1));
    EXPECT_EQ(m.arg, std::to_string(next[t])) << "messages of one thread keep their order";
    ++next[t];
  }
}

struct LogLineCase {
  const char* method;
  NativeArgs args;
  const char* line;
  const char* reason;
};

TEST(NativeBridgeDoubleTest, LogsEachCallAsMethodAndJsonArguments) {
  const LogLineCase rows[] = {
      {"trackEvent", {std::string("Pomelix_LevelPass"), std::string(R"({"level":"1"})")},
          R"(I java: trackEvent ["Pomelix_LevelPass","{\"level\":\"1\"}"])", "strings are JSON strings, quotes escaped"},
      {"isRewardVideoReady", {}, "I java: isRewardVideoReady []", "no arguments give an empty array"},
      {"scheduleNotification", {25920, std::string("tips"), std::string("app"), INT_MIN},
          R"(I java: scheduleNotification [25920,"tips","app",-2147483648])", "ints are JSON numbers"},
      {"vibrate", {std::string("\xe8\xbd\xbb")}, "I java: vibrate [\"\xe8\xbd\xbb\"]", "UTF-8 stays as it is"},
      {"sendEmail", {std::string("a\nb\tc\\")}, R"(I java: sendEmail ["a\nb\tc\\"])", "control characters are escaped"},
      {"vibrate", {std::string("ok\xff\xfe")}, "I java: vibrate [\"ok\xef\xbf\xbd\xef\xbf\xbd\"]",
          "bytes that are not UTF-8 are replaced instead of throwing"},
  };
  for (const LogLineCase& row : rows) {
    SCOPED_TRACE(row.reason);
    NativeBridgeDouble bridge;
    // Lives for one row, so Lines() holds that row's output alone; comparing the whole vector also
    // fails on an extra line.
    test::LogCapture log;
    bridge.CallStatic(row.method, row.args);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{row.line});
  }
}

}  // namespace
}  // namespace engine
