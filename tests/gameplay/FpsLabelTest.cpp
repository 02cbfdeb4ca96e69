// The frame-rate display: what it shows over real time, and the switch kept in the store.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "gameplay/FpsLabel.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

// Checks the frame-rate display from the bare calculation up to the label on screen and its stored
// switch. Rate is called without a scene; the label tests then run simulated frames through the
// game fixture and read the text it writes. In the rounding case 31 / 0.51 is about 60.8, hence
// 61.
TEST(FpsLabelRate, FramesOverRealSeconds) {
  const struct {
    int frames;
    double seconds;
    int rate;
    const char* why;
  } cases[] = {
      {30, 0.5, 60, "a steady 60"},
      {15, 0.5, 30, "half as fast"},
      {31, 0.51, 61, "rounded to the nearest"},
      {1, 0.0, 0, "no time passed: no rate rather than a division by zero"},
      {0, 0.5, 0, "no frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(FpsLabel::Rate(c.frames, c.seconds), c.rate);
  }
}

class FpsDisplay : public GameFixture {};

TEST_F(FpsDisplay, ShowsNothingUntilHalfASecondIsMeasuredThenTheRateInThePlayersLanguage) {
  ASSERT_TRUE(engine::Localization::LoadTable(
      R"({"languages": ["English", "Chinese"], "terms": {"fps_label": {"English": "{0} FPS", "Chinese": "帧率 {0}"}}})"));
  engine::Localization::SetLanguage("English");
  // Made inactive and wired before it shows, as a template does.
  engine::SceneObject* o = engine::SceneObject::Create("Fps");
  // Kept inactive so that the label does not start before lblFps is set.
  o->SetActive(false);
  auto* text = o->AddComponent<engine::Text>();
  text->text = "stale";
  o->AddComponent<FpsLabel>()->lblFps = text;
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(text->text, "") << "nothing measured yet";
  // 29 frames have run by now, just short of the 30 that make half a second.
  Frames(28);
  EXPECT_EQ(text->text, "");
  Frames(2);  // half a second of 1/60 s frames
  EXPECT_EQ(text->text, "60 FPS");
  engine::Localization::SetLanguage("Chinese");
  // The label refreshes per measured half second, so the new language appears after another 30
  // frames.
  Frames(30);
  EXPECT_EQ(text->text, "帧率 60");
}

// SetShown stores the switch under kKey as an integer, and IsShown follows it in both directions.
TEST_F(FpsDisplay, TheSwitchIsOffUntilSetAndKeptInTheStore) {
  EXPECT_FALSE(FpsLabel::IsShown());
  FpsLabel::SetShown(true);
  EXPECT_TRUE(FpsLabel::IsShown());
  EXPECT_EQ(engine::Prefs::GetInt(FpsLabel::kKey), 1);
  FpsLabel::SetShown(false);
  EXPECT_FALSE(FpsLabel::IsShown());
}
