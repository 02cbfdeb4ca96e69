/*
 * Checks that the static Prefs functions act on one current store, which is in memory until Open
 * switches to a file and again after Close. That store is shared by the whole process, so each
 * test closes it at the end to keep its values from the next.
 */
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  // Runs before folder_ is destroyed, so the file is closed by the time its folder is removed.
  void TearDown() override { Prefs::Close(); }

  test::ScratchFolder folder_;
};

TEST_F(PrefsTest, WorksInMemoryBeforeOpen) {
  Prefs::Close();
  EXPECT_TRUE(Prefs::Store().IsOpen());
  EXPECT_TRUE(Prefs::Store().Path().empty());
  ASSERT_TRUE(Prefs::SetInt("coins", 5));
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
  ASSERT_TRUE(Prefs::SetInt("memory only", 1));
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::Store().Path(), path);
  EXPECT_FALSE(Prefs::HasKey("memory only")) << "the file store does not inherit in-memory values";
  ASSERT_TRUE(Prefs::SetInt("coins", 7));
  ASSERT_TRUE(Prefs::SetString("gone", "x"));
  ASSERT_TRUE(Prefs::DeleteKey("gone"));
  Prefs::Close();
  // The 7 stays in the file while the current store is a new in-memory one, so the default comes
  // back.
  EXPECT_EQ(Prefs::GetInt("coins", -1), -1);

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  EXPECT_FALSE(Prefs::HasKey("gone"));
  ASSERT_TRUE(Prefs::Open(path)) << "opening the file that is already open reopens it";
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  ASSERT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("coins"));
}

}  // namespace
}  // namespace engine
