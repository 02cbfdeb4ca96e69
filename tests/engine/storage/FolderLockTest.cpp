#include "engine/storage/FolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Outcome = FolderLock::Outcome;
using test::ScratchFolder;

std::unique_ptr<FolderLock> Take(const fs::path& file, Outcome& outcome, std::string& error) {
  outcome = Outcome::Held;
  error.clear();
  return FolderLock::Acquire(file, outcome, error);
}

// flock belongs to an open file, not to a process, so a second attempt from this process meets
// the first as another copy of the game would.
TEST(FolderLockTest, HeldUntilReleasedAndBusyMeanwhile) {
  ScratchFolder folder;
  const fs::path file = folder.Path() / "game.lock";
  Outcome outcome{};
  std::string error;
  auto first = Take(file, outcome, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(outcome, Outcome::Held);
  EXPECT_EQ(test::ReadFile(file), std::to_string(::getpid()) + "\n") << "the holder is named for whoever looks";

  auto second = Take(file, outcome, error);
  EXPECT_FALSE(second);
  EXPECT_EQ(outcome, Outcome::Busy);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("pid " + std::to_string(::getpid())), std::string::npos) << error;

  first.reset();
  auto third = Take(file, outcome, error);
  EXPECT_TRUE(third) << error;
  EXPECT_EQ(outcome, Outcome::Held);
}

TEST(FolderLockTest, WhatIsFoundAtThePath) {
  ScratchFolder folder;
  const fs::path target = folder.Path() / "someone-elses.txt";
  test::WriteFile(target, "keep me");
  struct Case {
    const char* why;
    const char* name;                           // the lock file, in the scratch folder
    std::function<void(const fs::path&)> make;  // puts something at its path
    Outcome outcome;
  };
  const Case cases[] = {
      {"nothing yet: the file is made", "new.lock", [](const fs::path&) {}, Outcome::Held},
      // A crash leaves the file behind; the lock died with its process.
      {"a file a crashed run left, naming its pid", "stale.lock", [](const fs::path& p) { test::WriteFile(p, "999999\n"); },
       Outcome::Held},
      {"a file with text that is no pid", "garbled.lock",
       [](const fs::path& p) { test::WriteFile(p, std::string(4096, 'x')); }, Outcome::Held},
      // Writing the pid through the link would overwrite another file.
      {"a link to another file", "link.lock", [&](const fs::path& p) { fs::create_symlink(target, p); },
       Outcome::Unavailable},
      {"a folder in its place", "folder.lock", [](const fs::path& p) { fs::create_directory(p); }, Outcome::Unavailable},
      {"a folder that does not exist", "missing/game.lock", [](const fs::path&) {}, Outcome::Unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path file = folder.Path() / c.name;
    c.make(file);
    Outcome outcome{};
    std::string error;
    auto lock = Take(file, outcome, error);
    EXPECT_EQ(outcome, c.outcome) << error;
    EXPECT_EQ(lock != nullptr, c.outcome == Outcome::Held);
    if (c.outcome == Outcome::Held) {
      EXPECT_EQ(test::ReadFile(file), std::to_string(::getpid()) + "\n");
    } else {
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
  }
  EXPECT_EQ(test::ReadFile(target), "keep me");
}

}  // namespace
}  // namespace engine
