/*
 * Checks that a file-backed key-value store keeps typed values exactly, and how it answers bad
 * files and failed writes. Most tests open a store in a scratch folder, write through it, then
 * open the same path again, so that what is read has passed through the file. Table-driven cases
 * carry a variant whose held type picks the setter or getter, and reads pass a default that
 * differs from the stored value so that a fallback shows. A log recorder counts errors, which
 * makes silence and repeated complaints both visible. Tests that need process-wide limits or lower
 * privileges run their body in a child process and get problems back as text.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::ScratchFolder;

using Value = std::variant<int, float, std::string>;

// The alternative held by `value` picks the setter, and the setter's own success flag is returned.
// The last branch takes whatever is neither int nor float as a string, so a fourth alternative in
// Value would need its own branch here or std::get would throw.
bool Set(KeyValueStore& store, std::string_view key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&value)) return store.SetFloat(key, *f);
  return store.SetString(key, std::get<std::string>(value));
}

/// Reads `key` with the getter of `like`'s type and the given default.
Value Get(const KeyValueStore& store, std::string_view key, const Value& defaultValue) {
  // The result has the default's type, not the stored one's, which is how a test asks for a value
  // through the wrong getter.
  if (const int* i = std::get_if<int>(&defaultValue)) return store.GetInt(key, *i);
  if (const float* f = std::get_if<float>(&defaultValue)) return store.GetFloat(key, *f);
  return store.GetString(key, std::get<std::string>(defaultValue));
}

/// Floats compare by bit pattern so that -0 and NaN-free edge values are checked exactly.
bool SameValue(const Value& a, const Value& b) {
  // Different types are unequal even when the numbers agree, so int 2 does not match float 2.
  // Checking this first also means std::get<float>(b) below cannot throw.
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    // With == the values 0.0f and -0.0f would be equal and a lost sign would go unnoticed; their
    // bit patterns, 0x00000000 and 0x80000000, differ.
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Text for failure messages. Strings over 40 characters are cut and followed by their full length,
// so the 1500-character record prints as 40 letters and "...(1500)" instead of flooding the
// output.
std::string Describe(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) return "float " + FormatFloat(*f);
  const std::string& s = std::get<std::string>(value);
  return "string \"" + (s.size() > 40 ? s.substr(0, 40) + "...(" + std::to_string(s.size()) + ")" : s) + "\"";
}

/// A default of the same type as `value` that differs from it.
Value OtherOfSameType(const Value& value) {
  // The fixed default is swapped only when it equals the value: -1 gives -7, while -7 gives 7. A
  // getter that wrongly falls back to its default therefore never looks like one that found the
  // stored value.
  if (const int* i = std::get_if<int>(&value)) return *i == -7 ? 7 : -7;
  if (const float* f = std::get_if<float>(&value)) return *f == 0.5f ? -0.5f : 0.5f;
  return std::get<std::string>(value) == "default" ? std::string("other") : std::string("default");
}

// googletest builds a new fixture object for each test, so every test starts with its own folder
// and an empty error record. Stores are local to the test bodies and are gone before the folder
// member is destroyed.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  fs::path StorePath() const { return folder_.Path() / "prefs.db"; }
  // Each call opens the same path again, which is how the tests play a restart of the game.
  std::unique_ptr<KeyValueStore> OpenStore() { return KeyValueStore::Open(StorePath()); }

  ScratchFolder folder_;
  LogRecorder log_;
};

TEST_F(KeyValueStoreTest, ValuesOfEachTypeSurviveReopen) {
  struct Case {
    const char* reason;
    Value value;
  };
  const Case cases[] = {
      {"zero is a stored value, not an absent one", 0},
      {"negative int", -1},
      {"32-bit maximum without truncation", std::numeric_limits<int>::max()},
      {"32-bit minimum without truncation", std::numeric_limits<int>::min()},
      {"a float with no exact decimal form comes back as the same float", 0.1f},
      {"the sign of zero is kept", -0.0f},
      {"largest finite float", std::numeric_limits<float>::max()},
      {"smallest subnormal is not flushed to zero", std::numeric_limits<float>::denorm_min()},
      {"infinity is a float like any other", std::numeric_limits<float>::infinity()},
      {"the empty string is a value, not the default", std::string()},
      {"a player record sized string", std::string(1500, 'r')},
      {"a string larger than a database page", std::string(100000, 'p')},
  };
  {
    // This block ends the first store's life before the second is opened, so the reads below
    // cannot be answered from its memory.
    auto store = OpenStore();
    ASSERT_TRUE(store->IsOpen());
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].reason);
      // The index makes the key, and the read loop rebuilds it the same way, so the order of the
      // cases must not change between the loops.
      EXPECT_TRUE(Set(*store, "key" + std::to_string(i), cases[i].value));
    }
  }
  auto store = OpenStore();
  ASSERT_TRUE(store->IsOpen());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].reason);
    const std::string key = "key" + std::to_string(i);
    EXPECT_TRUE(store->HasKey(key));
    // The default is chosen to differ from what was stored: for the zero case it is -7, so a zero
    // treated as absent would come back as -7 and fail.
    const Value read = Get(*store, key, OtherOfSameType(cases[i].value));
    EXPECT_TRUE(SameValue(read, cases[i].value)) << Describe(read) << " instead of " << Describe(cases[i].value);
  }
  EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
  struct Case {
    const char* reason;
    Value stored;
    Value readDefault;  // its type picks the getter
  };
  const Case cases[] = {
      {"an int is not a float, even when the number fits", 1, 7.5f},
      {"an int is not text", 12, std::string("d")},
      {"a whole-number float is not an int", 2.0f, 5},
      {"a float is not text", 2.5f, std::string("d")},
      {"digits in a string are not parsed as an int", std::string("12"), 5},
      {"digits in a string are not parsed as a float", std::string("1.5"), 7.5f},
  };
  auto store = OpenStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // All cases share the key "k", so each round also overwrites the previous value, at times with
    // another type: the int 12 is followed by the float 2.0.
    ASSERT_TRUE(Set(*store, "k", c.stored));
    const Value read = Get(*store, "k", c.readDefault);
    EXPECT_TRUE(SameValue(read, c.readDefault)) << Describe(read);
    // A read through the wrong getter must not convert or drop what is stored; the right getter
    // still finds it afterwards.
    EXPECT_TRUE(SameValue(Get(*store, "k", OtherOfSameType(c.stored)), c.stored));
  }
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
  auto store = OpenStore();
  ASSERT_TRUE(store->SetInt("k", 3));
  ASSERT_TRUE(store->SetString("k", "three"));
  // There is one value per key, not one per type: if the string had been stored beside the int,
  // this would still read 3.
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "three");
  // The right-hand side runs first, so the new store opens while the old one is still open on the
  // same file, and only then is the old one destroyed. Tests that reassign `store` this way also
  // rely on two stores in one thread getting along.
  store = OpenStore();
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "three");
}

TEST_F(KeyValueStoreTest, DeleteKeyDeleteAllAndHasKey) {
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("a"));
  ASSERT_TRUE(store->SetInt("a", 1));
  ASSERT_TRUE(store->SetFloat("b", 2));
  ASSERT_TRUE(store->SetString("c", "3"));
  EXPECT_TRUE(store->HasKey("a"));

  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  // The default 9 differs from the deleted 1, so a getter that still saw the old row would be
  // noticed.
  EXPECT_EQ(store->GetInt("a", 9), 9);
  EXPECT_TRUE(store->HasKey("b")) << "deleting one key must leave the others";
  EXPECT_TRUE(store->DeleteKey("a")) << "deleting a missing key is not a failure";

  store = OpenStore();
  EXPECT_FALSE(store->HasKey("a")) << "a delete is saved like a set";
  EXPECT_TRUE(store->HasKey("b"));
  // Only "b" and "c" are left at this point, and both are checked below, so a delete that stopped
  // after one row would fail.
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  ASSERT_TRUE(store->SetInt("after", 1)) << "the store stays usable after DeleteAll";

  store = OpenStore();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("after"), 1);
  EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredVerbatim) {
  struct Case {
    const char* reason;
    std::string text;
  };
  const Case cases[] = {
      {"single quote ends an SQL string literal", "it's"},
      {"double quotes delimit SQL identifiers", "say \"hi\""},
      {"a statement smuggled in a literal", "x'); DROP TABLE kv; --"},
      {"a condition smuggled in a literal", "' OR '1'='1"},
      {"LIKE and GLOB wildcards must not match other keys", "%_*?[a]"},
      {"backslash, newline and tab", "a\\b\nc\td"},
      {"Chinese text", "\xE4\xB8\xAD\xE6\x96\x87\xE9\x94\xAE"},
      {"emoji outside the basic plane", "\xF0\x9F\x8D\x90 pear"},
      {"a combining accent stays decomposed", "e\xCC\x81"},
      {"a long key", std::string(2000, 'k')},
  };
  {
    auto store = OpenStore();
    // An unrelated row that must outlive the loop. If one of the texts ran as SQL, for example the
    // one that drops the table, this row would be lost with it.
    ASSERT_TRUE(store->SetString("sentinel", "still here"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.reason);
      EXPECT_TRUE(store->SetString(c.text, c.text + "|value"));
      // The text is tried in three places: as a whole key, as the tail of a longer key, and as a
      // bare value. Escaping that worked in only one of them would fail here or in the loop after
      // reopening.
      EXPECT_TRUE(store->SetString("value of " + c.text, c.text));
    }
  }
  auto store = OpenStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(store->GetString(c.text, "missing"), c.text + "|value");
    EXPECT_EQ(store->GetString("value of " + c.text, "missing"), c.text);
  }
  EXPECT_EQ(store->GetString("sentinel"), "still here");
  EXPECT_FALSE(store->HasKey("%")) << "a wildcard key must not find other keys";
  // Pasted into a quoted SQL literal, this key would close the quote after `sentinel` and comment
  // out the rest, and so find the existing row. Bound as plain text it matches nothing.
  EXPECT_FALSE(store->HasKey("sentinel'--"));
  EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(KeyValueStoreTest, CreatesMissingFolders) {
  // Two folder levels are missing, so creating just the last one would not be enough.
  const fs::path path = folder_.Path() / "a" / "b" / "prefs.db";
  {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store->IsOpen());
    ASSERT_TRUE(store->SetInt("n", 4));
  }
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("n"), 4);
}

TEST_F(KeyValueStoreTest, EmptyPathIsAnErrorNotAMemoryStore) {
  // SQLite itself accepts an empty file name and opens a temporary database that vanishes on
  // close, so without a check in the store the writes would seem to work and then be lost.
  auto store = KeyValueStore::Open("");
  EXPECT_FALSE(store->IsOpen());
  EXPECT_FALSE(store->SetInt("n", 1)) << "a write that cannot last must not report success";
  // The open and the refused write together must log exactly two errors, so neither a silent
  // refusal nor a repeated complaint passes.
  EXPECT_EQ(log_.Errors().size(), 2u);
}

TEST_F(KeyValueStoreTest, NaNIsRefusedAndTheOldValueKept) {
  auto store = OpenStore();
  ASSERT_TRUE(store->SetFloat("f", 1.5f));
  // SQLite turns a bound NaN into NULL, so the value could not be read back as a float; the setter
  // has to refuse it before the old 1.5 is touched.
  EXPECT_FALSE(store->SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(store->GetFloat("f"), 1.5f);
  ASSERT_EQ(log_.Errors().size(), 1u);
  // The message has to quote the key, or whoever reads the log could not tell which setting was
  // refused.
  EXPECT_NE(log_.Errors()[0].find("\"f\""), std::string::npos) << log_.Errors()[0];
}

TEST_F(KeyValueStoreTest, InMemoryStoresWorkAndAreSeparate) {
  auto store = KeyValueStore::OpenInMemory();
  ASSERT_TRUE(store->IsOpen());
  EXPECT_TRUE(store->Path().empty());
  ASSERT_TRUE(store->SetString("s", "v"));
  EXPECT_EQ(store->GetString("s"), "v");
  // The first store is still open and holds "s", so a database shared between the two would answer
  // "v" here.
  EXPECT_EQ(KeyValueStore::OpenInMemory()->GetString("s", "none"), "none") << "each in-memory store is its own";
}

// [SECTION] Files written by someone else

using test::MakeDatabase;

TEST_F(KeyValueStoreTest, ForeignValuesReadAsDefaults) {
  // Same layout as ours, so the file is accepted; the values are ones our setters never write.
  MakeDatabase(StorePath(),
               "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
               "PRAGMA user_version=1;"
               "INSERT INTO kv VALUES ('wide', 1099511627776), ('blob', x'00ff'), ('good', 3);");
  auto store = OpenStore();
  ASSERT_TRUE(store->IsOpen());
  EXPECT_TRUE(log_.Errors().empty());
  struct Case {
    const char* reason;
    const char* key;
    Value readDefault;
  };
  const Case cases[] = {
      {"an integer wider than 32 bits is not one of our ints", "wide", 5},
      {"a blob is not a string", "blob", std::string("d")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // HasKey goes by the row's presence, not by whether a getter can return it, so a key can exist
    // and still read as the default.
    EXPECT_TRUE(store->HasKey(c.key));
    // The wide number is 2 to the power of 40, whose low 32 bits are all zero: a getter that
    // merely truncated would return 0 instead of the default 5.
    EXPECT_TRUE(SameValue(Get(*store, c.key, c.readDefault), c.readDefault));
  }
  EXPECT_EQ(store->GetInt("good"), 3);
}

// A xorshift generator with a fixed seed, so each run tests the same bytes and a failure can be
// repeated. The seed must not be 0, because shifts and xors of 0 stay 0 and the whole string would
// be zero bytes. Each step gives one character, the low 8 bits of the state.
std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

/// Bytes of a healthy store with enough rows to span many pages.
std::string HealthyStoreBytes(const fs::path& scratch) {
  {
    // The store is closed at the end of this block, before the file is read, so anything it writes
    // on closing is included in the bytes.
    auto store = KeyValueStore::Open(scratch);
    // 200 rows of 1500 characters are 300,000 bytes of values alone, well above the 100,000 the
    // caller requires.
    for (int i = 0; i < 200; ++i) store->SetString("row" + std::to_string(i), std::string(1500, 'x'));
  }
  return test::ReadFile(scratch);
}

TEST_F(KeyValueStoreTest, UnusableFileIsMovedAsideAndAFreshStoreOpened) {
  const fs::path donor = folder_.Path() / "donor" / "healthy.db";
  // This has to come before the two MakeDatabase calls: opening the store creates the missing
  // donor folder that their files go into.
  const std::string healthy = HealthyStoreBytes(donor);
  // Guards the cut cases below: half of such a file is still over 50,000 bytes, so that cut keeps
  // the whole header and falls among the pages.
  ASSERT_GT(healthy.size(), 100000u);
  const fs::path foreign = folder_.Path() / "donor" / "foreign.db";
  MakeDatabase(foreign, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
  const fs::path unstamped = folder_.Path() / "donor" / "unstamped.db";
  MakeDatabase(unstamped, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;");

  struct Case {
    const char* reason;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", RandomBytes(8192)},
      {"a text file", "player=1\nlevel=3\n"},
      {"cut inside the file header", healthy.substr(0, 60)},
      {"cut in the middle of its pages", healthy.substr(0, healthy.size() / 2)},
      {"another program's database", test::ReadFile(foreign)},
      {"our table in a database without our schema version", test::ReadFile(unstamped)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.reason);
    // A folder for each case keeps the backup count below to this case's file.
    ScratchFolder caseFolder("-case" + std::to_string(i));
    const fs::path path = caseFolder.Path() / "prefs.db";
    test::WriteFile(path, c.bytes);
    log_.Clear();

    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store->IsOpen());
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(caseFolder.Path())) {
      if (entry.path().filename().string().starts_with("prefs.db.broken-")) backups.push_back(entry.path());
    }
    ASSERT_EQ(backups.size(), 1u);
    const std::string moved = test::ReadFile(backups[0]);
    // Compared with == inside EXPECT_TRUE so that a mismatch prints two sizes and not hundreds of
    // kilobytes of binary data.
    EXPECT_TRUE(moved == c.bytes) << "the moved file must keep every byte; " << moved.size() << " bytes of "
                                  << c.bytes.size();

    const auto errors = log_.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    // The single error must name both the original path and the backup, so a player's data can be
    // found again from the log alone.
    EXPECT_NE(errors[0].find(backups[0].string()), std::string::npos) << errors[0];

    // "row0" was in the healthy file the cut cases are made from; the replacement must start empty
    // and not with rows salvaged from the damaged file.
    EXPECT_FALSE(store->HasKey("row0"));
    ASSERT_TRUE(store->SetInt("fresh", 1));
    store = KeyValueStore::Open(path);
    EXPECT_EQ(store->GetInt("fresh"), 1) << "the fresh store is a working file store";
    EXPECT_EQ(log_.Errors().size(), 1u) << "the fresh store opens without complaint";
  }
}

// A newer version of the game that changed the file must find it again as it left it, so this
// version neither moves it aside nor writes to it.
TEST_F(KeyValueStoreTest, NewerStoresAreLeftAsTheyAreAndNeverWritten) {
  // Our table with a player record in it, as a newer version might have kept it.
  const std::string kv = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES ('pomelix_player_key', '{\"level\":37}');";
  struct Case {
    const char* reason;
    std::string sql;  // builds the file
    bool wal;         // leave committed pages in a -wal file beside it
  };
  const Case cases[] = {
      // Moved aside before: the player dropped to level 1, and the newer version found a fresh store.
      {"a higher schema version", kv + "PRAGMA user_version=2;", false},
      {"a higher schema version with its last writes still in the WAL", kv + "PRAGMA user_version=7;", true},
      {"our version with an extra column",
       "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, changed INTEGER) WITHOUT ROWID;"
       "INSERT INTO kv VALUES ('pomelix_player_key', '{\"level\":37}', 1); PRAGMA user_version=1;",
       false},
      {"our version with an extra table", kv + "CREATE TABLE wallet (coins INTEGER); PRAGMA user_version=1;", false},
      {"our version on a different table layout", "CREATE TABLE kv (key TEXT, value TEXT); PRAGMA user_version=1;", false},
      // Accepted once, and then every write failed inside the trigger.
      {"our layout with another writer's trigger on it",
       kv + "CREATE TRIGGER no_writes BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'read only'); END;"
            "PRAGMA user_version=1;",
       false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.reason);
    ScratchFolder caseFolder("-newer" + std::to_string(i));
    const fs::path path = caseFolder.Path() / "prefs.db";
    const fs::path wal = caseFolder.Path() / "prefs.db-wal";
    MakeDatabase(path, c.sql);
    sqlite3* keeper = nullptr;
    if (c.wal) {
      // An open connection keeps its WAL: the file's last commit is only in prefs.db-wal.
      ASSERT_EQ(sqlite3_open(path.c_str(), &keeper), SQLITE_OK);
      // Turning automatic checkpoints off keeps the inserted row out of the main file for as long
      // as this connection is open.
      ASSERT_EQ(sqlite3_exec(keeper,
                             "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                             "INSERT INTO kv VALUES ('late', 'in the wal');",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      // Closing the last connection normally copies the WAL into the database and deletes it. This
      // switch prevents that, so the files look as they would after a process that ended without
      // tidying up.
      sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close(keeper);
      ASSERT_GT(fs::file_size(wal), 0u);
    }
    // Both files are read before the store first opens them, which makes these bytes the reference
    // for everything the two starts below might change.
    const std::string bytes = test::ReadFile(path);
    const std::string walBytes = c.wal ? test::ReadFile(wal) : "";

    // The second start must meet the same file and give the same answer; a first start that
    // stamped, converted or replaced anything would show up here.
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "first start" : "the next start");
      log_.Clear();
      auto store = KeyValueStore::Open(path);
      EXPECT_FALSE(store->IsOpen());
      EXPECT_EQ(store->state(), KeyValueStore::State::Newer);
      // Taken before the writes below, so the count of one covers the open alone.
      const auto errors = log_.Errors();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(path.string() + " comes from a newer version of the game"), std::string::npos)
          << errors[0];
      EXPECT_FALSE(store->SetString("pomelix_player_key", "{\"level\":1}"));
      EXPECT_FALSE(store->DeleteAll());
    }
    EXPECT_TRUE(test::ReadFile(path) == bytes) << "the newer store was written";
    if (c.wal) {
      EXPECT_TRUE(test::ReadFile(wal) == walBytes) << "its WAL was folded in or changed";
    }
    for (const std::string& name : caseFolder.Entries()) {
      // A -shm file may appear because SQLite uses one as the index of a WAL. Any other name, such
      // as a prefs.db.broken- backup, means the store was moved or replaced.
      EXPECT_TRUE(name == "prefs.db" || name == "prefs.db-wal" || name == "prefs.db-shm") << name;
    }
  }
}

TEST_F(KeyValueStoreTest, RepeatedBreakageKeepsEveryMovedFile) {
  // Two breakages within the same second must not let the second backup replace the first.
  test::WriteFile(StorePath(), "first broken file");
  // The returned store is a temporary and closes at the end of the statement, so the next line
  // overwrites a file nobody holds open. That file is by then the fresh store made after the first
  // breakage.
  OpenStore();
  test::WriteFile(StorePath(), "second broken file");
  OpenStore();
  std::vector<std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder_.Path())) {
    if (entry.path().filename().string().starts_with("prefs.db.broken-")) contents.push_back(test::ReadFile(entry.path()));
  }
  // directory_iterator gives entries in no fixed order, so the contents are sorted before they are
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

// [SECTION] Write failures

TEST_F(KeyValueStoreTest, ReadOnlyFolderReportsFailureWithoutCrashing) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("kept", 42));
  }
  const std::string storedBytes = test::ReadFile(StorePath());
  const fs::path emptyFolder = folder_.Path() / "empty";
  // Has to exist before the next step takes away the right to create anything in its parent.
  fs::create_directories(emptyFolder);
  // Read and enter, but no write, for owner, group and others alike, so the result does not depend
  // on which user the child runs as.
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(emptyFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  struct Case {
    const char* reason;
    fs::path path;
  };
  const Case cases[] = {
      {"no store yet, and it cannot be created", emptyFolder / "prefs.db"},
      {"an existing store whose folder cannot take its log files", StorePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Root is not held back by permission bits, so the body runs unprivileged. It collects
    // problems in a string because a googletest failure recorded in a child process would not
    // count in the parent; an empty report means success.
    const std::string report = test::RunInChild(
        [&] {
          std::string problems;
          LogRecorder log;
          auto store = KeyValueStore::Open(c.path);
          if (log.Errors().empty()) problems += " open logged no error;";
          if (store->SetInt("n", 1)) problems += " SetInt reported success;";
          if (store->SetString("s", "x")) problems += " SetString reported success;";
          if (store->DeleteKey("kept")) problems += " DeleteKey reported success;";
          if (store->DeleteAll()) problems += " DeleteAll reported success;";
          // One error for the open and one for each of the four refused writes make five.
          if (log.Errors().size() < 5) problems += " a failed write logged no error;";
          for (const std::string& line : log.Errors()) {
            if (line.find(c.path.string()) == std::string::npos) problems += " error without the path: " + line + ";";
          }
          if (store->GetInt("n", 7) != 7) problems += " GetInt gave a value never saved;";
          return problems;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(report, "");
  }
  // Write access must return before the store is reopened below and before the scratch folder can
  // be emptied. The inner folder can stay read-only: it is empty, and removing it needs write
  // access only to its parent.
  fs::permissions(folder_.Path(), fs::perms::owner_all);
  EXPECT_TRUE(test::ReadFile(StorePath()) == storedBytes) << "a permission problem is not a broken file";
  // The exact list also rules out a backup or leftover log file beside the store.
  EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"empty", "prefs.db"}));
  EXPECT_EQ(OpenStore()->GetInt("kept"), 42);
}

TEST_F(KeyValueStoreTest, FullDiskFailsTheWriteAndKeepsEarlierValues) {
  // The file size limit and the ignored signal apply to a whole process, so they are set in a
  // child and cannot disturb other tests.
  const std::string report = test::RunInChild(
      [&] {
        std::string problems;
        auto store = OpenStore();
        if (!store->SetString("kept", "before")) return std::string("the first write failed");
        // A file size limit makes the kernel refuse to grow files, as a full disk does.
        ::signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ ends the process; once it is ignored, the oversized write fails with
        // an error the store can report. The old limit is kept here to be restored later.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops to 64 KiB. The hard limit stays, because an unprivileged
        // process could not raise it again. The 256 KiB value below is four times the limit and
        // cannot fit.
        const rlimit full{64 * 1024, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        LogRecorder log;
        if (store->SetString("big", std::string(256 * 1024, 'b'))) problems += " oversized write reported success;";
        if (log.Errors().empty()) problems += " no error logged;";
        if (store->GetString("kept") != "before") problems += " earlier value lost;";
        if (store->HasKey("big")) problems += " failed write visible;";
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The same store object is used on purpose: a failed write must not leave it stuck in a
        // half-finished transaction.
        if (!store->SetString("after", "room again")) problems += " store unusable after space came back;";
        store = OpenStore();
        if (store->GetString("kept") != "before" || store->GetString("after") != "room again") {
          problems += " values wrong after reopen;";
        }
        return problems;
      },
      /*unprivileged=*/false);
  EXPECT_EQ(report, "");
}

// No fixture: the dying child must not leave a scratch folder behind.
TEST(KeyValueStoreThreadTest, UseFromAnotherThreadIsCaught) {
#ifdef NDEBUG
  GTEST_SKIP() << "the thread check is an assert; it is compiled out of release builds";
#else
  // The "threadsafe" style starts the test program afresh for the death check instead of only
  // forking, which matters because the statement creates a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The store is opened inside the statement, so the dying process itself is the one whose main
  // thread owns it, and the write from the second thread is the mismatch. The text must match what
  // the process prints as it dies, so another crash does not pass.
  EXPECT_DEATH(
      {
        auto store = KeyValueStore::OpenInMemory();
        std::thread other([&] { store->SetInt("k", 1); });
        other.join();
      },
      "other than the one that opened it");
#endif
}

}  // namespace
}  // namespace engine
