/*
 * Checks how the multi-title record of play counts and latest title is read from Prefs, changed
 * and written back. InitData reads it once per engine, and SetPlayed counts an entry and stores
 * the whole record at once. Restart drops the record in memory but not the store, so a test can
 * see what survives. Text that cannot be read moves to a backup key and a new record takes its
 * place.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "shell/AppPlayerMan.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

class AppRecord : public GameFixture {
 public:
  AppPlayerMan& M() { return *AppPlayerMan::Instance(); }
  /// A new process: a new engine over the same store.
  void Restart() {
    engine::Engine::Shutdown();
    engine::Engine::Create();
  }
};

}  // namespace

TEST_F(AppRecord, RoundTripThroughTheStore) {
  M().InitData();
  EXPECT_TRUE(M().player.playCount.empty());
  EXPECT_EQ(M().player.latestPlayApp, AppName::None);
  EXPECT_FALSE(engine::Prefs::HasKey(AppPlayerMan::PLAYER_KEY));  // nothing written until a title is entered
  M().SetPlayed(AppName::Pomelix);
  M().SetPlayed(AppName::Ulvarin);
  M().SetPlayed(AppName::Pomelix);
  // None neither adds a count nor replaces Pomelix as the latest title.
  M().SetPlayed(AppName::None);  // nothing
  const std::string stored = engine::Prefs::GetString(AppPlayerMan::PLAYER_KEY);
  EXPECT_EQ(stored, R"({"playCount":{"Pomelix":2,"Ulvarin":1},"latestPlayApp":7})");

  Restart();
  M().InitData();
  EXPECT_EQ(M().player.playCount, (std::map<AppName, int>{{AppName::Pomelix, 2}, {AppName::Ulvarin, 1}}));
  EXPECT_EQ(M().player.latestPlayApp, AppName::Pomelix);
  // Writing the record just read gives the same text, so reading and saving alone does not alter
  // it.
  EXPECT_EQ(M().player.ToJson(), stored);
}

TEST_F(AppRecord, ReadOncePerProcess) {
  M().InitData();
  // Changes the store behind the manager's back. A second read would replace the counts in memory
  // with this text.
  engine::Prefs::SetString(AppPlayerMan::PLAYER_KEY, R"({"playCount":{"Wistera":9},"latestPlayApp":19})");
  M().InitData();
  EXPECT_TRUE(M().player.playCount.empty());
}

TEST_F(AppRecord, EnteringBeforeTheRecordIsReadKeepsTheStoredCounts) {
  engine::Prefs::SetString(AppPlayerMan::PLAYER_KEY, R"({"playCount":{"Pomelix":4},"latestPlayApp":7})");
  // InitData has not been called here, so SetPlayed must read the record first: 4 becomes 5.
  // Starting from an empty record would overwrite the 4 with 1.
  M().SetPlayed(AppName::Pomelix);
  EXPECT_EQ(engine::Prefs::GetString(AppPlayerMan::PLAYER_KEY), R"({"playCount":{"Pomelix":5},"latestPlayApp":7})");
}

TEST_F(AppRecord, StoredValues) {
  struct Case {
    const char* why;
    const char* stored;
    bool readable;
    int pomelixCount;     // after reading
    AppName latest;
  };
  // A record is accepted or refused as a whole: beside the unknown title Quorvel, the valid count
  // 2 of Pomelix is dropped too. An unknown key at the top level is merely ignored. Numbers may be
  // written as floats if they are whole, so 3.0 reads as 3 and 2.5 is refused.
  const Case cases[] = {
      {"a full record", R"({"playCount":{"Pomelix":3},"latestPlayApp":7})", true, 3, AppName::Pomelix},
      {"missing keys keep the new-record values", "{}", true, 0, AppName::None},
      {"a key that names no field is ignored", R"({"playCount":{"Pomelix":1},"future":true})", true, 1, AppName::None},
      {"whole numbers written as floats, as other writers do", R"({"playCount":{"Pomelix":3.0},"latestPlayApp":7.0})",
       true, 3, AppName::Pomelix},
      {"a fractional count", R"({"playCount":{"Pomelix":2.5}})", false, 0, AppName::None},
      {"a fractional title number", R"({"latestPlayApp":7.5})", false, 0, AppName::None},
      {"not JSON", "{playCount:", false, 0, AppName::None},
      {"not an object", "[7]", false, 0, AppName::None},
      {"counts of the wrong kind", R"({"playCount":[1,2]})", false, 0, AppName::None},
      {"a count that is not a number", R"({"playCount":{"Pomelix":"3"}})", false, 0, AppName::None},
      {"a negative count", R"({"playCount":{"Pomelix":-1}})", false, 0, AppName::None},
      {"a title the game does not know", R"({"playCount":{"Pomelix":2,"Quorvel":1}})", false, 0, AppName::None},
      {"a latest title out of range", R"({"playCount":{},"latestPlayApp":99})", false, 0, AppName::None},
      {"a latest title as text", R"({"latestPlayApp":"7"})", false, 0, AppName::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    engine::Prefs::Close();
    Restart();
    engine::Prefs::SetString(AppPlayerMan::PLAYER_KEY, c.stored);
    // The error count below must cover this read alone.
    logLines.clear();
    M().InitData();
    // Looking up a missing title adds it to the map with 0. SetPlayed below then raises it to 1,
    // the same as for a new entry.
    EXPECT_EQ(M().player.playCount[AppName::Pomelix], c.pomelixCount);
    EXPECT_EQ(M().player.latestPlayApp, c.latest);
    if (c.readable) {
      EXPECT_FALSE(engine::Prefs::HasKey(AppPlayerMan::BACKUP_KEY));
      EXPECT_TRUE(LinesStarting("E ").empty());
    } else {
      // Kept under the backup key, never lost; one error line; the game goes on with a new record.
      EXPECT_EQ(engine::Prefs::GetString(AppPlayerMan::BACKUP_KEY), c.stored);
      ASSERT_EQ(LinesStarting("E multi-title record under app_player_key is unreadable").size(), 1u);
      // The first save after a failed read replaces the unreadable text. The count is 1, with
      // nothing carried over, and the backup must still hold the old text afterwards.
      M().SetPlayed(AppName::Pomelix);
      EXPECT_EQ(engine::Prefs::GetString(AppPlayerMan::PLAYER_KEY), R"({"playCount":{"Pomelix":1},"latestPlayApp":7})");
      EXPECT_EQ(engine::Prefs::GetString(AppPlayerMan::BACKUP_KEY), c.stored);
    }
  }
}
