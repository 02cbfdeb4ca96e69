/*
 * Turns an image into triangles in the coordinates of its rect. PopulateMesh takes one of three
 * ways: patches cut along the sprite's border, one plain quad, or a quad or fan covering
 * fillAmount of the rect. The last two go through Mapper, which turns fractions of the drawn rect
 * into positions and matching texture coordinates, so a partly filled image shows a cut piece of
 * the sprite, not a squeezed one.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Texture coordinates at the rect's bottom-left and top-right (textures have v = 0 at the top).
struct UvBox {
  glm::vec2 bottomLeft{0, 1};
  glm::vec2 topRight{1, 0};
};

// The sprite gives its top-left and bottom-right corners, so the two y values change places here.
// Without a sprite the box spans the full 0 to 1 range.
UvBox SpriteUvs(const Sprite* s) {
  if (!s) return {};
  const glm::vec2 tl = s->uvTopLeft(), br = s->uvBottomRight();
  return {{tl.x, br.y}, {br.x, tl.y}};
}

// Shrinks one side to the sprite's ratio and shares out the free space by the pivot. A 200 x 100
// rect with a square sprite and pivot 0.5 becomes 100 wide and moves right by 50. Sizes that would
// divide by zero return the rect unchanged.
UiRect FitAspect(UiRect r, glm::vec2 spriteSize, glm::vec2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.height <= 0) return r;
  const float spriteRatio = spriteSize.x / spriteSize.y;
  if (r.width / r.height > spriteRatio) {
    const float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

// A point given as fractions of the rect, with its position and uv.
struct Mapper {
  UiRect r;
  UvBox uv;
  Vertex2D At(glm::vec2 n, const glm::vec4& color) const {
    return {{r.x + n.x * r.width, r.y + n.y * r.height}, glm::mix(uv.bottomLeft, uv.topRight, n), color};
  }
};

void AddFraction(UiMesh& mesh, const Mapper& m, glm::vec2 n0, glm::vec2 n1, const glm::vec4& color) {
  const Vertex2D a = m.At(n0, color), b = m.At(n1, color);
  mesh.AddRect(a.position, b.position, a.uv, b.uv, color);
}

// Where the ray from the centre at angle deg (0 = right, counter-clockwise) leaves the unit square.
glm::vec2 SquareEdgePoint(float deg) {
  const float a = glm::radians(deg);
  const glm::vec2 d(std::cos(a), std::sin(a));
  // Dividing by the larger component stretches the ray to the nearest side. At 45 degrees d is
  // about (0.707, 0.707) and t 0.707, which gives the corner (1, 1). The larger component is never
  // near zero.
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * t;
}

void AddRadial(UiMesh& mesh, const Mapper& m, float amount, int origin, bool clockwise, const glm::vec4& color) {
  static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float start = kOriginAngle[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360.0f;
  // The fan passes through every corner the sweep crosses, so the outline stays on the rect.
  std::vector<float> steps{0.0f};
  std::vector<float> corners;
  for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // Degrees the sweep travels before it meets this corner. Clockwise from the bottom, start is
    // -90 and the corner at 225 gives -315, then 45. With amount 0.25 the sweep is 90, so this
    // corner alone is added, and the steps 0, 45 and 90 make two triangles.
    float s = std::fmod((c - start) * dir, 360.0f);
    if (s < 0) s += 360.0f;
    // Corners at the very start or end of the sweep are left out, as they would add a triangle of
    // no area.
    if (s > 1e-3f && s < sweep - 1e-3f) corners.push_back(s);
  }
  std::sort(corners.begin(), corners.end());
  steps.insert(steps.end(), corners.begin(), corners.end());
  steps.push_back(sweep);

  // Indices count from the start of the mesh, which may already hold vertices.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back(m.At(glm::vec2(0.5f), color));
  for (float s : steps) mesh.vertices.push_back(m.At(SquareEdgePoint(start + dir * s), color));
  for (uint32_t i = 0; i + 1 < steps.size(); ++i) {
    // Counter-clockwise winding on screen whichever way the fill sweeps.
    const uint32_t a = base + 1 + i, b = base + 2 + i;
    if (clockwise) {
      mesh.indices.insert(mesh.indices.end(), {base, b, a});
    } else {
      mesh.indices.insert(mesh.indices.end(), {base, a, b});
    }
  }
}

}  // namespace

void Image::SetNativeSize() {
  if (sprite) rectTransform().SetSize(sprite->size());
}

void Image::PopulateMesh(UiMesh& mesh, float /*pixelsPerUnit*/) {
  const UiRect full = rectTransform().rect();
  if (full.width <= 0 || full.height <= 0) return;
  mesh.texture = sprite ? sprite->texture : nullptr;
  const glm::vec4 c = color.vec4();
  const UvBox uv = SpriteUvs(sprite.get());
  const glm::vec2 pivot = rectTransform().pivot();

  // A sliced image without a border or texture falls through to the plain quad below.
  if (type == ImageType::Sliced && sprite && sprite->border != glm::vec4(0.0f) && sprite->texture) {
    // border: left, bottom, right, top in sprite pixels = canvas units; shrunk when the rect is smaller.
    float l = sprite->border.x, b = sprite->border.y, r = sprite->border.z, t = sprite->border.w;
    const float texW = float(sprite->texture->width()), texH = float(sprite->texture->height());
    // Taken from the full border before it is shrunk, so in a small rect the border art is
    // squeezed, not cropped. v runs downwards, hence the minus at the bottom and the plus at the
    // top.
    const float us[4] = {uv.bottomLeft.x, uv.bottomLeft.x + l / texW, uv.topRight.x - r / texW, uv.topRight.x};
    const float vs[4] = {uv.bottomLeft.y, uv.bottomLeft.y - b / texH, uv.topRight.y + t / texH, uv.topRight.y};
    // Both sides shrink in proportion: borders of 30 and 10 in a width of 20 become 15 and 5.
    if (l + r > full.width) {
      l *= full.width / (l + r);
      r = full.width - l;  // exact, so the empty middle column is dropped
    }
    if (b + t > full.height) {
      b *= full.height / (b + t);
      t = full.height - b;
    }
    const float xs[4] = {full.x, full.x + l, full.x + full.width - r, full.x + full.width};
    const float ys[4] = {full.y, full.y + b, full.y + full.height - t, full.y + full.height};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !fillCenter) continue;
        // Skips columns and rows without area, such as the middle one when the borders use up the
        // whole rect.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        mesh.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
      }
    }
    return;
  }

  // Sliced images have returned by now, so preserveAspect affects only the other types.
  const UiRect drawn = preserveAspect && sprite ? FitAspect(full, sprite->size(), pivot) : full;
  const Mapper m{drawn, uv};
  if (type != ImageType::Filled) {
    AddFraction(mesh, m, {0, 0}, {1, 1}, c);
    return;
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the right, any other value from the left. An amount of 0.25 with
      // origin 1 covers 0.75 to 1.
      if (fillOrigin == 1) {
        AddFraction(mesh, m, {1 - amount, 0}, {1, 1}, c);
      } else {
        AddFraction(mesh, m, {0, 0}, {amount, 1}, c);
      }
      return;
    case FillMethod::Vertical:
      // The same rule upright: origin 1 fills down from the top, any other value up from the
      // bottom.
      if (fillOrigin == 1) {
        AddFraction(mesh, m, {0, 1 - amount}, {1, 1}, c);
      } else {
        AddFraction(mesh, m, {0, 0}, {1, amount}, c);
      }
      return;
    case FillMethod::Radial360:
      AddRadial(mesh, m, amount, fillOrigin, fillClockwise, c);
      return;
  }
}

}  // namespace engine
