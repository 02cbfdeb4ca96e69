/*
 * Drives a paged scroll view with injected touches, frame by frame, and checks which page it
 * settles on, how far it has scrolled and which buttons get clicks. The fixture builds the view,
 * three pages and two buttons, then runs one frame so the pages are laid out before a test begins.
 * Listeners record page changes in changes and button clicks in buys. An injected touch is
 * followed by a frame before its effect is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// A 300 x 400 view in the middle of the screen (x 210..510) with three 300-wide pages; page 0
// and page 1 each hold a button.
class Paging : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* viewObject = Make("Store", nullptr, {300, 400});
    viewObject->AddComponent<Image>()->color = Color(1, 1, 1, 0);  // the swipe surface
    SceneObject* content = Make("Content", viewObject, {300, 400});
    for (int i = 0; i < 3; ++i) {
      SceneObject* page = Make("Page" + std::to_string(i), content, {300, 400});
      page->AddComponent<Image>()->raycastTarget = false;
      if (i < 2) {
        SceneObject* b = Make("Buy", page, {120, 60});
        b->AddComponent<Image>();
        b->AddComponent<Button>()->AddListener([this, i] { ++buys[size_t(i)]; });
      }
    }
    view = viewObject->AddComponent<PagedScrollView>();
    view->content = RectTransform::Of(*content);
    view->pageWidth = 300;
    view->onPageChanged.AddListener([this](int page) { changes.push_back(page); });
    // This first frame reports no page change: changes is still empty when a test starts.
    Frame();
  }
  // Finger down at x, moved to x + dx over moveFrames frames, held still holdFrames, released.
  void Swipe(float x, float dx, int moveFrames, int holdFrames, float y = 640) {
    Input::InjectTouch(0, TouchPhase::Began, x, y);
    Frame();
    // Counting from 1 makes the last step land on x + dx. The step size sets the speed: -60 over 3
    // frames is 20 px a frame, a flick, while -160 over 30 is about 5, a slow drag.
    for (int i = 1; i <= moveFrames; ++i) {
      Input::InjectTouch(0, TouchPhase::Moved, x + dx * float(i) / float(moveFrames), y);
      Frame();
    }
    // No move is injected while holding, so the finger's speed has time to fall before the
    // release.
    Frame(holdFrames);
    Input::InjectTouch(0, TouchPhase::Ended, x + dx, y);
    Frame();
  }
  PagedScrollView* view = nullptr;
  std::vector<int> changes;
  int buys[2] = {0, 0};
};

}  // namespace

TEST_F(Paging, PagesAreLaidOutSideBySideAndTheViewStartsOnStartPage) {
  EXPECT_EQ(view->pageCount(), 3);
  EXPECT_EQ(view->currentPage(), 0);
  for (int i = 0; i < 3; ++i) {
    const Transform* page = canvasObject->transform().Find("Store/Content/Page" + std::to_string(i));
    EXPECT_FLOAT_EQ(page->position().x, 360.0f + 300.0f * float(i));
  }
}

TEST_F(Paging, ReleasesSnapToTheNearestPageOrTheNextOnAFlick) {
  struct Case {
    const char* why;
    int startPage;
    float dx;          // finger movement, pixels (one per canvas unit here)
    int moveFrames;    // over this many frames
    int holdFrames;    // then held still
    int page;          // where it settles
    std::vector<int> changes;
  };
  // A slow release rounds the offset to the nearest page: 140 / 300 gives 0, 160 / 300 gives 1,
  // 520 / 300 = 1.73 gives 2. A flick moves one page its way even when far short of half a page.
  // Neither leaves the range 0..2, and settling on the starting page reports no change.
  const Case cases[] = {
      {"a slow drag under half a page snaps back", 0, -140, 30, 10, 0, {}},
      {"a slow drag past half a page goes on", 0, -160, 30, 10, 1, {1}},
      {"a slow drag to the right past half goes back a page", 1, 170, 30, 10, 0, {0}},
      {"a fast short flick goes on a page", 0, -60, 3, 0, 1, {1}},
      {"a fast short flick to the right goes back a page", 2, 60, 3, 0, 1, {1}},
      {"a flick that stops before release is a slow drag", 0, -60, 3, 12, 0, {}},
      {"a long slow drag crosses two pages", 0, -520, 40, 10, 2, {2}},
      {"flicking right on the first page stays there", 0, 80, 3, 0, 0, {}},
      {"flicking left on the last page stays there", 2, -80, 3, 0, 2, {}},
      {"dragging far past the last page stays on it", 2, -400, 30, 10, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    view->SetPage(c.startPage, false);
    // The jump to the start page may itself report a change, so the record is emptied after it.
    changes.clear();
    Swipe(360, c.dx, c.moveFrames, c.holdFrames);
    // The target page is decided on release, before the pages have finished sliding; the 20 frames
    // below let the slide end.
    EXPECT_EQ(view->currentPage(), c.page);
    EXPECT_EQ(changes, c.changes);
    Frame(20);
    EXPECT_FALSE(view->isSnapping());
    EXPECT_FLOAT_EQ(view->scrollOffset(), 300.0f * float(c.page));
    EXPECT_FLOAT_EQ(view->content->anchoredPosition().x, -300.0f * float(c.page));
  }
}

TEST_F(Paging, ThePagesFollowTheFingerAndResistPastTheEnds) {
  Input::InjectTouch(0, TouchPhase::Began, 400, 640);
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, 395, 640);  // under the drag threshold: nothing moves
  Frame();
  EXPECT_FALSE(view->isDragging());
  EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
  Input::InjectTouch(0, TouchPhase::Moved, 380, 640);  // past it: the pages catch up with the finger
  Frame();
  // The full 400 - 380 = 20 counts, not just the part beyond the drag threshold.
  EXPECT_FLOAT_EQ(view->scrollOffset(), 20);
  Input::InjectTouch(0, TouchPhase::Moved, 300, 640);
  Frame();
  EXPECT_TRUE(view->isDragging());
  EXPECT_FLOAT_EQ(view->scrollOffset(), 100);
  Input::InjectTouch(0, TouchPhase::Moved, 500, 640);  // 100 past the first page: half of it shows
  Frame();
  EXPECT_FLOAT_EQ(view->scrollOffset(), -50);
  Input::InjectTouch(0, TouchPhase::Ended, 500, 640);
  Frame(20);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(Paging, SwipesDoNothingWithHorizontalOffOrWhenVertical) {
  view->horizontal = false;
  // 200 px is past half a page, so this would go to page 1 if swipes were on.
  Swipe(360, -200, 10, 0);
  EXPECT_EQ(view->currentPage(), 0);
  EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
  view->horizontal = true;
  Input::InjectTouch(0, TouchPhase::Began, 300, 640);
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, 290, 760);  // mostly up
  Frame();
  EXPECT_FALSE(view->isDragging());
  Input::InjectTouch(0, TouchPhase::Ended, 290, 760);
  Frame();
  EXPECT_TRUE(changes.empty());
  // SetPage still works with swipes off.
  view->horizontal = false;
  view->SetPage(2, false);
  EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(Paging, ADragTheViewTakesReleasesTheButtonWithoutAClick) {
  Button* buy = canvasObject->transform().Find("Store/Content/Page0/Buy")->sceneObject().GetComponent<Button>();
  Input::InjectTouch(0, TouchPhase::Began, 360, 640);
  Frame();
  EXPECT_TRUE(buy->isPressed());
  // x 340 is still on the button, which spans 300..420, so it is the view's drag that ends the
  // press, not the finger leaving it. Coming back to 360 does not start the press again.
  Input::InjectTouch(0, TouchPhase::Moved, 340, 640);
  Frame();
  EXPECT_TRUE(view->isDragging());
  EXPECT_FALSE(buy->isPressed());
  Input::InjectTouch(0, TouchPhase::Moved, 360, 640);  // back over the button
  Frame();
  Input::InjectTouch(0, TouchPhase::Ended, 360, 640);
  Frame();
  EXPECT_EQ(buys[0], 0);
  // A small wobble under the drag threshold is still a tap.
  Input::InjectTouch(0, TouchPhase::Began, 360, 640);
  Frame();
  Input::InjectTouch(0, TouchPhase::Moved, 355, 642);
  Frame();
  Input::InjectTouch(0, TouchPhase::Ended, 355, 642);
  Frame();
  EXPECT_EQ(buys[0], 1);
}

TEST_F(Paging, PagesOutsideTheViewAreNotDrawnOrTouched) {
  // Page 1's button is on screen at x 660, outside the view (210..510).
  std::string error;
  EXPECT_FALSE(Ui().Click("Canvas/Store/Content/Page1/Buy", &error));
  EXPECT_NE(error.find("nothing takes touches"), std::string::npos) << error;
  Input::InjectTouch(0, TouchPhase::Began, 660, 640);
  Input::InjectTouch(0, TouchPhase::Ended, 660, 640);
  Frame(2);
  EXPECT_EQ(buys[1], 0);
  // Everything drawn is clipped to the view.
  for (const DrawCommand2D& cmd : Ui().drawList().commands()) {
    if (cmd.clip.z < 0) continue;
    // x, y, width and height of the view in pixels: 360 - 150 = 210 and 640 - 200 = 440.
    EXPECT_EQ(cmd.clip, glm::vec4(210, 440, 300, 400));
  }
  view->SetPage(1, false);
  Frame();
  EXPECT_TRUE(Ui().Click("Canvas/Store/Content/Page1/Buy", &error)) << error;
  EXPECT_EQ(buys[1], 1);
}

TEST_F(Paging, SetPageEasesThereEvenWhileTheGameIsPausedAndClampsBadIndexes) {
  Time::SetTimeScale(0);
  view->SetPage(1, true);
  // The current page and its event change at once; only the offset takes time.
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  Frame(5);
  EXPECT_GT(view->scrollOffset(), 0);
  EXPECT_LT(view->scrollOffset(), 300);
  Frame(15);  // 0.25 s of unscaled time
  EXPECT_FLOAT_EQ(view->scrollOffset(), 300);
  // The time scale is shared by the whole program, so it is put back here.
  Time::SetTimeScale(1);

  warnings.clear();
  // Index 7 is brought down to 2, with one warning, and still counts as a change.
  view->SetPage(7, false);
  EXPECT_EQ(view->currentPage(), 2);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("page 7 out of 0..2"), std::string::npos);
  view->NextPage();  // already last: nothing
  EXPECT_EQ(view->currentPage(), 2);
  view->PreviousPage();
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));
}

TEST_F(Paging, APageSetInCodeBeforeTheFirstFrameIsKept) {
  SceneObject* o = Make("Second", nullptr, {300, 400});
  SceneObject* content = Make("Content", o, {300, 400});
  for (const char* name : {"P0", "P1", "P2"}) Make(name, content, {300, 400});
  auto* v = o->AddComponent<PagedScrollView>();
  v->pageWidth = 300;
  v->content = RectTransform::Of(*content);
  // No frame has run for this view yet, so its first layout has to keep page 2 and not go back to
  // the start page. The content then sits 600 to the left, which puts P2 in the centre at 360.
  v->SetPage(2, false);
  Frame();
  EXPECT_EQ(v->currentPage(), 2);
  EXPECT_FLOAT_EQ(content->transform().Find("P2")->position().x, 360);
}

TEST_F(Paging, RemovingThePageBeingShownMovesToTheLastPage) {
  view->SetPage(2, false);
  Destroy(&canvasObject->transform().Find("Store/Content/Page2")->sceneObject());
  Frame(20);
  EXPECT_EQ(view->pageCount(), 2);
  EXPECT_EQ(view->currentPage(), 1);
  // Page 2 is gone, so the offset has to go from 600 back to 1 * 300.
  EXPECT_FLOAT_EQ(view->scrollOffset(), 300);
}
