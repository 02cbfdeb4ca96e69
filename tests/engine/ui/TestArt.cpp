/*
 * Draws UI draw lists on the CPU and paints the small sprite atlas they use, so that pixels can be
 * checked without a graphics device. Rasterise blends each triangle into a float framebuffer,
 * taking texture colour through Sample, and converts the result to bytes once at the end. The
 * image it returns can be read with At or saved with WritePng. Geometry has y pointing up while
 * images store the top row first, so both Rasterise and At flip the row, and a change to one needs
 * the same change in the other.
 */
#include "tests/engine/ui/TestArt.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace uitest {

// The index is used unchecked, so x must lie in 0..width-1 and yFromBottom in 0..height-1. In a
// 720 x 1280 image, At(5, 5) reads stored row 1280 - 1 - 5 = 1274.
glm::vec4 Pixels::At(int x, int yFromBottom) const {
  const int y = height - 1 - yFromBottom;
  const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

namespace {

glm::vec4 Sample(const Texture* t, glm::vec2 uv) {
  // White is neutral in the multiplication in Rasterise, so untextured geometry keeps its plain
  // vertex colour.
  if (!t || t->width() == 0) return glm::vec4(1.0f);
  // Bilinear with clamping, as the renderer's filtered textures.
  const float fx = std::clamp(uv.x, 0.0f, 1.0f) * float(t->width()) - 0.5f;
  const float fy = std::clamp(uv.y, 0.0f, 1.0f) * float(t->height()) - 0.5f;
  // Texel centres lie at half coordinates, hence the 0.5 taken off above. With a width of 8, u =
  // 0.5 gives fx = 3.5, an even mix of texels 3 and 4. At u = 0, fx is -0.5 and x0 is -1, which
  // texel() clamps back to the edge.
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float ax = fx - float(x0), ay = fy - float(y0);
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, t->width() - 1);
    y = std::clamp(y, 0, t->height() - 1);
    const uint8_t* p = &t->pixels()[(size_t(y) * size_t(t->width()) + size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  };
  return glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), ax), glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax), ay);
}

}  // namespace

Pixels Rasterise(const DrawList2D& list, int width, int height, glm::vec4 background) {
  std::vector<glm::vec4> fb(size_t(width) * size_t(height), background);
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (const DrawCommand2D& cmd : list.commands()) {
    // Leftover indices that do not make a whole triangle are ignored: a count of 7 draws two
    // triangles.
    for (uint32_t i = cmd.firstIndex; i + 3 <= cmd.firstIndex + cmd.indexCount; i += 3) {
      const Vertex2D& a = v[idx[i]];
      const Vertex2D& b = v[idx[i + 1]];
      const Vertex2D& c = v[idx[i + 2]];
      const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                         (c.position.x - a.position.x) * (b.position.y - a.position.y);
      // The weights below are divided by this area, so degenerate triangles must be dropped first.
      // Its sign follows the winding and cancels in that division, so both windings are drawn.
      if (std::abs(area) < 1e-8f) continue;
      glm::vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
      glm::vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
      // A negative clip width means that the command is not clipped.
      if (cmd.clip.z >= 0) {
        lo = glm::max(lo, glm::vec2(cmd.clip.x, cmd.clip.y));
        hi = glm::min(hi, glm::vec2(cmd.clip.x + cmd.clip.z, cmd.clip.y + cmd.clip.w));
      }
      const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(width - 1, int(std::ceil(hi.x)));
      const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(height - 1, int(std::ceil(hi.y)));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);  // pixel centre, y up
          // The pixel range was rounded outwards, so it can include pixels whose centre is outside
          // the clip rectangle; they are rejected here.
          if (cmd.clip.z >= 0 && (p.x < cmd.clip.x || p.x > cmd.clip.x + cmd.clip.z || p.y < cmd.clip.y ||
                                  p.y > cmd.clip.y + cmd.clip.w)) {
            continue;
          }
          const float w0 = ((b.position.x - p.x) * (c.position.y - p.y) - (c.position.x - p.x) * (b.position.y - p.y)) / area;
          const float w1 = ((c.position.x - p.x) * (a.position.y - p.y) - (a.position.x - p.x) * (c.position.y - p.y)) / area;
          const float w2 = 1.0f - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          const glm::vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
          const glm::vec4 col = (a.color * w0 + b.color * w1 + c.color * w2) * Sample(cmd.texture.get(), uv);
          glm::vec4& d = fb[size_t(height - 1 - y) * size_t(width) + size_t(x)];
          // Colour is weighted by its own alpha here, not beforehand. White at alpha 0.25 over
          // opaque black gives grey 0.25 and alpha 0.25 + 1 * 0.75 = 1.
          d = glm::vec4(glm::vec3(col) * col.a + glm::vec3(d) * (1.0f - col.a), col.a + d.a * (1.0f - col.a));
        }
      }
    }
  }
  Pixels out{width, height, std::vector<uint8_t>(fb.size() * 4)};
  for (size_t i = 0; i < fb.size(); ++i) {
    for (int k = 0; k < 4; ++k) out.rgba[i * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(fb[i][k], 0.0f, 1.0f) * 255.0f));
  }
  return out;
}

bool WritePng(const std::filesystem::path& file, const Pixels& image) {
  std::string error;
  if (PngFile::Write(file.string(), image.width, image.height, image.rgba, error)) return true;
  Log::Error(error);
  return false;
}

void WriteTestAtlas(const std::filesystem::path& dir) {
  // Sprites 2 pixels apart with their edges extruded into the gap, so filtering never samples a neighbour.
  constexpr int kW = 160, kH = 64;
  std::vector<uint8_t> px(size_t(kW) * kH * 4, 0);
  // Covers one pixel more than the sprite on each side, cut off at the atlas edge, and clamps the
  // coordinates given to colourAt so the extra pixels repeat the border. "white" fills columns 0
  // to 8 and "panel" starts at column 9, which closes the gap between them.
  auto paint = [&](int x0, int y0, int w, int h, auto colourAt) {
    for (int y = std::max(0, y0 - 1); y <= std::min(kH - 1, y0 + h); ++y) {
      for (int x = std::max(0, x0 - 1); x <= std::min(kW - 1, x0 + w); ++x) {
        const glm::vec4 c = colourAt(std::clamp(x - x0, 0, w - 1), std::clamp(y - y0, 0, h - 1));
        uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(c[k] * 255.0f));
      }
    }
  };
  paint(0, 0, 8, 8, [](int, int) { return glm::vec4(1); });
  paint(10, 0, 32, 32, [](int x, int y) {
    const bool frame = x < 8 || x >= 28 || y < 2 || y >= 26;  // left 8, right 4, top 2, bottom 6
    return frame ? glm::vec4(0.2f, 0.3f, 0.8f, 1) : glm::vec4(0.9f, 0.9f, 1.0f, 1);
  });
  paint(44, 0, 40, 20, [](int x, int) { return x < 20 ? glm::vec4(1, 0.2f, 0.2f, 1) : glm::vec4(0.2f, 1, 0.2f, 1); });
  paint(86, 0, 64, 64, [](int x, int y) {
    const float d = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - glm::vec2(32));
    // Outside the disc only alpha drops to 0; the yellow stays, so filtering across the rim does
    // not blend in a dark colour.
    return d < 31 ? glm::vec4(1, 0.85f, 0.1f, 1) : glm::vec4(1, 0.85f, 0.1f, 0);
  });
  std::filesystem::create_directories(dir / "UiTest");
  std::string error;
  if (!PngFile::Write((dir / "UiTest/Atlas.png").string(), kW, kH, px, error)) Log::Error(error);
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(dir / "UiTest/Atlas.atlas") << R"({"texture": "UiTest/Atlas", "frames": {
    "white": {"x": 0, "y": 0, "w": 8, "h": 8},
    "panel": {"x": 10, "y": 0, "w": 32, "h": 32, "border": [8, 6, 4, 2]},
    "wide": {"x": 44, "y": 0, "w": 40, "h": 20},
    "ring": {"x": 86, "y": 0, "w": 64, "h": 64}}})";
}

}  // namespace uitest
