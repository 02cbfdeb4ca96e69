/*
 * Exercises the static Prefs interface: values held in memory before a file is opened, forwarding
 * to an opened database file, and the fallback to memory when that file cannot be used. The store
 * behind Prefs is shared by the whole process, so the fixture closes it after each test. The last
 * test runs its failure cases in forked children, because they change process-wide things such as
 * the file size limit, signal handling and the user. A child answers with a text of problems, and
 * an empty text means success.
 */
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>

#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  // Runs before folder_ is destroyed, so the store lets go of its file before the folder is
  // removed.
  void TearDown() override { Prefs::Close(); }

  test::ScratchFolder folder_;
};

TEST_F(PrefsTest, WorksInMemoryBeforeOpen) {
  Prefs::Close();
  EXPECT_TRUE(Prefs::Store().IsOpen());
  EXPECT_TRUE(Prefs::Store().Path().empty());
  ASSERT_TRUE(Prefs::SetInt("coins", 5));
  // 0.25 is an exact binary fraction, so it survives widening to double and can be compared with
  // EXPECT_EQ.
  ASSERT_TRUE(Prefs::SetFloat("volume", 0.25f));
  ASSERT_TRUE(Prefs::SetString("name", "pear"));
  EXPECT_EQ(Prefs::GetInt("coins"), 5);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "pear");
  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("coins")) << "Close starts over with an empty in-memory store";
}

TEST_F(PrefsTest, ForwardsToTheOpenedFile) {
  const auto path = folder_.Path() / "prefs.db";
  // Goes to the in-memory store; Open must replace that store, not merge it into the file.
  ASSERT_TRUE(Prefs::SetInt("memory only", 1));
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::Store().Path(), path);
  EXPECT_FALSE(Prefs::HasKey("memory only")) << "the file store does not inherit in-memory values";
  ASSERT_TRUE(Prefs::SetInt("coins", 7));
  ASSERT_TRUE(Prefs::SetString("gone", "x"));
  ASSERT_TRUE(Prefs::DeleteKey("gone"));
  Prefs::Close();
  // The fallback -1 comes back because Close switched to an empty store; a 7 would mean the file
  // was still attached.
  EXPECT_EQ(Prefs::GetInt("coins", -1), -1);

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  EXPECT_FALSE(Prefs::HasKey("gone"));
  ASSERT_TRUE(Prefs::Open(path)) << "opening the file that is already open reopens it";
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  ASSERT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("coins"));
}

// The player gets a session that plays as usual, and the file it could not use stays exactly as
// it was, even once it could be written.
TEST_F(PrefsTest, AStoreFileThatCannotBeUsedGivesASessionInMemoryThatNeverReachesIt) {
  using State = KeyValueStore::State;
  // One way to make the store unusable. `spoil` runs in the parent before the fork, `mend` in the
  // child after the failed open.
  struct Case {
    const char* why;
    std::function<void(const fs::path& folder)> spoil;  // before the start
    bool fullDisk;                                      // the start runs out of space
    std::function<void(const fs::path& folder)> mend;   // during the session: the file could be written now
    State state;
    bool unprivileged;  // permissions only bind a process without root
  };
  // Mode 0555: entries can be listed and read, but none can be created, removed or renamed.
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const auto nothing = [](const fs::path&) {};
  const Case cases[] = {
      {"a newer version's store",
       [](const fs::path& folder) {
         // A well-formed SQLite file, so the expected state is Newer and not Unopenable. The row
         // gives the byte comparison some player data to watch over.
         test::MakeDatabase(folder / "prefs.db",
                            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                            "INSERT INTO kv VALUES ('player', 'level 37'); PRAGMA user_version=2;");
       },
       false, nothing, State::Newer, false},
      {"a folder in the store's place", [](const fs::path& folder) { fs::create_directory(folder / "prefs.db"); },
       false, [](const fs::path& folder) { fs::remove(folder / "prefs.db"); }, State::Unopenable, false},
      {"a read-only data folder", [&](const fs::path& folder) { fs::permissions(folder, readOnly); }, false, nothing,
       State::Unopenable, true},
      {"a read-only data folder holding a store",
       [&](const fs::path& folder) {
         // The store has to be written first; once the folder is read-only it could not be
         // created.
         KeyValueStore::Open(folder / "prefs.db")->SetString("player", "level 37");
         fs::permissions(folder, readOnly);
       },
       false, nothing, State::Unopenable, true},
      {"a full disk at start", nothing, true, nothing, State::Unopenable, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.why);
    // The tag is needed: without it the name would equal that of folder_, and the constructor
    // would wipe that folder.
    test::ScratchFolder folder("-case" + std::to_string(i));
    const fs::path path = folder.Path() / "prefs.db";
    c.spoil(folder.Path());
    // Stays empty when no regular file exists yet, which turns off the "start changed the file"
    // check for that case.
    const std::string before = fs::is_regular_file(path) ? test::ReadFile(path) : "";
    const std::string report = test::RunInChild(
        [&] {
          std::string problems;
          rlimit limit{};
          ::getrlimit(RLIMIT_FSIZE, &limit);
          if (c.fullDisk) {
            // A file size limit makes the kernel refuse to grow files, as a full disk does.
            ::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit drops to 0; the kept hard limit lets the child raise it again
            // without privileges. With SIGXFSZ ignored, a write past the limit fails with an error
            // instead of killing the process.
            const rlimit full{0, limit.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &full);
          }
          test::LogRecorder log;
          if (Prefs::Open(path)) problems += " Open reported a usable file;";
          if (Prefs::Saving()) problems += " Saving() is true;";
          if (Prefs::StoreFileState() != c.state) problems += " wrong state;";
          if (log.Errors().empty()) problems += " nothing logged;";
          // The session is measured against what the start left behind, not against `before`,
          // since a failed start may leave an empty file.
          const bool leftFile = fs::is_regular_file(path);
          const std::string leftBytes = leftFile ? test::ReadFile(path) : "";
          if (!before.empty() && leftBytes != before) problems += " the start changed the file;";
          // The session itself goes on as usual.
          if (!Prefs::SetString("player", "level 1") || Prefs::GetString("player") != "level 1") {
            problems += " the session does not keep its values;";
          }
          if (c.fullDisk) ::setrlimit(RLIMIT_FSIZE, &limit);
          c.mend(folder.Path());
          if (!Prefs::SetString("player", "level 2") || !Prefs::SetInt("music", 0)) problems += " a later write failed;";
          // Closing before the comparison brings any write made at close into it.
          Prefs::Close();
          if (fs::is_regular_file(path) != leftFile || (leftFile && test::ReadFile(path) != leftBytes)) {
            problems += " the store file was written during the session;";
          }
          // SQLite can keep new writes in the "-wal" file, so an unchanged main file alone would
          // not prove that nothing was written. The suffix is appended to a copy of the path,
          // giving "prefs.db-wal".
          if (fs::exists(fs::path(path) += "-wal")) problems += " a WAL was written beside it;";
          return problems;
        },
        c.unprivileged);
    // RunInChild also puts a crash or a failed drop of root into the text, so those fail here too.
    EXPECT_EQ(report, "");
  }
  Prefs::Close();
  EXPECT_TRUE(Prefs::Saving()) << "an in-memory store after Close has nothing to lose";
}

}  // namespace
}  // namespace engine
