/*
 * Packs skin icons into one picture with a table of named frames, writes both to disk, and checks
 * such files against the icons. Build lays out padded cells, copies the pixels in, and keeps the
 * image, its PNG bytes and the table text in the object. Write saves those bytes and hands the
 * paths to Verify, which decodes the files afresh and relies on nothing held in memory. Build must
 * therefore succeed before Write, and both need the same icons.
 */
#include "tools/skinicons/SkinAtlas.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/render/PngFile.h"
#include "engine/resources/Resources.h"
#include "tools/skinicons/AtlasPacker.h"
#include "tools/skinicons/PngEncoder.h"

namespace skinicons {

bool SkinAtlas::Build(const std::vector<AtlasIcon>& icons, const std::string& texture, SkinAtlas& out,
                      std::string& error) {
  std::vector<PackItem> items;
  std::set<std::string> names;
  for (const AtlasIcon& icon : icons) {
    if (icon.names.empty() || icon.image.width <= 0 || icon.image.height <= 0) {
      error = "an icon without a name or pixels";
      return false;
    }
    for (const std::string& n : icon.names) {
      // Names must be unique across all icons, not just within one: the first name is the key to
      // the packed cell, and every name is a key in the frame table.
      if (!names.insert(n).second) {
        error = "frame name " + n + " is used twice";
        return false;
      }
    }
    // The cell holds the icon plus its border on both sides, so a 64x64 icon asks for 68x68.
    items.push_back({icon.names[0], icon.image.width + 2 * kPadding, icon.image.height + 2 * kPadding});
  }
  PackResult packed;
  if (!AtlasPacker::PackSmallest(items, kMaxSize, packed, error)) return false;
  // Until here a failure leaves out untouched; from here on it is being overwritten.
  out.image_ = IconImage::Blank(packed.width, packed.height);
  std::map<std::string, nlohmann::json> frames;
  for (const AtlasIcon& icon : icons) {
    const auto [cx, cy] = packed.at.at(icon.names[0]);
    // Frames point at the icon inside its border: a cell at (68, 0) gives a frame at (70, 2).
    const int x = cx + kPadding, y = cy + kPadding;
    BlitExtruded(out.image_, icon.image, x, y, kPadding);
    // Further names of an icon share its rectangle, so they cost no pixels.
    for (const std::string& n : icon.names) {
      frames[n] = {{"x", x}, {"y", y}, {"w", icon.image.width}, {"h", icon.image.height}};
    }
  }
  std::string t = "{\n  \"texture\": " + nlohmann::json(texture).dump() + ",\n  \"size\": [" +
                  std::to_string(packed.width) + ", " + std::to_string(packed.height) + "],\n  \"frames\": {\n";
  // Counts the frames written, so that the last one gets no trailing comma.
  size_t i = 0;
  for (const auto& [name, f] : frames) {
    // The UI atlases' layout: "name": {"x": .., "y": .., "w": .., "h": ..}, one a line.
    t += "    " + nlohmann::json(name).dump() + ": {\"x\": " + std::to_string(f["x"].get<int>()) +
         ", \"y\": " + std::to_string(f["y"].get<int>()) + ", \"w\": " + std::to_string(f["w"].get<int>()) +
         ", \"h\": " + std::to_string(f["h"].get<int>()) + "}" + (++i < frames.size() ? "," : "") + "\n";
  }
  t += "  }\n}\n";
  out.table_ = std::move(t);
  out.png_ = PngEncoder::Encode(out.image_);
  if (out.png_.empty()) {
    error = "the atlas image could not be compressed";
    return false;
  }
  return true;
}

bool SkinAtlas::Write(const std::string& pngPath, const std::string& atlasPath, const std::vector<AtlasIcon>& icons,
                      std::string& error) const {
  for (const auto& [path, bytes] : {std::pair{pngPath, std::string(png_.begin(), png_.end())}, std::pair{atlasPath, table_}}) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so the check below also catches a write that fails late.
    out.close();
    if (!out) {
      error = path + ": cannot write it";
      return false;
    }
  }
  // The texture name is kept only inside the table text; parse throws if that is empty, as it is
  // before Build.
  const nlohmann::json j = nlohmann::json::parse(table_);
  return Verify(pngPath, atlasPath, j["texture"].get<std::string>(), icons, error);
}

bool SkinAtlas::Verify(const std::string& pngPath, const std::string& atlasPath, const std::string& texture,
                       const std::vector<AtlasIcon>& icons, std::string& error) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!engine::PngFile::Read(pngPath, w, h, rgba, error)) return false;
  std::string text;
  if (!engine::ReadFileText(atlasPath, text, error)) return false;
  const nlohmann::json j = engine::JsonText::Parse(text);
  auto fail = [&](const std::string& what) {
    error = atlasPath + ": " + what;
    return false;
  };
  if (j.is_discarded() || !j.is_object() || !j.contains("frames") || !j["frames"].is_object()) {
    return fail("not a frame table");
  }
  if (j.value("texture", std::string()) != texture) return fail("texture is not " + texture);
  // A missing size becomes null, which never equals the array.
  if (j.value("size", nlohmann::json()) != nlohmann::json::array({w, h})) {
    return fail("size does not match the image (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  }
  const nlohmann::json& frames = j["frames"];
  size_t expected = 0;
  IconImage atlas{w, h, std::move(rgba)};
  for (const AtlasIcon& icon : icons) {
    for (const std::string& name : icon.names) {
      ++expected;
      if (!frames.contains(name)) return fail("frame " + name + " is missing");
      const nlohmann::json& f = frames[name];
      // A missing coordinate becomes -1 and is refused below.
      const int fx = f.value("x", -1), fy = f.value("y", -1), fw = f.value("w", -1), fh = f.value("h", -1);
      if (fw != icon.image.width || fh != icon.image.height) return fail("frame " + name + " has the wrong size");
      // This must precede the pixel comparison, which would otherwise read outside the atlas.
      if (fx < 0 || fy < 0 || fx + fw > w || fy + fh > h) return fail("frame " + name + " lies outside the image");
      for (int y = 0; y < fh; ++y) {
        if (!std::equal(icon.image.At(0, y), icon.image.At(0, y) + static_cast<size_t>(fw) * 4, atlas.At(fx, fy + y))) {
          return fail("the pixels of frame " + name + " are not its icon's");
        }
      }
    }
  }
  // Every expected name was found above, so with unique names a differing count means extra
  // frames.
  if (frames.size() != expected) return fail("holds frames that are no icon's");
  return true;
}

}  // namespace skinicons
