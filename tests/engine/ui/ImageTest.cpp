/*
 * Checks the mesh an Image builds in its simple, sliced and filled modes, its native size, and the
 * draw list made from several images. The geometry tests create an image, set its mode fields and
 * populate a fresh mesh directly; the draw list needs a frame first. Mesh positions are relative
 * to the pivot with y up, while v grows downwards, so the bottom of a sprite has the larger v. In
 * a quad, vertex 0 is the bottom left corner and vertex 2 the top right, which is why tests
 * compare just these two.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Near;
using uitest::UiFixture;

namespace {

constexpr float kTexW = 160, kTexH = 64;  // the test atlas (see TestArt.h)

constexpr float kVertexEps = 1e-4f;  // how far a computed point may be off

// Signed area of all triangles: positive when every one winds counter-clockwise.
float SignedArea(const UiMesh& m) {
  float sum = 0;
  // Written as i + 2 < size, the test also holds up for an empty mesh, where an unsigned size - 2
  // would wrap around.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    // Half the cross product of two sides: (0, 0), (1, 0), (0, 1) gives 0.5 and the reverse order
    // -0.5, so a flipped triangle lowers the total.
    sum += 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return sum;
}

// Looks at each triangle by itself, since in a sum a flipped one could be hidden by others.
// Zero-area triangles pass, and so does an empty mesh, so callers check for vertices first.
bool AllCounterClockwise(const UiMesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < -1e-6f) return false;
  }
  return true;
}

// Averages the triangle centres weighted by area, so the way a shape is cut into triangles does
// not matter. An empty or zero-area mesh gives (0, 0) instead of a division by zero.
glm::vec2 Centroid(const UiMesh& m) {
  glm::vec2 sum(0);
  float area = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    const float t = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    sum += (a + b + c) / 3.0f * t;
    area += t;
  }
  return area > 0 ? sum / area : glm::vec2(0);
}

class ImageGeometry : public UiFixture {
 protected:
  // A null sprite name leaves the image without a sprite. Both anchors are at the parent's centre,
  // so size is the full size of the rect, and the pivot decides where its local origin lies.
  Image* MakeImage(const char* sprite, glm::vec2 size, glm::vec2 pivot = {.5f, .5f}) {
    SceneObject* o = Make("Img", nullptr, size, {0, 0}, {.5f, .5f}, {.5f, .5f}, pivot);
    Image* img = o->AddComponent<Image>();
    if (sprite) img->sprite = FindSprite("UiTest/Atlas", sprite);
    return img;
  }
  // Reads this one image only, so images left over from earlier table cases do not affect the
  // result.
  UiMesh Mesh(Image* img) {
    UiMesh m;
    img->PopulateMesh(m, 1.0f);
    return m;
  }
};

}  // namespace

TEST_F(ImageGeometry, SimpleImageCoversTheRectWithTheSpritesUvs) {
  Image* img = MakeImage("wide", {100, 50});
  const UiMesh m = Mesh(img);
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.texture, img->sprite->texture);
  EXPECT_TRUE(Near(m.vertices[0].position, {-50, -25}, kVertexEps));
  EXPECT_TRUE(Near(m.vertices[2].position, {50, 25}, kVertexEps));
  // The sprite sits at (44, 0) 40 x 20 in the atlas; v = 0 is the top of the image.
  EXPECT_TRUE(Near(m.vertices[0].uv, {44 / kTexW, 20 / kTexH}, kVertexEps));
  EXPECT_TRUE(Near(m.vertices[2].uv, {84 / kTexW, 0}, kVertexEps));
  EXPECT_TRUE(AllCounterClockwise(m));
}

// The 40 x 20 sprite is scaled by the smaller of the two ratios: in 100 x 100 that is min(2.5, 5)
// = 2.5, giving 100 x 50. The pivot shares out the 50 left over, so at 0.5 there are 25 below, at
// 0 none and at 1 all of it.
TEST_F(ImageGeometry, PreserveAspectFitsTheSpriteAlignedByThePivot) {
  struct Case {
    const char* why;
    glm::vec2 size, pivot;
    glm::vec2 bottomLeft, topRight;  // local, relative to the pivot
  };
  const Case cases[] = {
      {"a 2:1 sprite in a square centres vertically", {100, 100}, {.5f, .5f}, {-50, -25}, {50, 25}},
      {"a bottom pivot keeps it at the bottom", {100, 100}, {.5f, 0}, {-50, 0}, {50, 50}},
      {"a top pivot keeps it at the top", {100, 100}, {.5f, 1}, {-50, -50}, {50, 0}},
      {"a wide rect letterboxes horizontally", {300, 50}, {.5f, .5f}, {-50, -25}, {50, 25}},
      {"a wide rect with a left pivot keeps it at the left", {300, 50}, {0, .5f}, {0, -25}, {100, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Image* img = MakeImage("wide", c.size, c.pivot);
    img->preserveAspect = true;
    const UiMesh m = Mesh(img);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(Near(m.vertices[0].position, c.bottomLeft, kVertexEps));
    EXPECT_TRUE(Near(m.vertices[2].position, c.topRight, kVertexEps));
  }
}

TEST_F(ImageGeometry, SlicedKeepsTheBordersAndStretchesTheMiddle) {
  // panel: (10, 0) 32 x 32, border left 8, bottom 6, right 4, top 2.
  Image* img = MakeImage("panel", {200, 100});
  img->type = ImageType::Sliced;
  const UiMesh m = Mesh(img);
  // Nine cells with four vertices each; neighbours do not share vertices because each cell is a
  // quad of its own.
  ASSERT_EQ(m.vertices.size(), 36u);
  // Borders keep their sprite size: -100 + 8 = -92 and 100 - 4 = 96 across, -50 + 6 = -44 and 50 -
  // 2 = 48 up.
  const float xs[4] = {-100, -92, 96, 100}, ys[4] = {-50, -44, 48, 50};
  const float us[4] = {10 / kTexW, 18 / kTexW, 38 / kTexW, 42 / kTexW};
  const float vs[4] = {32 / kTexH, 26 / kTexH, 2 / kTexH, 0};  // bottom to top
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i) + "," + std::to_string(j));
      // Cells are stored row by row from the bottom, so cell 1,2 starts at vertex (2 * 3 + 1) * 4
      // = 28.
      const size_t q = size_t(j * 3 + i) * 4;
      EXPECT_TRUE(Near(m.vertices[q].position, {xs[i], ys[j]}, kVertexEps));
      EXPECT_TRUE(Near(m.vertices[q + 2].position, {xs[i + 1], ys[j + 1]}, kVertexEps));
      EXPECT_TRUE(Near(m.vertices[q].uv, {us[i], vs[j]}, kVertexEps));
      EXPECT_TRUE(Near(m.vertices[q + 2].uv, {us[i + 1], vs[j + 1]}, kVertexEps));
    }
  }
  // Together with the corners checked above, the full area shows that the cells leave no gaps.
  EXPECT_NEAR(SignedArea(m), 200 * 100, 1e-2);

  img->fillCenter = false;
  EXPECT_EQ(Mesh(img).vertices.size(), 32u);
}

TEST_F(ImageGeometry, SlicedBordersShrinkWhenTheRectIsSmallerThanThem) {
  Image* img = MakeImage("panel", {10, 4}, {0, 0});
  img->type = ImageType::Sliced;
  const UiMesh m = Mesh(img);
  // Borders 8 + 4 scale to 10 across and 6 + 2 to 4 up; the empty middle cells are left out.
  ASSERT_EQ(m.vertices.size(), 16u);
  EXPECT_TRUE(Near(m.vertices[0].position, {0, 0}, kVertexEps));
  // Each axis shrinks by its own factor: 10 / 12 turns the left border of 8 into 6.67, and 4 / 8
  // turns the bottom border of 6 into 3. The four corners are left, 4 * 4 = 16 vertices.
  EXPECT_TRUE(Near(m.vertices[2].position, {10 * 8 / 12.0f, 3}, kVertexEps));
  EXPECT_NEAR(SignedArea(m), 40, 1e-3);
}

TEST_F(ImageGeometry, SlicedWithoutBordersOrSpriteDrawsOneQuad) {
  Image* plain = MakeImage(nullptr, {50, 50});
  plain->type = ImageType::Sliced;
  const UiMesh m = Mesh(plain);
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.texture, nullptr);
  Image* noBorder = MakeImage("wide", {50, 50});
  noBorder->type = ImageType::Sliced;
  EXPECT_EQ(Mesh(noBorder).vertices.size(), 4u);
}

TEST_F(ImageGeometry, HorizontalAndVerticalFillsCutTheQuadAndItsUvs) {
  struct Case {
    const char* why;
    FillMethod method;
    // 0 starts at the left or bottom, 1 at the right or top, depending on the method.
    int origin;
    glm::vec2 bottomLeft, topRight;  // fractions of the 100 x 50 rect drawn
  };
  const Case cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, {0, 0}, {.25f, 1}},
      {"horizontal from the right", FillMethod::Horizontal, 1, {.75f, 0}, {1, 1}},
      {"vertical from the bottom", FillMethod::Vertical, 0, {0, 0}, {1, .25f}},
      {"vertical from the top", FillMethod::Vertical, 1, {0, .75f}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Image* img = MakeImage("wide", {100, 50}, {0, 0});
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = 0.25f;
    const UiMesh m = Mesh(img);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(Near(m.vertices[0].position, c.bottomLeft * glm::vec2(100, 50), kVertexEps));
    EXPECT_TRUE(Near(m.vertices[2].position, c.topRight * glm::vec2(100, 50), kVertexEps));
    // uvs follow the cut: u runs 44..84 px, v runs 20..0 px bottom to top.
    auto uvAt = [](glm::vec2 f) { return glm::vec2((44 + 40 * f.x) / kTexW, (20 - 20 * f.y) / kTexH); };
    // The sprite is cut, not squeezed: filling from the right starts at 0.75 of the width, so u
    // starts at 44 + 30 = 74 px.
    EXPECT_TRUE(Near(m.vertices[0].uv, uvAt(c.bottomLeft), kVertexEps));
    EXPECT_TRUE(Near(m.vertices[2].uv, uvAt(c.topRight), kVertexEps));
  }
}

// Zero and negative amounts give no vertices at all, and 7 acts like 1, the full 100 * 50 = 5000.
TEST_F(ImageGeometry, FillAmountOutOfRangeIsClamped) {
  Image* img = MakeImage("wide", {100, 50});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0;
  EXPECT_TRUE(Mesh(img).vertices.empty());
  img->fillAmount = -3;
  EXPECT_TRUE(Mesh(img).vertices.empty());
  img->fillAmount = 7;
  EXPECT_NEAR(SignedArea(Mesh(img)), 5000, 1e-2);
}

TEST_F(ImageGeometry, Radial360SweepsFromItsOriginInEitherDirection) {
  // A 100 x 100 rect from (0, 0). Up to the first eighths the filled area fraction equals the
  // amount (the sweep passes edge midpoints and corners); in between it is a triangle's area.
  struct Case {
    const char* why;
    // The start edge: 0 bottom, 1 right, 2 top, 3 left.
    int origin;
    bool clockwise;
    float amount;
    // The amount is a share of the full turn, not of the area. For 0.3 the sweep goes 0.05 * 360 =
    // 18 degrees past the left edge's midpoint, which is 50 * tan(18) = 16.246 up that edge, so
    // the area is about 0.2906.
    float area;           // fraction of the rect
    glm::vec2 centroid;   // centre of the filled part (which side it is on); (-1, -1) = not checked
  };
  const Case cases[] = {
      {"a quarter from the bottom, clockwise on screen, fills the bottom-left", 0, true, .25f, .25f, {25, 25}},
      {"a quarter from the bottom, counter-clockwise, fills the bottom-right", 0, false, .25f, .25f, {75, 25}},
      {"a quarter from the top, clockwise, fills the top-right", 2, true, .25f, .25f, {75, 75}},
      {"a quarter from the right, clockwise, fills the bottom-right", 1, true, .25f, .25f, {75, 25}},
      {"a quarter from the left, clockwise, fills the top-left", 3, true, .25f, .25f, {25, 75}},
      {"an eighth from the bottom stops at the corner", 0, true, .125f, .125f, {100 / 3.0f, 50 / 3.0f}},
      {"half from the bottom clockwise is the left half", 0, true, .5f, .5f, {25, 50}},
      {"0.3 from the bottom: a quarter plus the triangle up the left edge to y = 0.6625", 0, true, .3f,
       .25f + 0.5f * 0.5f * 0.16246f, {-1, -1}},
      {"a full fill is the whole rect", 0, true, 1.0f, 1.0f, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Image* img = MakeImage("ring", {100, 100}, {0, 0});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    const UiMesh m = Mesh(img);
    ASSERT_FALSE(m.vertices.empty());
    // Has to hold for sweeps in both directions, so a clockwise fill may not simply emit its
    // triangles in sweep order.
    EXPECT_TRUE(AllCounterClockwise(m));
    EXPECT_NEAR(SignedArea(m) / 10000.0f, c.area, 1e-4);
    // All quarter fills have the same area; the centroid tells which corner was filled.
    if (c.centroid.x >= 0) {
      EXPECT_TRUE(Near(Centroid(m), c.centroid, 0.5f));
    }
    // The fan starts at the centre, whose uv is the middle of the sprite.
    EXPECT_TRUE(Near(m.vertices[0].position, {50, 50}, kVertexEps));
    EXPECT_TRUE(Near(m.vertices[0].uv, {118 / kTexW, 32 / kTexH}, kVertexEps));
    // Every vertex lies on the rect (its border or the centre).
    for (const Vertex2D& v : m.vertices) {
      const bool onBorder = std::abs(v.position.x) < 1e-3f || std::abs(v.position.x - 100) < 1e-3f ||
                            std::abs(v.position.y) < 1e-3f || std::abs(v.position.y - 100) < 1e-3f;
      EXPECT_TRUE(onBorder || Near(v.position, {50, 50}, kVertexEps)) << v.position.x << ", " << v.position.y;
    }
  }
}

TEST_F(ImageGeometry, SetNativeSizeUsesSpritePixelsAsCanvasUnits) {
  Image* img = MakeImage("wide", {300, 300});
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform().rect().size(), glm::vec2(40, 20));
  // With stretched anchors the size is still the sprite's.
  img->rectTransform().SetAnchors({0, 0}, {1, 1});
  img->SetNativeSize();
  // Under stretched anchors the size given to a rect adds to its parent's, so 40 x 20 stored as it
  // is would make the image larger than the parent.
  EXPECT_EQ(img->rectTransform().rect().size(), glm::vec2(40, 20));
}

TEST_F(ImageGeometry, DrawListHasScreenPixelsChildOrderAndGroupAlpha) {
  Screen::Set(1080, 1920);  // 1.5 pixels per unit
  SceneObject* back = Make("Back", nullptr, {100, 100}, {0, 0});
  back->AddComponent<Image>()->color = Color(1, 0, 0, 1);
  SceneObject* front = Make("Front", back, {20, 20}, {10, 0});
  front->AddComponent<Image>()->color = Color(0, 1, 0, 0.8f);
  // The group sits on the parent but also fades the child: 1 * 0.5 = 0.5 for Back and 0.8 * 0.5 =
  // 0.4 for Front.
  back->AddComponent<CanvasGroup>()->alpha = 0.5f;
  SceneObject* hidden = Make("Hidden", nullptr, {10, 10});
  hidden->AddComponent<Image>()->color = Color(1, 1, 1, 0);
  Frame();
  const DrawList2D& list = Ui().drawList();
  ASSERT_EQ(list.vertices().size(), 8u);  // the invisible image is not drawn
  // Back first (drawn under), in screen pixels: centre (540, 960), 150 px wide.
  EXPECT_TRUE(Near(list.vertices()[0].position, {540 - 75, 960 - 75}, kVertexEps));
  EXPECT_EQ(list.vertices()[0].color, glm::vec4(1, 0, 0, 0.5f));
  // Front is 10 units right of Back's centre, 15 px at this scale, and its half width is 15 px
  // too, so its left edge is back at 540.
  EXPECT_TRUE(Near(list.vertices()[4].position, {540 + 15 - 15, 960 - 15}, kVertexEps));
  EXPECT_NEAR(list.vertices()[4].color.a, 0.4f, 1e-6);
}
