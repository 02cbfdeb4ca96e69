/*
 * Checks where UI rectangles land on the screen by comparing computed corners with positions
 * worked out by hand. The tests set the screen size or a rect's anchors, pivot, size delta and
 * position, then read worldCorners(), where index 0 is the bottom-left corner and index 2 the
 * top-right. On the fixture's 720 x 1280 screen one canvas unit is one pixel; tests that change
 * the screen need a layout pass or a frame before they read. The last two tests go the other way,
 * from a changed transform to layout values and from screen points to local ones.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Near;
using uitest::UiFixture;

namespace {

// Neighbouring floats near 2400 are about 0.00024 apart, so this leaves room for a few rounding
// steps.
constexpr float kLayoutEps = 1e-3f;  // how far a computed point may be off

using RectLayout = UiFixture;

}  // namespace

TEST_F(RectLayout, CanvasIs720WideAndMapsCanvasUnitsToScreenPixels) {
  struct Case {
    const char* why;
    int w, h;
    float scale;
    glm::vec2 size;
  };
  const Case cases[] = {
      {"the reference phone: one unit per pixel", 720, 1280, 1.0f, {720, 1280}},
      {"a 1080 wide phone: 1.5 pixels per unit, height from the aspect", 1080, 2340, 1.5f, {720, 1560}},
      {"a small landscape window still 720 units across", 360, 200, 0.5f, {720, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Screen::Set(c.w, c.h);
    // No frame runs here, so the layout pass is called by hand. The scale comes from the width:
    // 1080 / 720 = 1.5, which makes the canvas 2340 / 1.5 = 1560 units high.
    Ui().UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    EXPECT_TRUE(Near(canvas->rectTransform().rect().size(), c.size, kLayoutEps));
    // The canvas corners are the screen corners.
    const auto corners = canvas->rectTransform().worldCorners();
    EXPECT_TRUE(Near(corners[0], {0, 0}, kLayoutEps));
    EXPECT_TRUE(Near(corners[2], {float(c.w), float(c.h)}, kLayoutEps));
  }
}

TEST_F(RectLayout, AnchorsPivotsAndOffsetsPlaceTheRectInItsParent) {
  // Parent: the 720 x 1280 canvas. Results are screen pixels (one per unit here).
  struct Case {
    const char* why;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 bottomLeft, topRight;
  };
  const Case cases[] = {
      {"centred point anchor: pivot in the canvas centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50},
       {310, 615}, {410, 665}},
      {"offset from the centre anchor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {20, -40}, {100, 50}, {330, 575}, {430, 625}},
      {"top-left anchor with a top-left pivot hangs below and right of the corner", {0, 1}, {0, 1}, {0, 1}, {10, -10},
       {200, 80}, {10, 1190}, {210, 1270}},
      {"bottom-right anchor, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {64, 64}, {656, 0}, {720, 64}},
      {"full stretch with zero delta covers the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {720, 1280}},
      {"full stretch with a negative delta leaves a 20 unit margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40},
       {20, 20}, {700, 1260}},
      {"horizontal stretch along the top, fixed height", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 120}, {0, 1160},
       {720, 1280}},
      {"stretched with an off-centre pivot: position is relative to the pivot's point in the span", {0, 0}, {1, 0},
       {0, 0}, {30, 5}, {-60, 100}, {30, 5}, {690, 105}},
  };
  SceneObject* o = Make("Box");
  RectTransform* rt = RectTransform::Of(*o);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The one object serves all the cases, so each case sets all four layout inputs; a skipped one
    // would keep its value from the case before.
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.position);
    // Read without a frame in between, so the setters must take effect at once. In the top-left
    // case the anchor is (0, 1280) and the pivot (10, 1270), which puts the 200 x 80 rect at (10,
    // 1190) to (210, 1270).
    const auto corners = rt->worldCorners();
    EXPECT_TRUE(Near(corners[0], c.bottomLeft, kLayoutEps));
    EXPECT_TRUE(Near(corners[2], c.topRight, kLayoutEps));
    EXPECT_TRUE(Near(rt->anchoredPosition(), c.position, kLayoutEps));
  }
}

TEST_F(RectLayout, NestedRectsFollowTheirParentsRectAndPivot) {
  // A 400 x 300 panel, pivot bottom-left at (100, 200); a child stretched inside it with a margin,
  // and a grandchild anchored to the child's top-right corner.
  SceneObject* panel = Make("Panel", nullptr, {400, 300}, {100, 200}, {0, 0}, {0, 0}, {0, 0});
  // Stretched over the panel, which spans (100, 200) to (500, 500), and 20 units smaller each way.
  // The centred pivot splits that into 10 units per side.
  SceneObject* inner = Make("Inner", panel, {-20, -20}, {0, 0}, {0, 0}, {1, 1}, {.5f, .5f});
  // Anchor and pivot are both top-right, so its top-right corner coincides with Inner's.
  SceneObject* dot = Make("Dot", inner, {10, 10}, {0, 0}, {1, 1}, {1, 1}, {1, 1});
  EXPECT_TRUE(Near(RectTransform::Of(*inner)->worldCorners()[0], {110, 210}, kLayoutEps));
  EXPECT_TRUE(Near(RectTransform::Of(*inner)->worldCorners()[2], {490, 490}, kLayoutEps));
  EXPECT_TRUE(Near(RectTransform::Of(*dot)->worldCorners()[2], {490, 490}, kLayoutEps));
  // Resizing the panel moves what hangs off its edges, at once.
  RectTransform::Of(*panel)->SetSizeDelta({600, 300});
  EXPECT_TRUE(Near(RectTransform::Of(*inner)->worldCorners()[2], {690, 490}, kLayoutEps));
  EXPECT_TRUE(Near(RectTransform::Of(*dot)->worldCorners()[0], {680, 480}, kLayoutEps));
  // Changing the panel's pivot keeps its children placed in its rect.
  RectTransform::Of(*panel)->SetPivot({.5f, .5f});
  // With a centred pivot the 600 x 300 panel starts at 400 - 300 = 100 and 350 - 150 = 200. That
  // is the same rect as before, so the dot must not have moved.
  RectTransform::Of(*panel)->SetAnchoredPosition({400, 350});
  EXPECT_TRUE(Near(RectTransform::Of(*dot)->worldCorners()[2], {690, 490}, kLayoutEps));
}

TEST_F(RectLayout, WindowResizeRelaysOutAnchoredObjectsNextFrame) {
  SceneObject* topBar = Make("TopBar", nullptr, {0, 100}, {0, 0}, {0, 1}, {1, 1}, {.5f, 1});
  SceneObject* corner = Make("Corner", nullptr, {50, 50}, {-10, 10}, {1, 0}, {1, 0}, {1, 0});
  Screen::Set(1080, 2400);  // 1.5 px per unit; canvas 720 x 1600
  Frame();
  auto bar = RectTransform::Of(*topBar)->worldCorners();
  // The bar is 100 units high, which is 150 pixels, so it starts at 2400 - 150 = 2250.
  EXPECT_TRUE(Near(bar[0], {0, 2250}, kLayoutEps));
  EXPECT_TRUE(Near(bar[2], {1080, 2400}, kLayoutEps));
  auto c = RectTransform::Of(*corner)->worldCorners();
  // The right edge is at 720 - 10 = 710 units, or 1065 pixels, and the 50 unit side takes 75
  // pixels.
  EXPECT_TRUE(Near(c[0], {990, 15}, kLayoutEps));
  EXPECT_TRUE(Near(c[2], {1065, 90}, kLayoutEps));
}

TEST_F(RectLayout, MovingTheTransformDirectlyShiftsAnchoredPositionAndSurvivesRelayout) {
  // Tweens move local positions; the layout must not snap the object back.
  SceneObject* o = Make("Moved", nullptr, {100, 100}, {50, 0});
  o->transform().SetLocalPosition(o->transform().localPosition() + glm::vec3(0, 30, 0));
  // The new position must be visible before any frame runs; the frame after it then checks that
  // layout keeps it.
  EXPECT_TRUE(Near(RectTransform::Of(*o)->anchoredPosition(), {50, 30}, kLayoutEps));
  Frame();
  EXPECT_FLOAT_EQ(o->transform().position().y, 640 + 30);
  RectTransform::Of(*o)->SetAnchoredPosition({0, 0});
  EXPECT_FLOAT_EQ(o->transform().position().x, 360);
}

TEST_F(RectLayout, ScreenPointsMapIntoRotatedAndScaledRects) {
  SceneObject* o = Make("Wheel", nullptr, {200, 100}, {0, 0});
  o->transform().SetLocalEulerAngles({0, 0, 90});
  o->transform().SetLocalScale({2, 2, 1});
  RectTransform* rt = RectTransform::Of(*o);
  glm::vec2 local;
  // The point is 150 pixels above the centre. Undoing the quarter turn makes up the local +x, and
  // the scale of 2 halves the distance to 75.
  ASSERT_TRUE(rt->ScreenPointToLocal({360, 640 + 150}, local));
  EXPECT_TRUE(Near(local, {75, 0}, kLayoutEps));
  // Rotated 90 degrees and doubled, the 200 x 100 rect covers 200 wide and 400 tall on screen.
  EXPECT_TRUE(rt->ContainsScreenPoint({360 + 90, 640 + 190}));
  // The half width on screen is 100 pixels, so 110 to the side is outside while the 90 above was
  // inside.
  EXPECT_FALSE(rt->ContainsScreenPoint({360 + 110, 640}));
  // Seen edge-on (rotated 90 degrees about y) nothing maps.
  o->transform().SetLocalEulerAngles({0, 90, 0});
  // A plane seen edge-on shrinks to a line, so a screen point has no single local point and the
  // call has to return false.
  EXPECT_FALSE(rt->ScreenPointToLocal({360, 640}, local));
}
