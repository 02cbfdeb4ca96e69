/*
 * Checks how Text turns a string into a texture and a quad: glyph fallback, line breaking,
 * alignment, sizing, effects and caching. Most tests make a label, call PopulateMesh through Draw
 * without running a frame, and then read the label's texture and rendered values. The
 * line-breaking test calls detail::BreakLines directly, and the pixel-snapping test runs a frame
 * because it needs the final draw list. The font library and the warning log are shared between
 * labels, which the tests that count log messages depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/TextLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

class TextLabel : public UiFixture {
 protected:
  Text* MakeText(const std::string& s, glm::vec2 size = {400, 100}) {
    Text* t = Make("Label", nullptr, size)->AddComponent<Text>();
    t->text = s;
    return t;
  }
  // Fills a new mesh on each call, while the texture belongs to the label and carries over between
  // calls. That lets a test change one property, draw again and compare. ppu is the number of
  // texture pixels per UI unit.
  UiMesh Draw(Text* t, float ppu = 1.0f) {
    UiMesh m;
    t->PopulateMesh(m, ppu);
    return m;
  }
  static int OpaquePixels(const Texture& tex) {
    int n = 0;
    // Starts at byte 3 to step through the alpha channel of RGBA pixels. The threshold leaves out
    // faint antialiased edges.
    for (size_t i = 3; i < tex.pixels().size(); i += 4) n += tex.pixels()[i] > 128;
    return n;
  }
};

}  // namespace

TEST_F(TextLabel, TheDefaultFontIsFoundByFontconfigAndHasChinese) {
  Font* font = FontLibrary::Default();
  ASSERT_TRUE(font);
  // This ties the test to the fonts installed on the machine: another default family fails here
  // even if it has Chinese glyphs.
  EXPECT_NE(font->familyName().find("WenQuanYi"), std::string::npos) << font->familyName();
  EXPECT_TRUE(font->HasGlyph(U'中'));
  EXPECT_TRUE(font->HasGlyph(U'A'));
  // The missing-glyph test uses this same code point, so it depends on the font lacking it.
  EXPECT_FALSE(font->HasGlyph(0x1F600));
}

TEST_F(TextLabel, EnglishAndChineseLabelsRenderIntoATexture) {
  for (const char* s : {"Claim x2", "领取奖励", "Level 12 关卡"}) {
    SCOPED_TRACE(s);
    Text* t = MakeText(s);
    t->fontSize = 32;
    const UiMesh m = Draw(t);
    ASSERT_TRUE(t->texture());
    EXPECT_EQ(m.texture, t->texture());
    EXPECT_EQ(t->renderedText(), s);
    EXPECT_EQ(t->renderedLineCount(), 1);
    EXPECT_GT(OpaquePixels(*t->texture()), 50);
    // Rasterised at the requested size: the texture is about one line tall.
    EXPECT_GE(t->texture()->height(), 32);
    EXPECT_LE(t->texture()->height(), 48);
  }
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

TEST_F(TextLabel, GlyphsTheFontLacksBecomeABoxAndAreLoggedOnce) {
  struct Case {
    const char* why;
    std::string text;
    std::string shown;
  };
  // The literal in the second case is split before "b" because a hex escape takes in every hex
  // digit that follows, and b is one. Two stray bytes give two replacement characters, while one
  // sequence cut short gives a single one.
  const Case cases[] = {
      {"an emoji outside the font", "ok \xF0\x9F\x98\x80!", "ok \u25A1!"},
      {"an unassigned code point", "a\xCD\xB8" "b", "a\u25A1b"},
      {"an unassigned plane-14 code point", "\xF3\xA0\x82\x80", "\u25A1"},
      // Malformed UTF-8 reads as U+FFFD, which this font draws.
      {"bytes that are not UTF-8", "x\xFF\xFEy", "x\uFFFD\uFFFDy"},
      {"an encoded surrogate half", "\xED\xA0\x80z", "\uFFFDz"},
      {"a sequence cut short at the end", "end\xE4\xB8", "end\uFFFD"},
      {"control characters are dropped, tabs become spaces", "a\x01\tb", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Text* t = MakeText(c.text);
    Draw(t);
    EXPECT_EQ(t->renderedText(), c.shown);
    ASSERT_TRUE(t->texture());
  }
  const auto w = Warnings();
  EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const std::string& s) { return s.find("U+1F600") != std::string::npos; }), 1);
  // Drawing the emoji again does not log again.
  Draw(MakeText("\xF0\x9F\x98\x80"));
  // The emoji was drawn here by a new label, so an unchanged count shows that the record of
  // reported glyphs is not kept per label.
  EXPECT_EQ(Warnings().size(), w.size());
}

TEST_F(TextLabel, LinesBreakAtSpacesAndBetweenChineseCharactersButNotBeforeClosingPunctuation) {
  Font* font = FontLibrary::Default();
  ASSERT_TRUE(font);
  // The size has to be set before measuring, since em and the widths derived from it apply to this
  // pixel size.
  font->SetPixelSize(20);
  const float em = float(font->MeasureWidth("中"));
  struct Case {
    const char* why;
    std::u32string text;
    float width;  // in ems
    std::vector<std::u32string> lines;
  };
  // Widths have 0.2 em to spare, so 3.2 holds three full-width characters. In the comma case the
  // first three would fit, but the comma would then begin the next line; the break moves back one
  // character, giving two, then three with the comma, then the last. In the bracket case the
  // bracket would fit as the third character but would end the line, so it moves down.
  const Case cases[] = {
      {"Chinese breaks between any two characters", U"一二三四五六", 4.2f, {U"一二三四", U"五六"}},
      {"a closing comma stays with the character before it", U"一二三，四五", 3.2f, {U"一二", U"三，四", U"五"}},
      {"an opening bracket stays with the character after it", U"一二「三四", 3.2f, {U"一二", U"「三四"}},
      {"explicit newlines always break, blank lines are kept", U"一\n\n二", 10, {U"一", U"", U"二"}},
      {"no width limit: only newlines", U"一二三四五六", -1, {U"一二三四五六"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A negative width means no limit and is passed on as -1 instead of being scaled by em.
    EXPECT_EQ(detail::BreakLines(c.text, *font, c.width < 0 ? -1 : c.width * em), c.lines);
  }
  // Latin words move to the next line whole; spaces at the break are dropped.
  const float w = float(font->MeasureWidth("hello wor"));
  // The limit is the width of "hello wor", so "world" does not fit after "hello" but does fit on a
  // line of its own.
  EXPECT_EQ(detail::BreakLines(U"hello world again", *font, w), (std::vector<std::u32string>{U"hello", U"world", U"again"}));
  // A word longer than the line is split between letters, and every line fits.
  const auto lines = detail::BreakLines(U"abcdefghijklmnopqrstuvwxyz", *font, 5 * em);
  EXPECT_GT(lines.size(), 2u);
  // BreakLines works on code points while MeasureWidth takes UTF-8, hence the conversion.
  for (const auto& l : lines) EXPECT_LE(font->MeasureWidth(detail::EncodeUtf8(l)), 5 * em);
}

TEST_F(TextLabel, WrappedChineseStaysInsideTheRect) {
  Text* t = MakeText("这是一段很长的中文说明文字，用来检查自动换行是否在矩形内完成。", {200, 400});
  t->fontSize = 24;
  Draw(t);
  EXPECT_GE(t->renderedLineCount(), 3);
  EXPECT_LE(t->renderedSize().x, 200.0f);
  // The same label is drawn again with wrapping off: the sentence must become one line that runs
  // past the 200-unit width.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  Draw(t);
  EXPECT_EQ(t->renderedLineCount(), 1);
  EXPECT_GT(t->renderedSize().x, 200.0f);
}

TEST_F(TextLabel, AlignmentPlacesTheTextBlockInTheRect) {
  // Rect 400 x 100 centred at the pivot: x -200..200, y -50..50.
  struct Case {
    const char* why;
    TextAnchor anchor;
    int h;  // -1 left, 0 centre, 1 right
    int v;  // 1 top, 0 middle, -1 bottom
  };
  const Case cases[] = {
      {"upper left", TextAnchor::UpperLeft, -1, 1},       {"middle centre", TextAnchor::MiddleCenter, 0, 0},
      {"lower right", TextAnchor::LowerRight, 1, -1},     {"upper centre", TextAnchor::UpperCenter, 0, 1},
      {"middle right", TextAnchor::MiddleRight, 1, 0},    {"lower left", TextAnchor::LowerLeft, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Text* t = MakeText("Align 对齐");
    t->alignment = c.anchor;
    const UiMesh m = Draw(t);
    ASSERT_EQ(m.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is the centre of the
    // drawn block.
    const glm::vec2 lo = m.vertices[0].position, hi = m.vertices[2].position;
    const float cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    // The expected centre is the rect edge moved inwards by half the text size. For a block of 120
    // x 40 at the upper left, that is x = -200 + 60 = -140 and y = 50 - 20 = 30.
    const float wantX = c.h < 0 ? -200 + t->renderedSize().x / 2 : c.h > 0 ? 200 - t->renderedSize().x / 2 : 0;
    const float wantY = c.v > 0 ? 50 - t->renderedSize().y / 2 : c.v < 0 ? -50 + t->renderedSize().y / 2 : 0;
    EXPECT_NEAR(cx, wantX, 1.0);
    EXPECT_NEAR(cy, wantY, 1.0);
  }
}

TEST_F(TextLabel, BestFitShrinksLongTextAndKeepsShortTextAtTheLargestSize) {
  // Thirty full-width characters at size 40 fit about five to a 200-unit row, so they would need
  // six rows in a height of 60. The fit therefore has to settle below the maximum.
  Text* longText = MakeText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", {200, 60});
  longText->resizeTextForBestFit = true;
  longText->resizeTextMinSize = 8;
  longText->resizeTextMaxSize = 40;
  Draw(longText);
  EXPECT_LT(longText->renderedPixelSize(), 40);
  EXPECT_GE(longText->renderedPixelSize(), 8);
  EXPECT_LE(longText->renderedSize().y, 60.5f);
  EXPECT_LE(longText->renderedSize().x, 200.0f);

  Text* shortText = MakeText("OK", {200, 60});
  shortText->resizeTextForBestFit = true;
  shortText->resizeTextMaxSize = 40;
  Draw(shortText);
  // Two letters fit easily at 40, so the result must be the maximum itself and not a smaller size
  // that also fits.
  EXPECT_EQ(shortText->renderedPixelSize(), 40);
}

TEST_F(TextLabel, TruncateDropsLinesBelowTheRect) {
  Text* t = MakeText("one\ntwo\nthree", {300, 40});
  t->fontSize = 24;
  t->verticalOverflow = VerticalWrapMode::Truncate;
  Draw(t);
  // At size 24 one line fits in a height of 40, while two would need about 48.
  EXPECT_EQ(t->renderedLineCount(), 1);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  Draw(t);
  EXPECT_EQ(t->renderedLineCount(), 3);
}

TEST_F(TextLabel, TheTextureIsRedrawnOnlyWhenWhatItShowsChanges) {
  Text* t = MakeText("Score 100");
  Draw(t);
  ASSERT_TRUE(t->texture());
  // Kept as a raw pointer to compare identity later: the label must go on using this object, and
  // its version counter shows whether the pixels were redrawn.
  const Texture* tex = t->texture().get();
  uint64_t version = tex->version();
  struct Step {
    const char* why;
    std::function<void()> change;
    bool redraw;
  };
  // The steps run in order on one label and their changes add up. The colour step repeats the
  // alpha of 0.3 set by the fade, so only red, green and blue differ there. Reordering the steps
  // can change which of them should redraw.
  const Step steps[] = {
      {"nothing changed", [] {}, false},
      {"a fade changes only the alpha", [&] { t->color.a = 0.3f; }, false},
      {"moving the label", [&] { t->rectTransform().SetAnchoredPosition({50, 50}); }, false},
      {"new text", [&] { t->text = "Score 101"; }, true},
      {"a new colour", [&] { t->color = Color(1, 0, 0, 0.3f); }, true},
      {"a new size", [&] { t->fontSize = 40; }, true},
      {"a narrower rect wraps differently", [&] { t->rectTransform().SetSizeDelta({100, 100}); }, true},
      {"an outline", [&] { t->outlineWidth = 2; }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    s.change();
    Draw(t);
    EXPECT_EQ(t->texture().get(), tex) << "the texture object is kept so the renderer updates it in place";
    EXPECT_EQ(tex->version() != version, s.redraw);
    // Each step is compared with the version left by the step before it.
    version = tex->version();
  }
  // A different canvas scale rasterises at the new screen resolution.
  Draw(t, 2.0f);
  // Nothing on the label changed since the last step, so the new scale alone must cause this
  // redraw.
  EXPECT_NE(tex->version(), version);
}

TEST_F(TextLabel, OutlineAndShadowGrowTheTextureAroundTheText) {
  Text* plain = MakeText("Hi");
  Draw(plain);
  const int w = plain->texture()->width(), h = plain->texture()->height();
  Text* outlined = MakeText("Hi");
  outlined->outlineWidth = 3;
  outlined->outlineColor = Color(0, 0, 0, 1);
  Draw(outlined);
  // An outline of 3 adds 3 pixels on both sides, so each dimension grows by 6.
  EXPECT_EQ(outlined->texture()->width(), w + 6);
  EXPECT_EQ(outlined->texture()->height(), h + 6);
  // The outline is black around white glyphs: both appear.
  bool black = false, white = false;
  const auto& px = outlined->texture()->pixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    // High alpha limits the check to solid pixels, and red alone is enough to tell black from
    // white.
    if (px[i + 3] > 200 && px[i] < 40) black = true;
    if (px[i + 3] > 200 && px[i] > 215) white = true;
  }
  EXPECT_TRUE(black);
  EXPECT_TRUE(white);
  Text* shadowed = MakeText("Hi");
  shadowed->shadowOffset = {4, -2};
  Draw(shadowed);
  // A shadow extends the texture on one side per axis, so an offset of (4, -2) adds 4 to the width
  // and 2 to the height.
  EXPECT_EQ(shadowed->texture()->width(), w + 4);
  EXPECT_EQ(shadowed->texture()->height(), h + 2);
  // The text block itself stays where the plain label's is.
  EXPECT_EQ(shadowed->renderedSize(), plain->renderedSize());
}

TEST_F(TextLabel, WithNoUsableFontLabelsAreEmptyAndTheErrorIsLoggedOnce) {
  // Set before the first draw, so that the label meets the failure when it looks for its font.
  FontLibrary::SetFontPath((assets / "missing.ttf").string());
  Text* t = MakeText("nothing");
  const UiMesh m = Draw(t);
  EXPECT_TRUE(m.vertices.empty());
  EXPECT_FALSE(t->texture());
  Draw(MakeText("again"));
  const auto w = Warnings();
  EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const std::string& s) { return s.find("cannot open font") != std::string::npos; }), 1);
  FontLibrary::SetFontPath("");
  // The label that failed earlier is drawn again after the path was changed, which shows that a
  // failed draw does not leave it empty for good.
  Draw(t);
  EXPECT_TRUE(t->texture());
}

TEST_F(TextLabel, UnrotatedLabelsLandOnWholeScreenPixels) {
  Screen::Set(1080, 1920);  // 1.5 pixels per unit puts rect edges between pixels
  // At 1.5 pixels per unit this rect measures 151.5 x 49.5 pixels, so its edges cannot all fall on
  // whole pixels without snapping.
  Text* t = MakeText("Snap", {101, 33});
  t->rectTransform().SetAnchoredPosition({0.3f, 0.2f});
  Frame();
  const DrawList2D& list = Ui().drawList();
  ASSERT_EQ(list.vertices().size(), 4u);
  for (const Vertex2D& v : list.vertices()) {
    EXPECT_NEAR(v.position.x, std::round(v.position.x), 1e-3);
    EXPECT_NEAR(v.position.y, std::round(v.position.y), 1e-3);
  }
  // Drawn at 1.5x: one texture pixel per screen pixel.
  EXPECT_NEAR(list.vertices()[1].position.x - list.vertices()[0].position.x, float(t->texture()->width()), 1e-3);
}
