/*
 * Checks the arithmetic that places a 9:16 picture inside a surface of another shape, converts
 * points between window, surface and picture, and picks a window size with no rounding error. Fit
 * yields the box that the point conversions then work on, so its rounding carries through to them.
 * Surface y runs down while picture y runs up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Letterbox.h"

using engine::Letterbox;

namespace {

// Puts the whole box into one string, so a single comparison covers six fields and a failure
// prints them together.
std::string Describe(const Letterbox& b) {
  return std::to_string(b.width) + "x" + std::to_string(b.height) + " at " + std::to_string(b.x) + "," +
         std::to_string(b.y) + " in " + std::to_string(b.surfaceWidth) + "x" + std::to_string(b.surfaceHeight);
}

}  // namespace

TEST(LetterboxTest, FitPlacesTheLargestCentredPortraitPicture) {
  struct Case {
    const char* why;
    int sw, sh;            // surface
    int x, y, w, h;        // expected picture
  };
  // The picture size rounds to nearest and the bar offset rounds down: at 1000x1000 the width is
  // 562.5, so 563, and the left bar is (1000 - 563) / 2 = 218.5, so 218. For 1080x2400 the height
  // is 1080 * 16 / 9 = 1920, leaving 240 above and below.
  const Case cases[] = {
      {"the phone's own shape has no bars", 720, 1280, 0, 0, 720, 1280},
      {"a landscape window gets bars left and right; 405 = 720 * 9 / 16, centred", 1280, 720, 437, 0, 405, 720},
      {"fullscreen on a 16:9 monitor: 607.5 rounds up to 608", 1920, 1080, 656, 0, 608, 1080},
      {"a very tall phone gets bars above and below", 1080, 2400, 0, 240, 1080, 1920},
      {"a square window: bars beside", 1000, 1000, 218, 0, 563, 1000},
      {"a window one pixel narrower than 9:16 keeps its width instead of a 1-pixel bar", 607, 1080, 0, 0, 607, 1080},
      {"a window one pixel wider than 9:16 likewise", 609, 1080, 0, 0, 609, 1080},
      {"the default window on a 1080-pixel display is exactly 9:16", 603, 1072, 0, 0, 603, 1072},
      {"a degenerate surface still gives a picture of at least one pixel", 0, 0, 0, 0, 1, 1},
      {"a sliver of a window: one pixel tall", 500, 1, 249, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Letterbox b = Letterbox::Fit(c.sw, c.sh);
    // The box reports a surface of at least 1x1, so the expected surface is raised in the same
    // way.
    EXPECT_EQ(Describe(b), std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x) + "," +
                               std::to_string(c.y) + " in " + std::to_string(std::max(c.sw, 1)) + "x" +
                               std::to_string(std::max(c.sh, 1)));
    EXPECT_EQ(b.HasBars(), c.w != std::max(c.sw, 1) || c.h != std::max(c.sh, 1));
  }
}

TEST(LetterboxTest, WindowPointsMapIntoThePictureThroughTheBars) {
  const Letterbox landscape = Letterbox::Fit(1280, 720);  // picture 405x720 at x 437
  const Letterbox tall = Letterbox::Fit(1080, 2400);      // picture 1080x1920 at y 240
  struct Case {
    const char* why;
    const Letterbox& box;
    glm::vec2 view, viewSize;
    glm::vec2 picture;
    bool inside;
  };
  // Trace of the HiDPI case: (320, 180) in a 640x360 view scales by 2 to (640, 360), then x is 640
  // - 437 = 203 and y is 720 - 360 = 360. On the tall surface, y 100 becomes 240 + 1920 - 100 =
  // 2060, above the picture's 1920.
  const Case cases[] = {
      {"the window's top-left corner lies in the left bar", landscape, {0, 0}, {1280, 720}, {-437, 720}, false},
      {"the picture's top-left corner", landscape, {437, 0}, {1280, 720}, {0, 720}, true},
      {"the window's centre is the picture's centre (y flipped to point up)", landscape, {640, 360}, {1280, 720},
       {203, 360}, true},
      {"the picture's bottom-right corner", landscape, {842, 720}, {1280, 720}, {405, 0}, true},
      {"one pixel right of the picture is the right bar", landscape, {843, 360}, {1280, 720}, {406, 360}, false},
      {"a HiDPI window has half as many points as pixels", landscape, {320, 180}, {640, 360}, {203, 360}, true},
      {"normalised finger coordinates use a 1x1 view", landscape, {0.5f, 0.5f}, {1, 1}, {203, 360}, true},
      {"above the picture of a tall surface is the top bar", tall, {540, 100}, {1080, 2400}, {540, 2060}, false},
      {"the bottom edge of a tall surface's picture", tall, {540, 2160}, {1080, 2400}, {540, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const glm::vec2 p = c.box.ViewToPicture(c.view, c.viewSize);
    EXPECT_FLOAT_EQ(p.x, c.picture.x);
    EXPECT_FLOAT_EQ(p.y, c.picture.y);
    // The edges belong to the picture: x 405 on a 405-wide picture is inside and 406 is not.
    EXPECT_EQ(c.box.Contains(p), c.inside);
    // Going to the surface and back must return the same point, also for points in the bars.
    const glm::vec2 back = c.box.ToPicture(c.box.ToSurface(p));
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
  }
}

TEST(LetterboxTest, LargestExactWindowFitsTheUsableArea) {
  struct Case {
    const char* why;
    int w, h;
    int ew, eh;
  };
  // The size is a whole number of 9x16 steps, limited by the tighter side: 300 / 9 gives 33 and
  // 1920 / 16 gives 120, so 33 steps make 297x528. At least one step is kept.
  const Case cases[] = {
      {"a 1080-pixel-tall display: 67 steps of 9x16", 1920, 1080, 603, 1072},
      {"a panel taking 40 pixels", 1920, 1040, 585, 1040},
      {"a portrait monitor is limited by its width", 1080, 1920, 1080, 1920},
      {"a narrow area is limited by its width", 300, 1920, 297, 528},
      {"nothing usable still gives the smallest 9:16 size", 0, 0, 9, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const glm::ivec2 size = Letterbox::LargestExact(c.w, c.h);
    EXPECT_EQ(size.x, c.ew);
    EXPECT_EQ(size.y, c.eh);
    // Cross-multiplying in integers proves the ratio is exact, with no tolerance.
    EXPECT_EQ(size.x * 16, size.y * 9);
  }
}
