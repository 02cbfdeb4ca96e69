// skinicons: renders every skin of the skin table from its own template with the game's renderer
// and packs the icons into the atlas the store and the reward dialogs read (docs/content-tools.md).
//
//   skinicons [--assets DIR] [--out DIR] [--config FILE] [--icons DIR] [--sheet FILE] [--check]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tools/skinicons/ContactSheet.h"
#include "tools/skinicons/IconConfig.h"
#include "tools/skinicons/IconStudio.h"
#include "tools/skinicons/PngEncoder.h"
#include "tools/skinicons/SkinAtlas.h"

#ifndef SKINICONS_DEFAULT_CONFIG
#define SKINICONS_DEFAULT_CONFIG "tools/skinicons/icons.json"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kNoRenderer = 77;  // exit status when no GL context can be made (a test runner's "skipped")
constexpr const char* kSkinTable = "Pomelix/Config/SkinConfigs";
constexpr const char* kSkinTemplates = "Pomelix/3DModels/skin_";

struct Options {
  std::string assets = "assets";
  std::string out;       // default: the atlas's folder under assets
  std::string config = SKINICONS_DEFAULT_CONFIG;
  std::string iconsDir;  // also write every icon here, to look at
  std::string sheet;     // also write a contact sheet of the icons on store-like cells
  bool check = false;    // build in memory and compare with the files on disk
};

struct Skin {
  int id = 0;
  std::string image;  // sprite name the table gives
};

const char* kUsage =
    "usage: skinicons [--assets DIR] [--out DIR] [--config FILE] [--icons DIR] [--sheet FILE] [--check]\n"
    "  --assets DIR   the assets folder (default: assets)\n"
    "  --out DIR      where <atlas>.png and <atlas>.atlas go (default: the atlas's folder in the assets)\n"
    "  --config FILE  the look of the icons (default: tools/skinicons/icons.json)\n"
    "  --icons DIR    also write each trimmed icon as DIR/skin_<id>.png\n"
    "  --sheet FILE   also write the icons on store-like cells, to look at\n"
    "  --check        render in memory and fail when the files on disk differ\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "skinicons: %s\n", message.c_str());
  return 1;
}

bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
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
    } else if (flag == "--check") {
      o.check = true;
    } else {
      error = "unknown argument " + flag;
      return false;
    }
  }
  return true;
}

bool ReadSkins(std::vector<Skin>& skins, std::string& error) {
  auto text = engine::Resources::LoadText(kSkinTable, &error);
  if (!text) return false;
  const nlohmann::json j = nlohmann::json::parse(text->text, nullptr, false);
  if (j.is_discarded() || !j.is_array() || j.empty()) {
    error = std::string(kSkinTable) + ": not a list of skins";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& s = j[i];
    if (!s.is_object() || !s.contains("id") || !s["id"].is_number_integer() || s["id"].get<int>() < 1 ||
        !s.contains("image") || !s["image"].is_string() || s["image"].get<std::string>().empty()) {
      error = std::string(kSkinTable) + ": record " + std::to_string(i) + " needs a positive id and an image name";
      return false;
    }
    skins.push_back({s["id"].get<int>(), s["image"].get<std::string>()});
  }
  return true;
}

}  // namespace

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
    if (!studio->Measure(kSkinTemplates + std::to_string(s.id), config.PoseOf(s.id), e, error)) {
      return Fail("skin " + std::to_string(s.id) + ": " + error);
    }
    extents.push_back(e);
    largest = std::max(largest, e);
  }
  const auto span = static_cast<float>(config.iconSize - 2 * config.fitMargin);

  std::vector<skinicons::AtlasIcon> icons;
  for (size_t i = 0; i < skins.size(); ++i) {
    const Skin& s = skins[i];
    const std::string name = "skin_" + std::to_string(s.id);
    const float pixels = span * std::pow(extents[i] / largest, config.sizeExponent);
    skinicons::IconImage full;
    if (!studio->Render(kSkinTemplates + std::to_string(s.id), config.PoseOf(s.id), pixels, full, error)) {
      return Fail(name + ": " + error);
    }
    const skinicons::PixelRect content = skinicons::AlphaBounds(full, 0);
    if (content.w == 0) return Fail(name + ": the render shows nothing");
    if (content.x == 0 || content.y == 0 || content.x + content.w == full.width || content.y + content.h == full.height) {
      return Fail(name + ": the fruit touches the edge of its " + std::to_string(config.iconSize) + " px canvas");
    }
    skinicons::PixelRect trim{std::max(content.x - config.trimMargin, 0), std::max(content.y - config.trimMargin, 0), 0, 0};
    trim.w = std::min(content.x + content.w + config.trimMargin, full.width) - trim.x;
    trim.h = std::min(content.y + content.h + config.trimMargin, full.height) - trim.y;
    skinicons::AtlasIcon icon;
    icon.names.push_back(name);
    if (s.image != name) icon.names.push_back(s.image);
    icon.image = skinicons::Crop(full, trim);
    skinicons::BleedColours(icon.image, 2);
    std::printf("%-8s %3dx%-3d  %5.1f px  (%s)\n", name.c_str(), icon.image.width, icon.image.height, pixels,
                s.image.c_str());
    if (!o.iconsDir.empty()) {
      fs::create_directories(o.iconsDir);
      if (!skinicons::PngEncoder::Write((fs::path(o.iconsDir) / (name + ".png")).string(), icon.image, error)) {
        return Fail(error);
      }
    }
    icons.push_back(std::move(icon));
  }
  studio.reset();

  skinicons::SkinAtlas atlas;
  if (!skinicons::SkinAtlas::Build(icons, config.atlas, atlas, error)) return Fail(error);
  const fs::path atlasFile = fs::path(config.atlas);
  const fs::path outDir = o.out.empty() ? fs::path(o.assets) / atlasFile.parent_path() : fs::path(o.out);
  const std::string base = atlasFile.filename().string();
  const fs::path png = outDir / (base + ".png"), table = outDir / (base + ".atlas");
  if (!o.sheet.empty()) {
    const skinicons::IconImage sheet = skinicons::ContactSheet(icons, config.iconSize);
    if (!skinicons::PngEncoder::Write(o.sheet, sheet, error)) return Fail(error);
  }

  if (o.check) {
    if (!atlas.SameAsFiles(png.string(), table.string())) {
      return Fail(png.string() + " or " + table.string() + " differ from a fresh render; run skinicons and commit");
    }
    std::printf("%s and %s are up to date (%dx%d, %zu icons)\n", png.c_str(), table.c_str(), atlas.image().width,
                atlas.image().height, icons.size());
    return 0;
  }
  fs::create_directories(outDir);
  if (!atlas.Write(png.string(), table.string(), icons, error)) return Fail(error);
  std::printf("wrote %s (%dx%d) and %s: %zu icons\n", png.c_str(), atlas.image().width, atlas.image().height,
              table.c_str(), icons.size());
  return 0;
}
