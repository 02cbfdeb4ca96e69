/*
 * Tries candidate folders in order of preference, keeps the first that holds the content, and
 * builds the error line from the same list of tries.
 */
#include "app/ContentFolder.h"

namespace fs = std::filesystem;

namespace pomelix_app {

bool ContentFolder::Holds(const fs::path& dir) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no content instead of throwing.
  return fs::is_directory(dir / "Scenes", ec);
}

ContentFolder ContentFolder::Find(const std::string& explicitDir, const fs::path& executable,
                                  const std::vector<fs::path>& installDirs) {
  ContentFolder out;
  auto look = [&out](const fs::path& dir) {
    if (dir.empty() || !out.found.empty()) return;
    const fs::path clean = dir.lexically_normal();
    for (const fs::path& seen : out.tried) {
      if (seen == clean) return;
    }
    out.tried.push_back(clean);
    if (Holds(clean)) out.found = clean;
  };
  if (!explicitDir.empty()) {
    look(explicitDir);
    return out;
  }
  const fs::path binDir = executable.parent_path();
  if (!binDir.empty()) {
    look(binDir.parent_path() / "share" / "pomelix");
    for (fs::path dir = binDir;; dir = dir.parent_path()) {
      look(dir / "assets");
      // Tested after the look, so the top is tried too: /a/bin gives /a/bin/assets, /a/assets,
      // /assets, then stops because the root is its own parent.
      if (dir == dir.parent_path() || dir.empty()) break;
    }
  }
  for (const fs::path& dir : installDirs) look(dir);
  return out;
}

std::string ContentFolder::NotFoundMessage() const {
  std::string text = "no game content found (a folder with Scenes/ in it); looked in:";
  for (const fs::path& dir : tried) text += " " + dir.string() + ";";
  // Drops the last semicolon; with nothing tried, the colon stays.
  if (!tried.empty()) text.pop_back();
  return text + " (give the folder with --assets DIR)";
}

}  // namespace pomelix_app
