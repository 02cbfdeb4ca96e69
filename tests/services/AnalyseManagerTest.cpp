/*
 * Drives the thin service singletons against a recording bridge and compares what reaches it, so
 * the contract under test is the method name, the argument order and the text of each argument.
 * One test feeds a table of events through TrackEvent and checks the name sent, the JSON object
 * sent and the log line that repeats both. The other calls several services in a row and compares
 * the complete list of calls.
 */
#include <gtest/gtest.h>

#include "services/AnalyseManager.h"
#include "services/NotificationManager.h"
#include "services/RateManager.h"
#include "services/ShareManager.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

using Analytics = GameFixture;

TEST_F(Analytics, EventNamesAndParameters) {
  struct Case {
    const char* why;
    const char* prefix;
    const char* name;
    AnalyticsParams params;
    bool ignorePrefix;
    const char* sentName;
    const char* sentParams;
  };
  const Case cases[] = {
      {"the title prefix goes in front", "Pomelix_", "LevelPass", {{"level", "3"}}, false, "Pomelix_LevelPass",
       R"({"level":"3"})"},
      {"a bare event keeps its name", "Pomelix_", "Common_EnterGame", {{"name", "Pomelix"}}, true,
       "Common_EnterGame", R"({"name":"Pomelix"})"},
      {"no parameters give an empty object", "Pomelix_", "Wheel", {}, false, "Pomelix_Wheel", "{}"},
      {"parameters keep their insertion order, not key order", "", "LevelFail",
       {{"level", "4"}, {"level-4", "37"}, {"a", "x"}}, false, "LevelFail", R"({"level":"4","level-4":"37","a":"x"})"},
      {"a repeated key keeps its first place and the last value", "P_", "E", {{"b", "1"}, {"a", "2"}, {"b", "3"}},
       false, "P_E", R"({"b":"3","a":"2"})"},
      {"text is escaped, not pasted", "P_", "Q", {{"say", "a\"b\\c"}}, false, "P_Q", R"({"say":"a\"b\\c"})"},
      {"bytes that are not UTF-8 are replaced", "P_", "U", {{"k", "\xff"}}, false, "P_U", "{\"k\":\"\xEF\xBF\xBD\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Recorded calls and log lines pile up in the fixture, which all rows share. Without clearing
    // them, the count of one below would fail from the second row on.
    bridge->ClearCalls();
    logLines.clear();
    // The prefix is static state that TrackEvent combines with the name, so it has to be set
    // before the call. With "Pomelix_" and "LevelPass" the bridge gets "Pomelix_LevelPass"; with
    // ignorePrefix the name goes out unchanged.
    AppConstant::ScenePrefix = c.prefix;
    AnalyseManager::Instance()->TrackEvent(c.name, c.params, c.ignorePrefix);
    const auto calls = bridge->CallsTo("trackEvent");
    // Stops the test here when the count is wrong, because calls[0] below must exist.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), c.sentName);
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(1)), c.sentParams);
    EXPECT_TRUE(Logged(std::string("I trackEvent:") + c.sentName + ",param:" + c.sentParams));
  }
}

TEST_F(Analytics, ThinServicesPassTheirArgumentsInOrder) {
  NotificationManager::Instance()->ScheduleNotification(25920, "text", "action", 1);
  NotificationManager::Instance()->UnscheduleNotification();
  EXPECT_TRUE(RateManager::Instance()->LaunchAppReview());
  ShareManager::Instance()->SendEmail("a@b.c", "title", "body");
  ShareManager::Instance()->Share("shot.png", "look");
  ShareManager::Instance()->OpenMarket("com.example");
  AnalyseManager::Instance()->TrackLoginEvent();
  std::vector<std::string> calls;
  // Flattens each call to its method name and rendered arguments. Text is quoted and numbers are
  // not, so 25920 sent as a string would also fail the comparison.
  for (const auto& c : bridge->Calls()) calls.push_back(c.method + " " + servicestest::Args(c));
  const std::vector<std::string> expected = {
      R"(scheduleNotification [25920,"text","action",1])", "unscheduleNotification []", "launchAppReview []",
      R"(sendEmail ["a@b.c","title","body"])",             R"(systemShare ["shot.png","look"])",
      R"(openApplicationMarket ["com.example"])",          "trackLogin []",
  };
  EXPECT_EQ(calls, expected);
}
