// skinicons: renders every skin of the skin table from its own template with the game's renderer
// and packs the icons into the atlas the store and the reward dialogs read (docs/content-tools.md).
//
//   skinicons [--assets DIR] [--out DIR] [--config FILE] [--icons DIR] [--sheet FILE] [--check]
//   skinicons --cuts FILE [--assets DIR] [--config FILE]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tools/skinicons/ContactSheet.h"
#include "tools/skinicons/IconComparison.h"
#include "tools/skinicons/IconConfig.h"
#include "tools/skinicons/IconStudio.h"
#include "tools/skinicons/PngEncoder.h"
#include "tools/skinicons/SkinAtlas.h"

#ifndef SKINICONS_DEFAULT_CONFIG
// Used unless the build defines the path. It is relative, so it resolves against the folder the
// tool is started from.
#define SKINICONS_DEFAULT_CONFIG "tools/skinicons/icons.json"
#endif

namespace fs = std::filesystem;

namespace {

// Returned when IconStudio::Open fails, to keep that apart from 1 for other failures and 2 for bad
// arguments.
constexpr int kNoRenderer = 77;  // exit status when no GL context can be made (a test runner's "skipped")
constexpr const char* kSkinTable = "Pomelix/Config/SkinConfigs";
// The decimal skin id is appended directly, so id 7 loads skin_7.
constexpr const char* kSkinTemplates = "Pomelix/3DModels/skin_";
constexpr const char* kCapMaterials = "Pomelix/3DModels/SkinMaterial";  // + id: the cut face, as in the game
constexpr const char* kFruitManifest = "Pomelix/3DModels/Meshes/fruits_manifest";
constexpr int kCutCell = 360;      // pixels of one cut fruit's cell on the cuts sheet
// With kCutCell this asks for frames of 360 * 3 = 1080 pixels a side, whatever sizes the config
// file gives.
constexpr int kCutSupersample = 3;
constexpr int kCutColumns = 4;

// An empty string means the option was not given. When cuts is set, out, iconsDir, sheet and check
// have no effect.
struct Options {
  std::string assets = "assets";
  std::string out;       // default: the atlas's folder under assets
  std::string config = SKINICONS_DEFAULT_CONFIG;
  std::string iconsDir;  // also write every icon here, to look at
  std::string sheet;     // also write a contact sheet of the icons on store-like cells
  bool check = false;    // build in memory and compare with the files on disk
  std::string cuts;      // instead of the atlas: a sheet of every non-convex fruit cut open
};

struct Skin {
  int id = 0;
  std::string image;  // sprite name the table gives
};

// id selects the template and the cap material; name serves as the cell's label and in messages.
struct Fruit {
  int id = 0;
  std::string name;
};

const char* kUsage =
    "usage: skinicons [--assets DIR] [--out DIR] [--config FILE] [--icons DIR] [--sheet FILE] [--check]\n"
    "       skinicons --cuts FILE [--assets DIR] [--config FILE]\n"
    "  --assets DIR   the assets folder (default: assets)\n"
    "  --out DIR      where <atlas>.png and <atlas>.atlas go (default: the atlas's folder in the assets)\n"
    "  --config FILE  the look of the icons (default: tools/skinicons/icons.json)\n"
    "  --icons DIR    also write each trimmed icon as DIR/skin_<id>.png\n"
    "  --sheet FILE   also write the icons on store-like cells, to look at\n"
    "  --check        render in memory and fail when the files on disk show something else (beyond render noise)\n"
    "  --cuts FILE    write a sheet of every non-convex fruit cut open as in the game, nothing else\n";

// Returns the exit status 1, so callers can print and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "skinicons: %s\n", message.c_str());
  return 1;
}

bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Captures i by reference, so taking a value also moves the loop past it: with "--out build"
    // at 1 and 2, i becomes 2 here and the loop goes on at 3.
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      target = argv[++i];
      return true;
    };
    if (flag == "--assets") {
      if (!value(o.assets)) return false;
    } else if (flag == "--out") {
      if (!value(o.out)) return false;
    } else if (flag == "--config") {
      if (!value(o.config)) return false;
    } else if (flag == "--icons") {
      if (!value(o.iconsDir)) return false;
    } else if (flag == "--sheet") {
      if (!value(o.sheet)) return false;
    } else if (flag == "--cuts") {
      if (!value(o.cuts)) return false;
    } else if (flag == "--check") {
      o.check = true;
    } else {
      error = "unknown argument " + flag;
      return false;
    }
  }
  return true;
}

// Appends in table order, which main relies on to match skins with their measured extents by
// index. On failure the list may be partly filled, and main then stops.
bool ReadSkins(std::vector<Skin>& skins, std::string& error) {
  auto text = engine::Resources::LoadText(kSkinTable, &error);
  if (!text) return false;
  const nlohmann::json j = engine::JsonText::Parse(text->text);
  if (j.is_discarded() || !j.is_array() || j.empty()) {
    error = std::string(kSkinTable) + ": not a list of skins";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& s = j[i];
    // The order of the tests matters. j is const, so reading a missing key with [] is not allowed,
    // and get<int> on a text would throw; each contains and type test shields the reads after it.
    if (!s.is_object() || !s.contains("id") || !s["id"].is_number_integer() || s["id"].get<int>() < 1 ||
        !s.contains("image") || !s["image"].is_string() || s["image"].get<std::string>().empty()) {
      error = std::string(kSkinTable) + ": record " + std::to_string(i) + " needs a positive id and an image name";
      return false;
    }
    skins.push_back({s["id"].get<int>(), s["image"].get<std::string>()});
  }
  return true;
}

// The fruits the manifest marks as not convex: their cut faces can have several loops or dents.
bool ReadNonConvexFruits(std::vector<Fruit>& fruits, std::string& error) {
  auto text = engine::Resources::LoadText(kFruitManifest, &error);
  if (!text) return false;
  const nlohmann::json j = engine::JsonText::Parse(text->text);
  if (j.is_discarded() || !j.is_object() || !j.contains("skins") || !j["skins"].is_array()) {
    error = std::string(kFruitManifest) + ": no list of skins";
    return false;
  }
  // Records are checked whether convex or not, so a malformed entry for a convex fruit also stops
  // the run.
  for (size_t i = 0; i < j["skins"].size(); ++i) {
    const nlohmann::json& s = j["skins"][i];
    if (!s.is_object() || !s.contains("id") || !s["id"].is_number_integer() || !s.contains("name") ||
        !s["name"].is_string() || !s.contains("convex") || !s["convex"].is_boolean()) {
      error = std::string(kFruitManifest) + ": skin " + std::to_string(i) + " needs an id, a name and convex";
      return false;
    }
    if (!s["convex"].get<bool>()) fruits.push_back({s["id"].get<int>(), s["name"].get<std::string>()});
  }
  // An empty selection counts as an error, so no sheet without cells is written.
  if (fruits.empty()) {
    error = std::string(kFruitManifest) + ": no skin is marked non-convex";
    return false;
  }
  return true;
}

// Takes config by value because it replaces the frame size. Each fruit is cut, checked, cropped
// and kept as a labelled cell, and the sheet is put together after the last one.
int RenderCuts(const Options& o, skinicons::IconConfig config) {
  config.iconSize = kCutCell;
  config.supersample = kCutSupersample;
  std::string error;
  std::unique_ptr<skinicons::IconStudio> studio = skinicons::IconStudio::Open(o.assets, config, error);
  if (!studio) {
    // Fail is called for its message; its status of 1 is dropped in favour of kNoRenderer.
    Fail("cannot render: " + error);
    return kNoRenderer;
  }
  std::vector<Fruit> fruits;
  if (!ReadNonConvexFruits(fruits, error)) return Fail(error);
  const skinicons::CutView view;
  // With a fitMargin of 12 this is 360 - 24 = 336. Parse checked the margin against the file's own
  // iconSize, but its ceiling of 64 still leaves 360 - 128 = 232 here.
  const auto pixels = static_cast<float>(config.iconSize - 2 * config.fitMargin);
  std::vector<skinicons::LabelledPicture> cells;
  std::string uncapped;  // fruits whose cut left chains open: drawn, then reported
  for (const Fruit& f : fruits) {
    const std::string id = std::to_string(f.id);
    skinicons::LabelledPicture cell;
    engine::SliceStats stats;
    if (!studio->RenderCut(kSkinTemplates + id, kCapMaterials + id, view, pixels, cell.image, stats, error)) {
      return Fail("skin " + id + " (" + f.name + "): " + error);
    }
    const skinicons::PixelRect content = skinicons::AlphaBounds(cell.image, 0);
    // Settled before the edge test, since an empty rectangle has no meaningful position.
    if (content.w == 0) return Fail("skin " + id + " (" + f.name + "): the render shows nothing");
    // Content in the outermost row or column may have been cut off by the frame, so it is treated
    // as a failure rather than drawn.
    if (content.x == 0 || content.y == 0 || content.x + content.w == cell.image.width ||
        content.y + content.h == cell.image.height) {
      return Fail("skin " + id + " (" + f.name + "): the pieces touch the edge of the frame");
    }
    // Square frames of a wide subject: keep the cells as tall as the fruits, not as the frame.
    skinicons::PixelRect trim{0, std::max(content.y - config.fitMargin, 0), cell.image.width, 0};
    // Uses trim.y, so it has to follow it. Content from y 100 with height 150 and a margin of 12
    // gives trim.y = 88 and a height of 262 - 88 = 174; the width stays that of the frame.
    trim.h = std::min(content.y + content.h + config.fitMargin, cell.image.height) - trim.y;
    cell.image = skinicons::Crop(cell.image, trim);
    cell.label = f.name;
    std::printf("skin_%-3s %-12s cap: %d loops, %d holes, %d open chains, %d dropped holes, %d triangles\n",
                id.c_str(), f.name.c_str(), stats.capLoops, stats.capHoles, stats.openChains, stats.droppedHoles,
                stats.capTriangles);
    // The separator goes before each name but the first, giving "A, B".
    if (stats.openChains > 0) uncapped += (uncapped.empty() ? "" : ", ") + f.name;
    cells.push_back(std::move(cell));
  }
  // The cells own their pixels, so the window and the engine can go before the sheet is composed.
  studio.reset();
  const skinicons::IconImage sheet = skinicons::LabelledSheet(cells, kCutColumns);
  const fs::path parent = fs::path(o.cuts).parent_path();
  // A bare file name has an empty parent path, which names no folder to create.
  if (!parent.empty()) fs::create_directories(parent);
  if (!skinicons::PngEncoder::Write(o.cuts, sheet, error)) return Fail(error);
  std::printf("wrote %s (%dx%d): %zu cut fruits\n", o.cuts.c_str(), sheet.width, sheet.height, cells.size());
  // Tested after the write, so the sheet is there to look at even though the exit status is 1.
  if (!uncapped.empty()) {
    return Fail("the cut left part of the cut face open (the mesh is not closed there): " + uncapped);
  }
  return 0;
}

}  // namespace

// Works in two passes over the skins: Measure finds the largest extent, then Render draws each at
// a size relative to it. The results are packed and either written or, with --check, compared with
// the files on disk. stdout's buffering is set first because setvbuf must precede other use of the
// stream.
int main(int argc, char** argv) {
  // Progress lines and errors in the order they happen, also when piped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "skinicons: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  skinicons::IconConfig config;
  if (!skinicons::IconConfig::Load(o.config, config, error)) return Fail(error);
  // Branches off before the studio is opened, since a process may have one and RenderCuts opens
  // its own with other sizes.
  if (!o.cuts.empty()) return RenderCuts(o, config);

  // Comes before ReadSkins, which loads the table through engine::Resources without naming a
  // folder; o.assets is handed to the engine here.
  std::unique_ptr<skinicons::IconStudio> studio = skinicons::IconStudio::Open(o.assets, config, error);
  if (!studio) {
    Fail("cannot render: " + error);
    return kNoRenderer;
  }
  std::vector<Skin> skins;
  if (!ReadSkins(skins, error)) return Fail(error);

  // One scale for all, from the largest fruit, softened by sizeExponent so that small fruits
  // still fill their cells while a melon still reads bigger than a lime.
  std::vector<float> extents;
  float largest = 0;
  for (const Skin& s : skins) {
    float e = 0;
    // Measured in the same pose that Render uses below, as the outline's size depends on how the
    // fruit is turned.
    if (!studio->Measure(kSkinTemplates + std::to_string(s.id), config.PoseOf(s.id), e, error)) {
      return Fail("skin " + std::to_string(s.id) + ": " + error);
    }
    extents.push_back(e);
    largest = std::max(largest, e);
  }
  // The room between the margins: 256 - 2 * 12 = 232 pixels with the defaults.
  const auto span = static_cast<float>(config.iconSize - 2 * config.fitMargin);

  std::vector<skinicons::AtlasIcon> icons;
  for (size_t i = 0; i < skins.size(); ++i) {
    const Skin& s = skins[i];
    const std::string name = "skin_" + std::to_string(s.id);
    // The ratio is at most 1, so pixels does not exceed span. For a fruit half as large as the
    // largest and a span of 232, an exponent of 0.5 gives about 164 pixels, 1 gives 116 and 0
    // gives the full 232.
    const float pixels = span * std::pow(extents[i] / largest, config.sizeExponent);
    skinicons::IconImage full;
    if (!studio->Render(kSkinTemplates + std::to_string(s.id), config.PoseOf(s.id), pixels, full, error)) {
      return Fail(name + ": " + error);
    }
    const skinicons::PixelRect content = skinicons::AlphaBounds(full, 0);
    // Threshold 0 above counts even the faintest pixel, so w is 0 just when the picture is fully
    // transparent.
    if (content.w == 0) return Fail(name + ": the render shows nothing");
    if (content.x == 0 || content.y == 0 || content.x + content.w == full.width || content.y + content.h == full.height) {
      return Fail(name + ": the fruit touches the edge of its " + std::to_string(config.iconSize) + " px canvas");
    }
    // The corner is clamped to the canvas and set first, because width and height are taken from
    // it. Content at (40, 50) of 170 x 150 with a margin of 4 becomes (36, 46) and 178 x 158.
    skinicons::PixelRect trim{std::max(content.x - config.trimMargin, 0), std::max(content.y - config.trimMargin, 0), 0, 0};
    trim.w = std::min(content.x + content.w + config.trimMargin, full.width) - trim.x;
    trim.h = std::min(content.y + content.h + config.trimMargin, full.height) - trim.y;
    skinicons::AtlasIcon icon;
    icon.names.push_back(name);
    // The icon can be found by id or by the table's name; when both are the same it is listed
    // once.
    if (s.image != name) icon.names.push_back(s.image);
    icon.image = skinicons::Crop(full, trim);
    // Done before the icon is written, packed or compared, so all of these see the same pixels. It
    // fills two rings of transparent pixels around the visible ones, as far as the crop reaches.
    skinicons::BleedColours(icon.image, 2);
    std::printf("%-8s %3dx%-3d  %5.1f px  (%s)\n", name.c_str(), icon.image.width, icon.image.height, pixels,
                s.image.c_str());
    if (!o.iconsDir.empty()) {
      fs::create_directories(o.iconsDir);
      if (!skinicons::PngEncoder::Write((fs::path(o.iconsDir) / (name + ".png")).string(), icon.image, error)) {
        return Fail(error);
      }
    }
    // Moves the picture away, so it has to stay after the last use of icon in the loop.
    icons.push_back(std::move(icon));
  }
  studio.reset();

  skinicons::SkinAtlas atlas;
  if (!skinicons::SkinAtlas::Build(icons, config.atlas, atlas, error)) return Fail(error);
  const fs::path atlasFile = fs::path(config.atlas);
  // With the defaults, "Pomelix/SkinsUI" leads to assets/Pomelix/SkinsUI.png and SkinsUI.atlas.
  // Given --out, the folder part of the atlas path is dropped and the file name kept.
  const fs::path outDir = o.out.empty() ? fs::path(o.assets) / atlasFile.parent_path() : fs::path(o.out);
  const std::string base = atlasFile.filename().string();
  const fs::path png = outDir / (base + ".png"), table = outDir / (base + ".atlas");
  // Also runs with --check and before the comparison, so a failed check still leaves a sheet to
  // look at.
  if (!o.sheet.empty()) {
    const skinicons::IconImage sheet = skinicons::ContactSheet(icons, config.iconSize);
    if (!skinicons::PngEncoder::Write(o.sheet, sheet, error)) return Fail(error);
  }

  if (o.check) {
    std::vector<skinicons::FreshIcon> fresh;
    // Holds pointers into icons, which must therefore not grow or move until the comparison is
    // done.
    for (const skinicons::AtlasIcon& icon : icons) fresh.push_back({icon.names, &icon.image});
    const skinicons::IconTolerance tolerance;
    const skinicons::AtlasVerdict verdict =
        skinicons::CompareWithAtlas(png.string(), table.string(), config.atlas, fresh, tolerance);
    if (!verdict.largest.empty()) std::printf("largest difference: %s\n", verdict.largest.c_str());
    // The atlas on disk is left alone in either case; each problem goes to stderr and the exit
    // status becomes 1.
    if (!verdict.upToDate) {
      for (const std::string& problem : verdict.problems) std::fprintf(stderr, "skinicons: changed: %s\n", problem.c_str());
      return Fail(png.string() + " and " + table.string() + " are not what a fresh render shows; run skinicons and commit");
    }
    std::printf("%s and %s are up to date within render noise (%zu icons)\n", png.c_str(), table.c_str(), icons.size());
    return 0;
  }
  fs::create_directories(outDir);
  // Takes the icons again along with the layout, so they have to be kept until here.
  if (!atlas.Write(png.string(), table.string(), icons, error)) return Fail(error);
  std::printf("wrote %s (%dx%d) and %s: %zu icons\n", png.c_str(), atlas.image().width, atlas.image().height,
              table.c_str(), icons.size());
  return 0;
}
