// Where the binary looks for its content: beside itself as installed or unpacked, in the source
// tree it was built in, then the install location; an explicit folder is the only one tried.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ContentFolder.h"
#include "tests/app/RunHelper.h"

namespace fs = std::filesystem;
using pomelix_app::ContentFolder;

namespace {

// A Scenes subfolder is all it takes for a folder to count as content here.
void MakeContent(const fs::path& dir) { fs::create_directories(dir / "Scenes"); }

// One search: the paths are relative to a temporary root that is built anew for each row.
struct Layout {
  const char* why;
  std::vector<const char*> content;  // folders (under the root) that hold content
  const char* exe;                   // the binary, under the root
  const char* explicitDir;           // --assets / POMELIX_ASSETS, under the root; "" for none
  const char* expected;              // the folder found, under the root; "" for none
};

const Layout kLayouts[] = {
    {"an unpacked or installed package: bin/../share/pomelix", {"usr/share/pomelix"}, "usr/bin/pomelix", "", "usr/share/pomelix"},
    {"a build inside the source tree: the assets folder above build/app", {"src/assets"}, "src/build/release/app/pomelix", "",
     "src/assets"},
    {"beside the binary wins over a source tree above it", {"src/assets", "src/build/share/pomelix"},
     "src/build/app/pomelix", "", "src/build/share/pomelix"},
    {"the install location when nothing is beside the binary", {"install/share/pomelix"}, "elsewhere/bin/pomelix", "",
     "install/share/pomelix"},
    {"an explicit folder is used", {"mine", "usr/share/pomelix"}, "usr/bin/pomelix", "mine", "mine"},
    {"an explicit folder without content is not replaced by another", {"usr/share/pomelix"}, "usr/bin/pomelix", "empty", ""},
    {"a folder without Scenes is not content", {}, "usr/bin/pomelix", "", ""},
};

}  // namespace

TEST(ContentFolderFind, FindsTheFirstFolderThatHoldsTheContent) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.why);
    const fs::path root = apptest::TempDir("content_folder");
    for (const char* c : l.content) MakeContent(root / c);
    // Present but without Scenes, so the row with the explicit folder "empty" fails for lack of
    // content and not because the folder is missing.
    fs::create_directories(root / "empty");
    // A neighbour whose name merely starts with pomelix; it holds no Scenes and no row expects it.
    fs::create_directories(root / "usr/share/pomelix-other");
    // An empty explicitDir has to stay an empty string: joined to root it would name the root
    // itself as the explicit folder. The install location is passed for every row, though only one
    // row puts content there.
    const ContentFolder f = ContentFolder::Find(*l.explicitDir ? (root / l.explicitDir).string() : std::string(),
                                                root / l.exe, {root / "install/share/pomelix"});
    // Paths compare by their text, so a result that still held "bin/.." would not equal the
    // normalized expected path.
    EXPECT_EQ(f.found, *l.expected ? (root / l.expected).lexically_normal() : fs::path());
    // Must stop the test here, since back() below needs at least one entry.
    ASSERT_FALSE(f.tried.empty());
    if (!f.found.empty()) {
      EXPECT_EQ(f.tried.back(), f.found) << "the search stops at the first hit";
    }
    fs::remove_all(root);
  }
}

TEST(ContentFolderFind, TheErrorNamesEveryFolderLookedInInOrder) {
  const fs::path root = apptest::TempDir("content_folder_none");
  // The install location is passed twice to check that a repeated folder is tried once.
  const ContentFolder f = ContentFolder::Find("", root / "usr/bin/pomelix", {"/nowhere/share/pomelix", "/nowhere/share/pomelix"});
  ASSERT_TRUE(f.found.empty());
  // For usr/bin/pomelix the share folder comes first, then an assets folder beside the binary and
  // in each parent going up: usr/bin, usr, root.
  const std::vector<fs::path> firstOnes = {root / "usr/share/pomelix", root / "usr/bin/assets", root / "usr/assets",
                                           root / "assets"};
  // Leaves room for at least one folder above the root and the install location, so 6 entries or
  // more; it also keeps the indexing below in range.
  ASSERT_GE(f.tried.size(), firstOnes.size() + 2);
  for (size_t i = 0; i < firstOnes.size(); ++i) EXPECT_EQ(f.tried[i], firstOnes[i]) << i;
  EXPECT_EQ(f.tried.back(), fs::path("/nowhere/share/pomelix")) << "the install location comes last, once";
  EXPECT_EQ(std::count(f.tried.begin(), f.tried.end(), fs::path("/nowhere/share/pomelix")), 1);
  const std::string message = f.NotFoundMessage();
  size_t at = 0;
  for (const fs::path& dir : f.tried) {
    // The leading space makes the match start at the beginning of a path, so "/assets" is not
    // found inside "/usr/assets". Searching from the previous hit is what checks the order.
    const size_t next = message.find(" " + dir.string(), at);
    EXPECT_NE(next, std::string::npos) << dir << " missing or out of order in: " << message;
    // After a miss the position stays, so the remaining folders are still checked from the last
    // hit.
    if (next != std::string::npos) at = next + 1;
  }
  fs::remove_all(root);
}
