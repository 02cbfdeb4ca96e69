// The skin-icon check compares a fresh llvmpipe render with the committed atlas. These cases take
// real committed icons, plant render noise (which must pass) and real changes of a skin (which
// must fail), and run the tool itself against a planted atlas.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/PngFile.h"
#include "tools/skinicons/IconComparison.h"
#include "tools/skinicons/IconImage.h"
#include "tools/skinicons/PngEncoder.h"

namespace fs = std::filesystem;
using skinicons::IconImage;

namespace {

const fs::path kAtlasDir = fs::path(POMELIX_SOURCE_DIR) / "assets" / "Pomelix";

struct Atlas {
  IconImage image;
  nlohmann::json frames;
};

Atlas LoadAtlas() {
  Atlas a;
  std::string error;
  EXPECT_TRUE(engine::PngFile::Read((kAtlasDir / "SkinsUI.png").string(), a.image.width, a.image.height, a.image.rgba, error))
      << error;
  std::ifstream in(kAtlasDir / "SkinsUI.atlas");
  a.frames = nlohmann::json::parse(in)["frames"];
  return a;
}

IconImage Icon(const Atlas& a, const std::string& name) {
  const nlohmann::json& f = a.frames.at(name);
  return skinicons::Crop(a.image, {f["x"].get<int>(), f["y"].get<int>(), f["w"].get<int>(), f["h"].get<int>()});
}

// Visits every pixel with some coverage.
void ForVisible(IconImage& image, const std::function<void(uint8_t*, int, int)>& fn) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y)[3] > 0) fn(image.At(x, y), x, y);
    }
  }
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// --- render noise: what a fresh render on another CPU or under another load may differ by ---

IconImage Jitter(IconImage image) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-2, 2);
  ForVisible(image, [&](uint8_t* p, int, int) {
    for (int c = 0; c < 3; ++c) p[c] = Clamp(p[c] + step(random));
    if (p[3] > 1 && p[3] < 254) p[3] = Clamp(p[3] + step(random) / 2);
  });
  return image;
}

IconImage EdgePixels(IconImage image) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> any(0, 255);
  int left = 24;
  ForVisible(image, [&](uint8_t* p, int x, int y) {
    if (left > 0 && p[3] < 200 && (x + 3 * y) % 17 == 0) {
      for (int c = 0; c < 4; ++c) p[c] = Clamp(any(random));
      --left;
    }
  });
  return image;
}

// A faint pixel appeared left of the fruit: the trimmed frame is a column wider, the fruit a
// column further right in it.
IconImage WiderTrim(const IconImage& image) {
  IconImage out = IconImage::Blank(image.width + 1, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) std::copy_n(image.At(x, y), 4, out.At(x + 1, y));
  }
  return out;
}

// --- real changes of a skin ---

// The skin's colour 7 % darker: a change of its colour in the fruit table.
IconImage Tint(IconImage image) {
  ForVisible(image, [](uint8_t* p, int, int) {
    for (int c = 0; c < 3; ++c) p[c] = Clamp(p[c] * 93 / 100);
  });
  return image;
}

// A part where there was none: a 10 x 10 leaf-green patch on the fruit.
IconImage Patch(IconImage image) {
  const int cx = image.width / 2, cy = image.height / 2;
  for (int y = cy - 5; y < cy + 5; ++y) {
    for (int x = cx - 5; x < cx + 5; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = 40;
      p[1] = 160;
      p[2] = 60;
      p[3] = 255;
    }
  }
  return image;
}

IconImage Mirrored(const IconImage& image) {
  IconImage out = IconImage::Blank(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) std::copy_n(image.At(x, y), 4, out.At(image.width - 1 - x, y));
  }
  return out;
}

// The fruit drawn 4 % larger (nearest neighbour).
IconImage Larger(const IconImage& image) {
  const int w = image.width * 104 / 100, h = image.height * 104 / 100;
  IconImage out = IconImage::Blank(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) std::copy_n(image.At(x * image.width / w, y * image.height / h), 4, out.At(x, y));
  }
  return out;
}

TEST(SkinIconComparison, RenderNoisePassesAndRealChangesFail) {
  const Atlas atlas = LoadAtlas();
  const skinicons::IconTolerance tolerance;
  struct Case {
    const char* skin;
    std::function<IconImage(const IconImage&)> fresh;
    bool change;
    const char* why;
  };
  const Case cases[] = {
      {"skin_1", [](const IconImage& i) { return i; }, false, "the same render"},
      {"skin_1", Jitter, false, "every colour 2 levels off: the JIT rounds otherwise on another CPU"},
      {"skin_10", Jitter, false, "the same on the long thin banana"},
      {"skin_5", EdgePixels, false, "a few edge pixels rasterised otherwise"},
      {"skin_1", WiderTrim, false, "a faint edge pixel came and moved the trimmed frame by a column"},
      {"skin_1", Tint, true, "the skin's colour changed a little"},
      {"skin_13", Tint, true, "the same on a large plain fruit"},
      {"skin_1", Patch, true, "a part appeared on the fruit"},
      {"skin_1", Mirrored, true, "the fruit was turned"},
      {"skin_8", Larger, true, "the fruit grew"},
      {"skin_2", [&](const IconImage&) { return Icon(atlas, "skin_1"); }, true, "another skin's icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + ": " + c.why);
    const IconImage committed = Icon(atlas, c.skin);
    const IconImage fresh = c.fresh(committed);
    const skinicons::IconDifference d = skinicons::CompareIcons(fresh, committed, tolerance);
    EXPECT_EQ(d.IsChange(tolerance), c.change)
        << d.Describe(c.skin, fresh.width, fresh.height, committed.width, committed.height, tolerance);
  }
}

TEST(SkinIconComparison, TheLineNamesTheLargestDifferenceWithBothPixels) {
  const Atlas atlas = LoadAtlas();
  const IconImage committed = Icon(atlas, "skin_1");
  IconImage fresh = committed;
  // One opaque pixel made black: the largest difference is there.
  int px = -1, py = -1;
  ForVisible(fresh, [&](uint8_t* p, int x, int y) {
    if (px < 0 && p[3] == 255 && p[0] > 100) {
      px = x;
      py = y;
      p[0] = p[1] = p[2] = 0;
    }
  });
  ASSERT_GE(px, 0);
  const skinicons::IconTolerance tolerance;
  const skinicons::IconDifference d = skinicons::CompareIcons(fresh, committed, tolerance);
  EXPECT_FALSE(d.IsChange(tolerance)) << "one pixel is noise";
  EXPECT_EQ(d.worstX, px);
  EXPECT_EQ(d.worstY, py);
  const std::string line = d.Describe("skin_1", fresh.width, fresh.height, committed.width, committed.height, tolerance);
  const std::string at = "at (" + std::to_string(px) + ", " + std::to_string(py) + "), fresh rgba(0, 0, 0, 255)";
  EXPECT_NE(line.find(at), std::string::npos) << line;
  EXPECT_NE(line.find("1 of "), std::string::npos) << line;
}

#ifdef SKINICONS_BIN
// The tool's own --check against a copy of the committed atlas: noise planted over every icon
// passes, a tinted icon fails and the output says which and by how much.
TEST(SkinIconComparison, TheToolsCheckPassesNoiseAndNamesARealChange) {
  const fs::path dir = fs::temp_directory_path() / ("pomelix_skinicons_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Atlas atlas = LoadAtlas();
  struct Case {
    const char* why;
    std::function<IconImage(const IconImage&)> plant;  // applied to skin_4's frame of the atlas
    bool passes;
    const char* says;
  };
  const Case cases[] = {
      {"noise on every icon", Jitter, true, "up to date within render noise"},
      {"a skin recoloured without a new render", Tint, false, "changed: skin_4: largest difference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    IconImage planted = atlas.image;
    if (std::string(c.why).find("every") != std::string::npos) {
      planted = Jitter(planted);
    } else {
      const nlohmann::json& f = atlas.frames.at("skin_4");
      const IconImage icon = c.plant(Icon(atlas, "skin_4"));
      for (int y = 0; y < icon.height; ++y) {
        std::copy_n(icon.At(0, y), icon.width * 4, planted.At(f["x"].get<int>(), f["y"].get<int>() + y));
      }
    }
    std::string error;
    ASSERT_TRUE(skinicons::PngEncoder::Write((dir / "SkinsUI.png").string(), planted, error)) << error;
    fs::copy_file(kAtlasDir / "SkinsUI.atlas", dir / "SkinsUI.atlas", fs::copy_options::overwrite_existing);
    const fs::path log = dir / "log.txt";
    const std::string command = std::string("'") + SKINICONS_BIN + "' --check --assets '" + POMELIX_SOURCE_DIR +
                                "/assets' --out '" + dir.string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no GL context here: " << text.str();
    EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, c.passes) << text.str();
    EXPECT_NE(text.str().find(c.says), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("largest difference: "), std::string::npos) << text.str();
  }
  fs::remove_all(dir);
}
#endif

}  // namespace
