// The result screen, the skin-unlock dialog and the chest room played in the built game: a level
// won and claimed with the multiplier, a level lost, revived, lost again and skipped; with
// videos that pay, that are skipped and that never load.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"
#include "tests/app/RunHelper.h"

using namespace apptest;

namespace {

// Moves on by one character after a match, so overlapping matches count as well.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

/// A player record in the run's data folder before the game starts.
void SeedPlayer(const std::filesystem::path& dataDir, const nlohmann::json& player) {
  // The folder has to exist before the database can be opened in it. The function returns void
  // because ASSERT_TRUE can only be used in such a function.
  std::filesystem::create_directories(dataDir);
  ASSERT_TRUE(engine::Prefs::Open(dataDir / "prefs.db"));
  engine::Prefs::SetString("pomelix_player_key", player.dump());
  // Closed before the game is started, since the game works on the same data folder.
  engine::Prefs::Close();
}

/// The first state dumped at or after second t.
const nlohmann::json& At(const RunResult& r, double t) {
  // Takes the states in the order they were dumped and allows a tiny rounding error in the time.
  // If the dump for t itself is absent, the next later one is returned. The reference points into
  // r, so r has to outlive it.
  for (const auto& s : r.states) {
    if (s.is_object() && s["time"].get<double>() >= t - 1e-6) return s;
  }
  // Static, so the returned reference stays valid after the call; the failure is recorded and the
  // caller goes on with a null value.
  static const nlohmann::json none;
  ADD_FAILURE() << "no state at " << t;
  return none;
}

// Lists the stack from the bottom up, so a dialog opened over the result screen comes after it.
std::vector<std::string> Dialogs(const nlohmann::json& s) { return s["dialogs"].get<std::vector<std::string>>(); }

// Reads the number behind the tenth display line, which is where the spin stops: "X7" gives 7.
// Returns 0 when there was no such line, which the range check in the calling test then rejects.
int Multiplier(const std::string& log) {
  const std::string tag = "I LuckySpin display 10: X";
  const size_t p = log.find(tag);
  return p == std::string::npos ? 0 : std::stoi(log.substr(p + tag.size()));
}

// Picks the source names out of the tracked events in the order they were sent. The list covers
// the whole run up to the dump, so the last state is enough to check every video.
std::vector<std::string> VideoNames(const nlohmann::json& s) {
  std::vector<std::string> names;
  for (const auto& e : s["analytics"]) {
    if (e["event"] == "WatchRVSource") names.push_back(e["params"]["name"]);
  }
  return names;
}

// Level 1 won as tests/app's scripted run wins it: the first wall cuts the right part, the rest
// is steered round. The result screen opens at about 12.7 s.
const std::vector<std::string> kWinLevel1 = {
    R"({"at": 1.0, "drag": {"from": [360, 400], "to": [380, 400], "seconds": 0}})",
    R"({"at": 3.3, "drag": {"from": [360, 400], "to": [300, 400], "seconds": 0.3}})",
    R"({"at": 5.0, "drag": {"from": [300, 400], "to": [445, 400], "seconds": 0.4}})",
    R"({"at": 8.1, "drag": {"from": [445, 400], "to": [355, 400], "seconds": 0.3}})",
};

// Takes the lines by value, so the shared winning script stays unchanged for the other test that
// extends it.
std::vector<std::string> With(std::vector<std::string> lines, std::initializer_list<std::string> more) {
  lines.insert(lines.end(), more);
  return lines;
}

// 80 % of the bar filled towards skin 5, three keys: a win fills the bar and opens the room.
const nlohmann::json kPlayer = {{"level", 1}, {"currentKeyCount", 3}, {"skinPercent", 0.8}, {"waitSkinId", 5}};

}  // namespace

// Follows one won level through the whole chain: multiplied claim, skin offer, chest room, next
// level. The seeded record makes both the offer and the room certain to appear.
TEST(ScreenScenario, AWinClaimedWithTheMultiplierThenTheSkinOfferTheChestRoomAndTheNextLevel) {
  const auto dir = TempDir("screens_win");
  SeedPlayer(dir / "data", kPlayer);
  const std::string C = "Canvas/ChestRoom/Panel/";
  // The times are seconds since the start of the run, and gaps of about 17 seconds leave room for
  // a video to play. Nine chests at one key each need nine keys: three are seeded, and two videos
  // bring three more each, so the clicks come in three groups. The fixed seed keeps the run
  // repeatable, which these fixed times depend on.
  RunResult r = RunPomelix(
      "--headless --seed 3 --ads ready --data-dir '" + (dir / "data").string() + "'",
      With(kWinLevel1,
           {R"({"at": 13.5, "dump": true})",
            R"({"at": 14.0, "click": "Canvas/ResultView/SuccessView/BtnMulti"})",
            R"({"at": 15.0, "dump": true})", R"({"at": 31.0, "dump": true})",
            R"({"at": 34.4, "dump": true})", R"({"at": 34.6, "dump": true})", R"({"at": 34.8, "dump": true})",
            R"({"at": 35.0, "dump": true})", R"({"at": 36.0, "dump": true})", R"({"at": 37.0, "dump": true})",
            R"({"at": 37.5, "click": "Canvas/SkinUnlock/BtnClose"})", R"({"at": 38.0, "dump": true})",
            R"({"at": 38.5, "click": ")" + C + R"(Chests/Chest0"})", R"({"at": 39.0, "click": ")" + C + R"(Chests/Chest1"})",
            R"({"at": 39.5, "click": ")" + C + R"(Chests/Chest2"})", R"({"at": 40.0, "dump": true})",
            R"({"at": 40.5, "click": ")" + C + R"(WatchAds/BtnWatch"})", R"({"at": 57.5, "dump": true})",
            R"({"at": 58.0, "click": ")" + C + R"(Chests/Chest3"})", R"({"at": 58.5, "click": ")" + C + R"(Chests/Chest4"})",
            R"({"at": 59.0, "click": ")" + C + R"(Chests/Chest5"})",
            R"({"at": 59.5, "click": ")" + C + R"(WatchAds/BtnWatch"})",
            R"({"at": 76.5, "click": ")" + C + R"(Chests/Chest6"})", R"({"at": 77.0, "click": ")" + C + R"(Chests/Chest7"})",
            R"({"at": 77.5, "click": ")" + C + R"(Chests/Chest8"})", R"({"at": 78.0, "dump": true})",
            R"({"at": 78.5, "click": ")" + C + R"(AllCompleted/BtnDone"})", R"({"at": 79.5, "dump": true})",
            R"({"at": 80.0, "quit": true})"}),
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The leading line break ties the match to the start of a line, so only lines that begin with
  // the letter E and a space count.
  EXPECT_EQ(CountOf(r.err, "\nE "), 0) << r.err;

  const nlohmann::json& opened = At(r, 13.5);
  EXPECT_EQ(opened["gameStep"], "Win");
  EXPECT_EQ(Dialogs(opened), std::vector<std::string>{"ResultView"});
  // Read from the game rather than written down, because it depends on what was picked up on the
  // way. The later amounts are worked out from it.
  const int gold = opened["goldCount"];
  ASSERT_GT(gold, 0) << "diamonds were collected";
  EXPECT_EQ(opened["player"]["diamonds"], 0) << "not before the claim";
  // The seed leaves 20 points to go and a win adds at least 20, so the bar is full whatever share
  // of the body survived.
  EXPECT_EQ(opened["player"]["skinPercent"], 1.0) << "the win filled the bar";
  EXPECT_EQ(opened["diamondCounter"], "0");

  EXPECT_EQ(Dialogs(At(r, 15.0)), std::vector<std::string>{"ResultView"}) << "the video plays";
  EXPECT_EQ(Dialogs(At(r, 31.0)), (std::vector<std::string>{"ResultView", "SlotView"}));
  EXPECT_EQ(CountOf(r.err, "I LuckySpin display "), 10) << "ten displays";
  // The draw is not queued in this run, so the multiplier is taken from the log and only its range
  // is fixed. The log must hold the tenth display for this to work.
  const int m = Multiplier(r.err);
  ASSERT_GE(m, 5);
  ASSERT_LE(m, 10);

  // The coins fly, the first one to land credits the multiplied amount, the counter counts to it.
  int flying = 0, paidWhileFlying = 0;
  // The exact moment of the first landing is not known, so four samples 0.2 seconds apart look for
  // it. One of them has to show the full amount paid while coins are still in the air; the highest
  // coin count shows how many took off.
  for (double t : {34.4, 34.6, 34.8, 35.0}) {
    const nlohmann::json& s = At(r, t);
    flying = std::max(flying, s["coins"].get<int>());
    if (s["coins"].get<int>() > 0 && s["player"]["diamonds"] == gold * m) ++paidWhileFlying;
  }
  EXPECT_EQ(flying, 10);
  EXPECT_GE(paidWhileFlying, 1) << "credited on the first arrival, before the last coin";
  EXPECT_EQ(At(r, 36.0)["coins"], 0);
  // The counter runs up to the new amount after the credit, so it is compared only once the coins
  // are gone.
  EXPECT_EQ(At(r, 36.0)["diamondCounter"], std::to_string(gold * m));
  // The log covers the whole run, so this includes the two key videos that come later: one for the
  // multiplier and two for the keys.
  EXPECT_EQ(CountOf(r.err, "I java: showRewardVideoAd"), 3);

  const nlohmann::json& offer = At(r, 37.0);
  EXPECT_EQ(Dialogs(offer), (std::vector<std::string>{"ResultView", "SkinUnlock"})) << "the bar was full";
  // The same amount as during the flight, so the later coins added nothing.
  EXPECT_EQ(offer["player"]["diamonds"], gold * m) << "credited once";

  const nlohmann::json& room = At(r, 38.0);
  EXPECT_EQ(Dialogs(room), (std::vector<std::string>{"ResultView", "ChestRoom"})) << "three keys";
  // Declining the offer gives up the full bar: progress and waiting skin are both cleared before
  // the room opens.
  EXPECT_EQ(room["player"]["skinPercent"], 0.0) << "the declined offer clears the bar";
  EXPECT_EQ(room["player"]["waitSkinId"], 0);
  // Three chests were opened since the room appeared, one key each, which uses up the seeded
  // three.
  EXPECT_EQ(At(r, 40.0)["player"]["currentKeyCount"], 0);
  EXPECT_EQ(At(r, 57.5)["player"]["currentKeyCount"], 3) << "refilled by a video";

  const nlohmann::json& opened9 = At(r, 78.0);
  EXPECT_EQ(opened9["player"]["currentKeyCount"], 0);
  int owned = 0;
  // Adds the flags instead of counting entries, so a skin listed as false is not taken for an
  // owned one.
  for (const auto& [id, on] : opened9["player"]["skinMap"].items()) owned += on.get<bool>();
  EXPECT_EQ(owned, 2) << "skin 1 and the one top reward";
  // Takes off the claimed amount, so that what remains came from the chests.
  const int chests = opened9["player"]["diamonds"].get<int>() - gold * m;
  // One of the nine chests held the skin. Two others give 100 to 119 diamonds and six give 20 to
  // 49, so the sum lies between 320 and 532.
  EXPECT_GE(chests, 2 * 100 + 6 * 20);
  EXPECT_LE(chests, 2 * 119 + 6 * 49);

  const nlohmann::json& next = At(r, 79.5);
  EXPECT_EQ(next["scene"], "Pomelix_GameScene");
  EXPECT_TRUE(Dialogs(next).empty());
  EXPECT_EQ(next["gameStep"], "TapToStart");
  EXPECT_EQ(next["player"]["level"], 2);
  EXPECT_EQ(next["level"]["id"], 2) << "the next level was loaded";
  // The order shows which flow asked for each video. The skin offer is absent because it was
  // closed without watching.
  EXPECT_EQ(VideoNames(next), (std::vector<std::string>{"multi_claim", "get_new_key", "get_new_key"}));
}

// Loses the same level twice to use both video buttons: the first loss is revived, the second is
// skipped. No record is seeded, so the run starts as a new player.
TEST(ScreenScenario, ALossRevivedAfterAVideoThenLostAgainAndSkippedAfterAVideo) {
  const auto dir = TempDir("screens_lose");
  // Each button is followed by more than 17 seconds before the next dump, so the video has ended
  // by then. The second drag can only work because the revived level waits for a touch again.
  RunResult r = RunPomelix("--headless --seed 3 --ads ready --data-dir '" + (dir / "data").string() + "'",
                           {
                               // Straight on: the wall at z 56 would leave too little.
                               R"({"at": 1.0, "drag": {"from": [360, 400], "to": [380, 400], "seconds": 0}})",
                               R"({"at": 10.0, "dump": true})",
                               R"({"at": 10.5, "click": "Canvas/ResultView/FailView/BtnRevive"})",
                               R"({"at": 28.0, "dump": true})",
                               // Hard right into the gate's post.
                               R"({"at": 28.5, "drag": {"from": [360, 400], "to": [560, 400], "seconds": 0.3}})",
                               R"({"at": 33.0, "dump": true})",
                               R"({"at": 33.5, "click": "Canvas/ResultView/FailView/BtnSkip"})",
                               R"({"at": 52.0, "dump": true})",
                               R"({"at": 52.5, "quit": true})",
                           },
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountOf(r.err, "\nE "), 0) << r.err;
  const nlohmann::json& lost = At(r, 10.0);
  EXPECT_EQ(lost["gameStep"], "End");
  EXPECT_EQ(Dialogs(lost), std::vector<std::string>{"ResultView"});
  const nlohmann::json& revived = At(r, 28.0);
  // Back at the waiting step with no dialog open and still in the game scene, so the next drag
  // starts the run again.
  EXPECT_EQ(revived["gameStep"], "TapToStart") << "revived in place";
  EXPECT_TRUE(Dialogs(revived).empty());
  EXPECT_EQ(revived["scene"], "Pomelix_GameScene");
  const nlohmann::json& lostAgain = At(r, 33.0);
  EXPECT_EQ(lostAgain["gameStep"], "End");
  EXPECT_EQ(Dialogs(lostAgain), std::vector<std::string>{"ResultView"});
  // Counted over the whole log: one for each loss, so reviving does not wipe out the first failure
  // and skipping does not add a third.
  EXPECT_EQ(CountOf(r.err, "I trackEvent:Pomelix_LevelFail"), 2);
  const nlohmann::json& skipped = At(r, 52.0);
  // Two results since the run started: the next level opens the free trial-skin offer.
  EXPECT_EQ(Dialogs(skipped), std::vector<std::string>{"BoxView"});
  EXPECT_EQ(skipped["gameStep"], "TapToStart");
  // The level goes up without a win, and the matching level id shows that the skipped-to level is
  // really loaded and not just recorded.
  EXPECT_EQ(skipped["player"]["level"], 2);
  EXPECT_EQ(skipped["level"]["id"], 2);
  EXPECT_EQ(VideoNames(skipped), (std::vector<std::string>{"revive", "skip"}));
}

// Without a paid video every video button does nothing harmful and the plain paths still work.
class UnpaidVideos : public ::testing::TestWithParam<const char*> {};

// Presses the video button first at each stop, checks that nothing was given, and then leaves by
// the free way: plain claim, closed offer, closed room.
TEST_P(UnpaidVideos, TheWinPathFallsBackToThePlainClaim) {
  const std::string ads = GetParam();
  // The ad mode is part of the folder name, so the two runs of this test do not share a player
  // record.
  const auto dir = TempDir("screens_unpaid_" + ads);
  SeedPlayer(dir / "data", kPlayer);
  const std::string C = "Canvas/ChestRoom/Panel/";
  // Each dump after a video button comes 4.5 seconds later, which gives a skipped video time to
  // end before the state is checked. The click on the plain claim follows only after that.
  RunResult r = RunPomelix(
      "--headless --seed 3 --ads " + ads + " --data-dir '" + (dir / "data").string() + "'",
      With(kWinLevel1,
           {R"({"at": 14.0, "click": "Canvas/ResultView/SuccessView/BtnMulti"})", R"({"at": 18.5, "dump": true})",
            R"({"at": 19.0, "click": "Canvas/ResultView/SuccessView/BtnClaim"})", R"({"at": 22.0, "dump": true})",
            R"({"at": 22.5, "click": "Canvas/SkinUnlock/BtnWatch"})", R"({"at": 27.0, "dump": true})",
            R"({"at": 27.5, "click": "Canvas/SkinUnlock/BtnClose"})",
            R"({"at": 28.0, "click": ")" + C + R"(Chests/Chest0"})", R"({"at": 28.5, "click": ")" + C + R"(Chests/Chest1"})",
            R"({"at": 29.0, "click": ")" + C + R"(Chests/Chest2"})",
            R"({"at": 29.5, "click": ")" + C + R"(WatchAds/BtnWatch"})", R"({"at": 34.0, "dump": true})",
            R"({"at": 34.5, "click": ")" + C + R"(BtnClose"})", R"({"at": 35.5, "dump": true})",
            R"({"at": 36.0, "quit": true})"}),
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountOf(r.err, "\nE "), 0) << r.err;
  const nlohmann::json& afterMulti = At(r, 18.5);
  EXPECT_EQ(Dialogs(afterMulti), std::vector<std::string>{"ResultView"}) << "no slot view";
  EXPECT_EQ(afterMulti["player"]["diamonds"], 0);
  // Taken after the failed multiplier, so the next check shows that the plain claim pays exactly
  // this amount and no multiple of it.
  const int gold = afterMulti["goldCount"];
  const nlohmann::json& offer = At(r, 22.0);
  EXPECT_EQ(offer["player"]["diamonds"], gold) << "the plain claim still works";
  EXPECT_EQ(Dialogs(offer), (std::vector<std::string>{"ResultView", "SkinUnlock"}));
  const nlohmann::json& stillOffered = At(r, 27.0);
  EXPECT_EQ(Dialogs(stillOffered), (std::vector<std::string>{"ResultView", "SkinUnlock"})) << "the video gave nothing";
  // Skin 5 is the one waiting in the seeded record. JSON object keys are strings, hence the
  // quotes.
  EXPECT_FALSE(stillOffered["player"]["skinMap"].contains("5"));
  const nlohmann::json& noKeys = At(r, 34.0);
  EXPECT_EQ(Dialogs(noKeys), (std::vector<std::string>{"ResultView", "ChestRoom"}));
  // The three seeded keys went into three chests and the video brought none back, so the room can
  // only be left by its close button.
  EXPECT_EQ(noKeys["player"]["currentKeyCount"], 0) << "no refill";
  const nlohmann::json& next = At(r, 35.5);
  EXPECT_TRUE(Dialogs(next).empty());
  EXPECT_EQ(next["player"]["level"], 2);
  EXPECT_EQ(next["level"]["id"], 2);
  // This event is tracked for videos that paid out, so an empty list together with a count of 0
  // shows that no attempt was taken for a watched one.
  EXPECT_TRUE(VideoNames(next).empty());
  EXPECT_EQ(next["player"]["rewardedAdCount"], 0);
}

// Tries both video buttons on a lost level and then restarts, which must work without any video.
TEST_P(UnpaidVideos, TheLossPathOffersOnlyTheRestart) {
  const std::string ads = GetParam();
  const auto dir = TempDir("screens_unpaid_loss_" + ads);
  // Revive and skip are pressed 4.5 seconds apart on the same open screen, so the second click
  // also shows that the failed first one left the screen usable.
  RunResult r = RunPomelix("--headless --seed 3 --ads " + ads + " --data-dir '" + (dir / "data").string() + "'",
                           {
                               R"({"at": 1.0, "drag": {"from": [360, 400], "to": [380, 400], "seconds": 0}})",
                               R"({"at": 10.0, "click": "Canvas/ResultView/FailView/BtnRevive"})",
                               R"({"at": 14.5, "click": "Canvas/ResultView/FailView/BtnSkip"})",
                               R"({"at": 19.0, "dump": true})",
                               R"({"at": 19.5, "click": "Canvas/ResultView/FailView/BtnRestart"})",
                               R"({"at": 20.5, "dump": true})",
                               R"({"at": 21.0, "quit": true})",
                           },
                           dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountOf(r.err, "\nE "), 0) << r.err;
  const nlohmann::json& waiting = At(r, 19.0);
  EXPECT_EQ(Dialogs(waiting), std::vector<std::string>{"ResultView"}) << "neither revived nor skipped";
  // Still at the end of the lost run: a revive would have gone back to the waiting step.
  EXPECT_EQ(waiting["gameStep"], "End");
  const nlohmann::json& again = At(r, 20.5);
  EXPECT_TRUE(Dialogs(again).empty());
  EXPECT_EQ(again["gameStep"], "TapToStart");
  EXPECT_EQ(again["level"]["id"], 1) << "the same level again";
  // This run starts with an empty data folder, and the player entry is still null after the loss
  // and the restart.
  EXPECT_TRUE(again["player"].is_null()) << "a loss changes nothing of the record";
}

// The values go straight into the --ads option: one run in which no video is available and one in
// which the video is broken off. Both tests above run once with each.
INSTANTIATE_TEST_SUITE_P(Ads, UnpaidVideos, ::testing::Values("none", "skip"));
