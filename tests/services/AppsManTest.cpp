/*
 * Drives AppsMan through title selection, play counting, promotion, per-title routes and the union
 * configuration fetched over HTTP. A selection spreads its effects over shared state, so the tests
 * read them back from AppConstant, the Pass entry of AdsManager, the stored multi-title record and
 * the tracked analytics calls. The fixture registers the routes of this title and sets the ad
 * intervals before each test. Table tests whose rows need untouched counts and settings run
 * TearDown and SetUp again for each row.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <mutex>
#include <optional>
#include <thread>

#include "data/PlayerMan.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Prefs.h"
#include "flow/RegisterFlow.h"
#include "flow/StoreMan.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "shell/AppPlayerMan.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/HttpTestServer.h"

using servicestest::GameFixture;

namespace {

class Apps : public GameFixture {
 public:
  // Table tests also call this by hand after TearDown, so it has to give the same starting state
  // on every run, not just on the first.
  void SetUp() override {
    GameFixture::SetUp();
    RegisterFlowComponents();  // this title's route to its diamonds and its reward-video gate
    AppsMan::Instance()->UpdateAdsInterval();
    AdsManager::Instance()->Init(AppConstant::DefaultAdsInterval);
  }
  AppsMan& M() { return *AppsMan::Instance(); }
  // This interval is in milliseconds, while AppConstant and GetAdsInterval count in seconds: 30
  // there is 30000 here.
  int PassInterval() { return AdsManager::Instance()->adPlaceMap[AdsPlace::Pass].interval; }
  // The raw text is compared, so the tests fix the order of keys and the number format as well as
  // the values.
  std::string Stored() { return engine::Prefs::GetString(AppPlayerMan::PLAYER_KEY); }
};

}  // namespace

TEST_F(Apps, TitlePrefixes) {
  // The rows cover both ends of the title range, 0 and 20, and the values just past them: -1 and
  // 21 must give an empty prefix.
  struct Row {
    int value;
    const char* prefix;
  } rows[] = {{-1, ""}, {0, "Arvelo"}, {7, "Pomelix"}, {14, "Quintaro"}, {17, "Zandrik"}, {20, "Yorvell"}, {21, ""}};
  for (const Row& r : rows) EXPECT_EQ(AppsMan::GetAppPrefix(static_cast<AppName>(r.value)), r.prefix) << r.value;
}

TEST_F(Apps, SelectingATitle) {
  struct Case {
    const char* why;
    AppName name;
    const char* gamePrefix;
    const char* scenePrefix;
    const char* gameName;
    int intervalMs;
    const char* stored;      // the multi-title record afterwards ("" = not written)
    const char* tracked;     // the one analytics call ("" = none)
  };
  // The Ulvarin row shows two names for one title. The record counts it under its own name with
  // number 17, while the prefixes, the current game name and the analytics call use Zandrik, the
  // prefix that GetAppPrefix gives for 17.
  const Case cases[] = {
      {"this title", AppName::Pomelix, "Pomelix/", "Pomelix_", "Pomelix", 30000,
       R"({"playCount":{"Pomelix":1},"latestPlayApp":7})", R"(Common_EnterGame {"name":"Pomelix"})"},
      {"no title: empty prefixes, the interval of Dovrel, no counts", AppName::None, "", "", "None", 30000, "", ""},
      {"a long-interval title", AppName::Cadrino, "Cadrino/", "Cadrino_", "Cadrino", 50000,
       R"({"playCount":{"Cadrino":1},"latestPlayApp":2})", R"(Common_EnterGame {"name":"Cadrino"})"},
      {"Ulvarin lives under Zandrik", AppName::Ulvarin, "Zandrik/", "Zandrik_", "Zandrik", 30000,
       R"({"playCount":{"Ulvarin":1},"latestPlayApp":17})", R"(Common_EnterGame {"name":"Zandrik"})"},
      {"a title without an interval entry takes the default", AppName::Lumaro, "Lumaro/", "Lumaro_", "Lumaro", 30000,
       R"({"playCount":{"Lumaro":1},"latestPlayApp":10})", R"(Common_EnterGame {"name":"Lumaro"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Counts add up and the record is stored, so without a new start the second row would no
    // longer find its expected count of 1.
    TearDown();
    SetUp();
    // No row expects 99, so a selection that left the interval alone would fail the check below.
    AdsManager::Instance()->SetAdInterval(99);
    M().SelectApp(c.name);
    EXPECT_EQ(AppConstant::GamePrefix, c.gamePrefix);
    EXPECT_EQ(AppConstant::ScenePrefix, c.scenePrefix);
    EXPECT_EQ(AppConstant::CurrentGameName, c.gameName);
    EXPECT_EQ(PassInterval(), c.intervalMs);
    EXPECT_EQ(Stored(), c.stored);
    // An empty tracked text stands for an empty list of calls, not for one call with empty text.
    EXPECT_EQ(Tracked(), *c.tracked ? std::vector<std::string>{c.tracked} : std::vector<std::string>{});
    const bool counted = c.name != AppName::None;
    EXPECT_EQ(M().GetPlayedCount(c.name), counted ? 1 : 0);
    EXPECT_EQ(M().currentPlayCount, counted ? 1 : 0);
    EXPECT_EQ(M().currentAppName, c.name);
  }
}

// The two defaults do not name the same title: resources start under Yorvell, number 20, while
// currentAppName starts at Arvelo, number 0. Code that runs before a selection cannot derive one
// from the other.
TEST_F(Apps, BeforeAnySelectionResourcesResolveUnderTheStartTitle) {
  EXPECT_EQ(AppConstant::GamePrefix, "Yorvell/");
  EXPECT_EQ(M().currentAppName, AppName::Arvelo);
}

TEST_F(Apps, SelectionAddsToTheStoredCountsOverRuns) {
  // The record has to be in the store before InitData, which reads it once per engine. Selecting
  // Pomelix then turns its 4 into 5, leaves Wistera at 1 and moves latestPlayApp from 19 to 7.
  engine::Prefs::SetString(AppPlayerMan::PLAYER_KEY, R"({"playCount":{"Pomelix":4,"Wistera":1},"latestPlayApp":19})");
  AppPlayerMan::Instance()->InitData();
  M().SelectApp(AppName::Pomelix);
  EXPECT_EQ(Stored(), R"({"playCount":{"Pomelix":5,"Wistera":1},"latestPlayApp":7})");
  // None is no title to play, so the counts stay and the latest title remains 7.
  M().SelectApp(AppName::None);
  EXPECT_EQ(Stored(), R"({"playCount":{"Pomelix":5,"Wistera":1},"latestPlayApp":7})");
}

TEST_F(Apps, AntiAliasingFollowsUlvarin) {
  // 2 differs from both values that a switch can set, 0 and 4, so an unwanted write would show.
  engine::QualitySettings::SetAntiAliasing(2);
  M().SelectApp(AppName::Pomelix);
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 2);  // leaving the start title changes nothing
  M().SelectApp(AppName::Ulvarin);
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 0);
  // Leaving Ulvarin sets a fixed 4. It does not bring back the 2 that was in force before Ulvarin
  // was entered.
  M().SelectApp(AppName::Pomelix);
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 4);
}

// The batch counts selections over all titles, so Pomelix, Wistera and Pomelix again make 3. A
// flush sends that sum as one event and starts over, and a flush with nothing new sends no event.
// The counts per title are separate and survive it, which is why Pomelix still has 2.
TEST_F(Apps, PlayCountIsFlushedOncePerBatch) {
  M().SelectApp(AppName::Pomelix);
  M().SelectApp(AppName::Wistera);
  M().SelectApp(AppName::Pomelix);
  // Drops the Common_EnterGame calls of the three selections, so that Tracked holds just what the
  // flushes send.
  bridge->ClearCalls();
  M().FlushTrackLog();
  EXPECT_EQ(Tracked(), std::vector<std::string>{R"(Common_PlayCount {"count":"3"})"});
  M().FlushTrackLog();
  EXPECT_EQ(Tracked().size(), 1u);
  EXPECT_EQ(M().GetPlayedCount(AppName::Pomelix), 2);
}

TEST_F(Apps, PromotionPicksTheLeastPlayedWithTheHighestPriority) {
  servicestest::ClosedPort closed;
  // Set before Init, so that a union request started from there on meets a closed port and no
  // answer can change the intervals.
  AppConstant::UnionAdsUrl = closed.Url("/union");
  M().Init();
  M().SelectApp(AppName::Pomelix);
  // The argument is the title to leave out. The choice is random among equals, so it is repeated:
  // one right answer could be luck.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(M().GetRandomPromCfg(AppName::Jastrel).name, AppName::Ulvarin);
  int wistera = 0, ravello = 0;
  // With Ulvarin left out, Wistera and Ravello tie. Of 400 even draws each gets 200 on average
  // with a standard deviation of 10, so the limit of 150 lies five deviations away and chance
  // hardly ever fails the test. The sum of 400 proves that no third title is drawn.
  for (int i = 0; i < 400; ++i) {
    const AppName n = M().GetRandomPromCfg(AppName::Ulvarin).name;
    wistera += n == AppName::Wistera;
    ravello += n == AppName::Ravello;
  }
  EXPECT_EQ(wistera + ravello, 400);
  EXPECT_GT(wistera, 150);  // each about one half
  EXPECT_GT(ravello, 150);
  // Only Pomelix has been entered, so the least count among the other titles is still 0.
  EXPECT_EQ(M().GetMinPlayCount(AppName::Jastrel), 0);
  EXPECT_EQ(AppsMan::GetHighPriority(M().GetAppConfigs()), 12);

  // The one title on offer is also the one left out. With no candidate the result is a
  // configuration named None, which callers must expect, and an error line is logged.
  M().promCfgs = {PromCfg(AppName::Pomelix, "icon_7", "icon_7", "fruits_title", 9)};
  EXPECT_EQ(M().GetRandomPromCfg(AppName::Pomelix).name, AppName::None);
  EXPECT_FALSE(LinesStarting("E AppsMan GetRandomPromCfg").empty());
}

TEST_F(Apps, DiamondsAndVideosGoToTheRunningTitle) {
  Pomelix::PlayerMan::Instance()->player.diamonds = 77;
  int answers = 0;
  // Starts as true, so that the last check proves that the callback delivered false.
  bool answer = true;
  auto cb = [&](bool b) {
    ++answers;
    answer = b;
  };
  M().SelectApp(AppName::Pomelix);
  EXPECT_EQ(M().GetDiamonds(), 77);
  EXPECT_EQ(M().GetWatchAdsDiamonds(), 30);
  M().CheckAndShowRewardVideo("revive", cb);  // no video loaded: the gate answers false at once
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "revive");
  EXPECT_EQ(answers, 1);

  // SetUp registers no route for Wistera. Without one both diamond amounts are 0 and the video
  // request is answered false, although the player of Pomelix still holds 77.
  M().SelectApp(AppName::Wistera);
  EXPECT_EQ(M().GetDiamonds(), 0);
  EXPECT_EQ(M().GetWatchAdsDiamonds(), 0);
  M().CheckAndShowRewardVideo("lack_diamonds", cb);
  EXPECT_EQ(Pomelix::StoreMan::Instance()->rewardVideoName, "revive");  // not this title's gate
  EXPECT_EQ(answers, 2);  // never left waiting
  EXPECT_FALSE(answer);
}

TEST_F(Apps, WithoutItsRouteTheRunningTitleHasNoDiamondsAndNoVideos) {
  Pomelix::PlayerMan::Instance()->player.diamonds = 77;
  M().SelectApp(AppName::Pomelix);
  // An empty route takes the functions away while Pomelix stays the selected title.
  AppsMan::SetTitleRoute(AppName::Pomelix, {});
  EXPECT_EQ(M().GetDiamonds(), 0);
  std::vector<bool> answers;
  M().CheckAndShowRewardVideo("revive", [&](bool b) { answers.push_back(b); });
  EXPECT_EQ(answers, std::vector<bool>{false}) << "answered at once, never left waiting";
  EXPECT_TRUE(Pomelix::StoreMan::Instance()->rewardVideoName.empty()) << "no gate was asked";
  EXPECT_FALSE(LinesStarting("W AppsMan CheckAndShowRewardVideo revive").empty());
  // Registering again is enough, with no new selection: the route is looked up when the diamonds
  // are asked for.
  RegisterFlowComponents();
  EXPECT_EQ(M().GetDiamonds(), 77) << "the route is back";
}

TEST_F(Apps, ChineseSystemLanguages) {
  struct Row {
    const char* language;
    bool chinese;
  } rows[] = {{"ChineseSimplified", true}, {"ChineseTraditional", true}, {"Chinese", true},
              {"chinese", false}, {"English", false}, {"", false}};
  for (const Row& r : rows) {
    engine::Device::OverrideLanguage(r.language);
    EXPECT_EQ(AppsMan::IsChinese(), r.chinese) << r.language;
  }
}

// [SECTION] the union configuration over a real server

namespace {

// One server answers all rows of the table. Its handler runs on the server thread while the test
// changes the answer, so status and body are read and written under the mutex.
class UnionServer {
 public:
  UnionServer() {
    http.Get("/union_wistera/game.html", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      res.status = status;
      res.set_content(body, "text/html");
    });
    http.set_keep_alive_max_count(1);  // no idle connection keeps stop() waiting
    // The system picks a free port. Binding comes before the thread starts, so Url has the real
    // port once the constructor returns.
    port = http.bind_to_any_port("127.0.0.1");
    thread.emplace(http);
  }
  void Answer(int s, std::string b) {
    std::lock_guard lock(mutex);
    status = s;
    body = std::move(b);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/union_wistera/game.html"; }
  httplib::Server http;
  std::mutex mutex;
  int status = 200;
  std::string body;
  int port = 0;
  std::optional<testsupport::ServerThread> thread;  // stops the server first, before the members above go
};

}  // namespace

TEST_F(Apps, UnionConfiguration) {
  UnionServer server;
  servicestest::ClosedPort closed;
  struct Case {
    const char* why;
    bool reachable;
    int status;
    std::string body;
    int shortInterval, longInterval;
    bool isUnion, noUnion;
    const char* response;  // text after "Server Response:"; the start of it for errors
    bool errorLogged;
  };
  // Each field is judged by itself: the first row takes the short interval 20 but keeps the long
  // one at 50, because 0 is no usable interval. The error line is for answers that arrive with
  // status 200 and cannot be read; a 404 or a failed connection only shows in the response line.
  const Case cases[] = {
      {"a short interval alone", true, 200, R"({"shortInterval":20,"longInterval":0})", 20, 50, false, false,
       R"({"shortInterval":20,"longInterval":0})", false},
      {"every field", true, 200, R"({"longInterval":70,"shortInterval":25,"union3":true,"noUnion3":true})", 25, 70,
       true, true, R"({"longInterval":70)", false},
      {"values of 0 or less change nothing", true, 200, R"({"shortInterval":-5,"longInterval":0})", 30, 50, false,
       false, "{", false},
      {"status 404", true, 404, "gone", 30, 50, false, false, "HTTP 404", false},
      {"an unreachable server", false, 200, "", 30, 50, false, false, "Failed to connect", false},
      {"a body that is not JSON", true, 200, "<html>busy</html>", 30, 50, false, false, "<html>", true},
      {"JSON that is not an object", true, 200, "[20, 50]", 30, 50, false, false, "[20", true},
      {"a value of the wrong kind", true, 200, R"({"shortInterval":"20"})", 30, 50, false, false, "{", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    server.Answer(c.status, c.body);
    AppConstant::UnionAdsUrl = c.reachable ? server.Url() : closed.Url("/union_wistera/game.html");
    M().SelectApp(AppName::Pomelix);
    M().RequestServerCfg();
    EXPECT_TRUE(Logged("I RequestServerCfg"));
    // The answer is taken up while frames run, so sleeping alone would not do. After 500 rounds of
    // 5 ms, at least 2.5 s, the loop gives up and the size check below fails.
    for (int i = 0; i < 500 && LinesStarting("I Server Response:").empty(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto responses = LinesStarting("I Server Response:");
    ASSERT_EQ(responses.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(responses[0].rfind(std::string("I Server Response:") + c.response, 0), 0u) << responses[0];
    EXPECT_EQ(AppConstant::DefaultAdsInterval, c.shortInterval);
    EXPECT_EQ(AppConstant::LongAdsInterval, c.longInterval);
    EXPECT_EQ(M().GetAdsInterval(AppName::Pomelix), c.shortInterval);
    EXPECT_EQ(M().GetAdsInterval(AppName::Kelvora), c.shortInterval);  // no entry: the default
    EXPECT_EQ(M().GetAdsInterval(AppName::Havrine), c.longInterval);
    EXPECT_EQ(AppConstant::IsUnion, c.isUnion);
    EXPECT_EQ(AppConstant::NoUnion, c.noUnion);
    // The fallback is 0, so an entry that was never written passes here just like a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("is_union", 0), c.isUnion ? 1 : 0);
    EXPECT_EQ(!LinesStarting("E union configuration ignored").empty(), c.errorLogged);
    // The interval handed over before the answer stays until the next selection.
    EXPECT_EQ(PassInterval(), 30000);
    // A new selection hands the fetched interval over, turned into milliseconds: 25 becomes 25000.
    M().SelectApp(AppName::Pomelix);
    EXPECT_EQ(PassInterval(), c.shortInterval * 1000);
  }
}
