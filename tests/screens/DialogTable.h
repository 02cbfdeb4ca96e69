#pragma once
// The dialog generator's table (tools/dialogs/dialogs.json): every template and scene it writes,
// the component on each root and its kind. The templates test and the screenshot tool iterate
// over it, so a new dialog is checked and drawn without being named in them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace screenstest {

struct DialogRow {
  std::string name;       // the root object's name ("ResultView")
  std::string templatePath;  // resource path ("Pomelix/Prefabs/ResultView", "Scenes/Pomelix_MenuScene")
  std::string component;  // registered name of the component on the root
  std::string kind;       // "dialog", "part" or "scene"
};

/// The rows of the table under sourceDir, in the generator's order; empty with error set when the
/// file is missing or a row lacks one of its four texts.
inline std::vector<DialogRow> ReadDialogTable(const std::filesystem::path& sourceDir, std::string& error) {
  const std::filesystem::path file = sourceDir / "tools" / "dialogs" / "dialogs.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || j.is_discarded() || !j.is_array()) {
    error = file.string() + " is missing or not a JSON array";
    return {};
  }
  std::vector<DialogRow> rows;
  for (const nlohmann::json& r : j) {
    for (const char* key : {"name", "template", "component", "kind"}) {
      if (!r.is_object() || !r.contains(key) || !r[key].is_string()) {
        error = file.string() + ": a row without \"" + key + "\"";
        return {};
      }
    }
    rows.push_back({r["name"], r["template"], r["component"], r["kind"]});
  }
  return rows;
}

}  // namespace screenstest
