// Every dialog lays out above the banner strip at the bottom of a 720x1280 screen: nothing a
// player reads or presses lies under the banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/platform/StandInAdOverlay.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

class DialogLayout : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  /// Objects (active or not: a dialog shows its other groups later) with a picture or a text
  /// whose rect reaches below `floor` screen pixels; full-screen backgrounds are left out.
  std::vector<std::string> Below(engine::SceneObject& root, float floor) {
    // Collects every offender instead of stopping at the first, so a failure can give their number
    // and an example.
    std::vector<std::string> out;
    Walk(root, floor, out);
    return out;
  }

 private:
  // Visits the object and then its children. The children are visited even when the object itself
  // draws nothing or counts as a background, since the texts and buttons usually sit inside such
  // parents.
  void Walk(engine::SceneObject& o, float floor, std::vector<std::string>& out) {
    const auto* rect = engine::RectTransform::Of(o);
    const bool drawn = o.GetComponent<engine::Image>() || o.GetComponent<engine::Text>();
    if (rect && drawn) {
      const auto corners = rect->worldCorners();
      float low = corners[0].y, wide = 0, tall = 0;
      // The lowest of all four corners is taken, so a turned or mirrored rect is measured
      // correctly too. Width and height come from corners 0 and 2, which lie opposite each other.
      for (const auto& c : corners) low = std::min(low, c.y);
      wide = std::abs(corners[2].x - corners[0].x);
      tall = std::abs(corners[2].y - corners[0].y);
      // One pixel less than 720x1280 in each direction, so rounding does not turn a full-screen
      // background into an offender.
      const bool background = wide >= 719 && tall >= 1279;
      // Half a pixel of tolerance: with a floor of 100, a rect reaching down to 99.6 passes and
      // one reaching 99.4 is reported.
      if (!background && low < floor - 0.5f) out.push_back(o.Path() + " reaches y = " + std::to_string(low));
    }
    for (engine::Transform* child : o.transform().children()) Walk(child->sceneObject(), floor, out);
  }
};

}  // namespace

TEST_F(DialogLayout, EveryDialogKeepsAboveTheBanner) {
  const char* dialogs[] = {
      "Pomelix/Prefabs/ResultView", "Prefabs/SlotView",           "Pomelix/Prefabs/NoticeView",
      "Pomelix/Prefabs/SkinView",   "Pomelix/Prefabs/SkinUnlock", "Pomelix/Prefabs/ChestRoom",
      "Pomelix/Prefabs/GetItemView", "Pomelix/Prefabs/BoxView",   "Pomelix/Prefabs/GetItem3DView",
      "Pomelix/Prefabs/MysteryView", "Pomelix/Prefabs/WheelView", "Pomelix/Prefabs/DailyRewardView",
      "Pomelix/Prefabs/ReviveView", "Pomelix/Prefabs/PauseView",  "Pomelix/Prefabs/FailView",
      "Pomelix/Prefabs/HelpView",   "Pomelix/Prefabs/NewbieView", "Pomelix/Prefabs/LackDiamondsView",
      "Pomelix/Prefabs/DebugView",  "Prefabs/SettingView",
  };
  for (const char* path : dialogs) {
    SCOPED_TRACE(path);
    std::string error;
    // Created under the canvas so that its rects are laid out against the screen, as they are in
    // the game.
    engine::SceneObject* o = engine::InstantiatePath(path, &canvas->transform(), false, &error);
    ASSERT_NE(o, nullptr) << error;
    // The corners are right only after a layout pass, so this comes before Below().
    Ui().UpdateLayout();
    const std::vector<std::string> low = Below(*o, engine::StandInAdOverlay::kBannerHeight);
    EXPECT_TRUE(low.empty()) << low.size() << " under the banner, first " << (low.empty() ? "" : low.front());
    // Each dialog is removed before the next is created, so they do not pile up on the canvas.
    engine::Destroy(o);
  }
}

TEST_F(DialogLayout, TheResultScreensStarsKeepClearOfItsCounter) {
  std::string error;
  engine::SceneObject* o = engine::InstantiatePath("Pomelix/Prefabs/ResultView", &canvas->transform(), false, &error);
  ASSERT_NE(o, nullptr) << error;
  Ui().UpdateLayout();
  // Gives left, bottom, right and top, in that order, sorted so that a mirrored rect comes out the
  // same. The object found is used without a check, so the path must exist in the dialog created
  // above.
  auto box = [](const char* path) {
    const auto* rect = engine::RectTransform::Of(*engine::Engine::Get().scenes().FindObject(path));
    const auto c = rect->worldCorners();
    return std::array<float, 4>{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                                std::max(c[0].y, c[2].y)};
  };
  const auto counter = box("Canvas/ResultView/Diamonds");
  for (const char* star : {"Canvas/ResultView/SuccessView/Stars/Left", "Canvas/ResultView/SuccessView/Stars/Middle",
                           "Canvas/ResultView/SuccessView/Stars/Right"}) {
    SCOPED_TRACE(star);
    const auto b = box(star);
    // Two boxes are apart when one lies wholly to the left, right, below or above the other.
    // Touching edges count as apart: a star ending at x = 300 beside a counter starting at 300
    // passes.
    const bool apart = b[2] <= counter[0] || b[0] >= counter[2] || b[3] <= counter[1] || b[1] >= counter[3];
    EXPECT_TRUE(apart) << "star " << b[0] << "," << b[1] << ".." << b[2] << "," << b[3] << " counter " << counter[0] << ","
                       << counter[1] << ".." << counter[2] << "," << counter[3];
  }
}
