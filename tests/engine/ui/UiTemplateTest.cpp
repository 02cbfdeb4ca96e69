/*
 * Builds the widget demo from its JSON template and checks it at three levels: the components
 * created, their response to clicks, and the pixels drawn. DemoTemplate replaces the base
 * fixture's canvas with the demo and runs one frame before each test, so layout and start-up are
 * done when the checks begin. Clicks go through the UI system by object path, so they also test
 * whether a widget can be reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// The widget demo (tests/engine/ui/assets/UiTest/UiDemo.json) built from its template.
class DemoTemplate : public UiFixture {
 protected:
  // The base set-up comes first because it provides the assets folder and the canvas removed here.
  // The JSON must be copied before the template is loaded from that folder.
  void SetUp() override {
    UiFixture::SetUp();
    Destroy(canvasObject);  // the demo brings its own canvas
    std::filesystem::copy_file(std::filesystem::path(POMELIX_UI_TEST_ASSETS) / "UiTest/UiDemo.json",
                               assets / "UiTest/UiDemo.json");
    std::string error;
    demo = InstantiatePath("UiTest/UiDemo", nullptr, false, &error);
    ASSERT_TRUE(demo) << error;
    Frame();
    store = demo->transform().Find("Store")->sceneObject().GetComponent<PagedScrollView>();
  }
  // T appears in no parameter, so callers have to name it, as in Count<Button>().
  template <class T>
  size_t Count() {
    std::vector<T*> all;
    demo->GetComponentsInChildren(all, true);
    return all.size();
  }
  SceneObject* demo = nullptr;
  PagedScrollView* store = nullptr;
};

}  // namespace

TEST_F(DemoTemplate, EveryWidgetKindIsBuiltFromTheTemplate) {
  EXPECT_EQ(Count<Canvas>(), 1u);
  EXPECT_EQ(Count<Button>(), 5u);  // prev, next, three buy buttons
  EXPECT_EQ(Count<Toggle>(), 1u);
  EXPECT_EQ(Count<Animator>(), 1u);
  EXPECT_EQ(Count<PagedScrollView>(), 1u);
  EXPECT_GE(Count<Text>(), 10u);
  std::vector<Image*> images;
  demo->GetComponentsInChildren(images, true);
  for (ImageType kind : {ImageType::Simple, ImageType::Sliced, ImageType::Filled}) {
    // One image of each type is enough; the test does not fix how many there are.
    EXPECT_TRUE(std::any_of(images.begin(), images.end(), [kind](Image* i) { return i->type == kind; }));
  }
  EXPECT_EQ(store->pageCount(), 3);
  EXPECT_TRUE(demo->GetComponentInChildren<Animator>()->isPlaying());
  // Only the deliberate missing glyphs were reported.
  ASSERT_EQ(Warnings().size(), 2u) << Warnings().front();
  // The order matters here: the emoji must be reported before the unassigned code point.
  EXPECT_NE(Warnings()[0].find("U+1F600"), std::string::npos);
  EXPECT_NE(Warnings()[1].find("U+0378"), std::string::npos);
}

TEST_F(DemoTemplate, TemplateBoundButtonsTurnThePagesAndTheToggleFlips) {
  std::string error;
  ASSERT_TRUE(Ui().Click("Canvas/btnNext", &error)) << error;
  EXPECT_EQ(store->currentPage(), 1);
  ASSERT_TRUE(Ui().Click("Canvas/btnNext", &error)) << error;
  ASSERT_TRUE(Ui().Click("Canvas/btnNext", &error)) << error;  // already last
  // With three pages the last index is 2, so the three clicks go to 1, 2 and 2. The third click
  // still succeeds, since the button can be pressed even though the page cannot advance.
  EXPECT_EQ(store->currentPage(), 2);
  ASSERT_TRUE(Ui().Click("Canvas/btnPrev", &error)) << error;
  EXPECT_EQ(store->currentPage(), 1);
  Toggle* sound = demo->transform().Find("Sound")->sceneObject().GetComponent<Toggle>();
  EXPECT_TRUE(sound->isOn());
  ASSERT_TRUE(Ui().Click("Canvas/Sound", &error)) << error;
  EXPECT_FALSE(sound->isOn());
  // The check mark's image must be disabled together with the toggle's state, not just hidden by a
  // change of colour.
  EXPECT_FALSE(demo->transform().Find("Sound/Check")->sceneObject().GetComponent<Image>()->enabled());
  // The page's buy button is reachable once its page shows.
  Frame(30);
  // Page 1 is current after the clicks above, and the 30 frames let the scroll finish. Its button
  // then accepts a click, while the one on page 0 has left the view and must refuse.
  EXPECT_TRUE(Ui().Click("Canvas/Store/Content/Page1/btnBuy", &error)) << error;
  EXPECT_FALSE(Ui().Click("Canvas/Store/Content/Page0/btnBuy", &error));
}

TEST_F(DemoTemplate, TheDrawnPictureShowsEachPart) {
  Frame();
  // The picture is rendered at 720 x 1280, so the positions below can be written in layout units
  // as pixel coordinates.
  uitest::Pixels img = uitest::Rasterise(Ui().drawList(), 720, 1280);
  // Every channel must agree within 0.03, about 7 steps out of 255.
  auto near = [](glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(0.03f))); };
  const glm::vec4 background(0x1E / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1);
  EXPECT_TRUE(near(img.At(5, 5), background));
  // The bar (600 wide from x 60 at y 1280 - 214 - 26 - 17): 60% green, then the dark track.
  const int barY = 1280 - 214 - 26 - 17;
  // The fill ends at x = 60 + 360 = 420. The samples at 180 and 600 lie well to either side, away
  // from the blended edge.
  EXPECT_TRUE(near(img.At(60 + 120, barY), glm::vec4(0x66 / 255.0f, 0xBB / 255.0f, 0x6A / 255.0f, 1)));
  EXPECT_TRUE(near(img.At(60 + 540, barY), glm::vec4(0x37 / 255.0f, 0x47 / 255.0f, 0x4F / 255.0f, 1)));
  // The welcome text is white on the background somewhere in its rect.
  int white = 0;
  for (int y = 1280 - 204; y < 1280 - 104; ++y)
    for (int x = 40; x < 680; ++x) white += img.At(x, y).r > 0.9f && img.At(x, y).b > 0.9f;
  // The area searched is 640 x 100 pixels, so 200 white ones prove that text is there without
  // fixing its exact shape.
  EXPECT_GT(white, 200);
  // Page 0 (strawberry red) fills the store; page 1 is clipped away to its right.
  const int storeY = 1280 - 680 - 220;
  // High red with limited blue rules out both white and the dark blue background.
  EXPECT_GT(img.At(100, storeY + 180).r, 0.8f);
  EXPECT_LT(img.At(100, storeY + 180).b, 0.6f);
  EXPECT_TRUE(near(img.At(710, storeY), background)) << "nothing of page 1 outside the view";
}
