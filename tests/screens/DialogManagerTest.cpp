/*
 * Tests the dialog stack with bare scene objects instead of real dialogs. Dialogs are opened and
 * closed through the shared manager, and the tests then compare its list of names, the order of
 * the canvas's children and the events a probe has recorded. The one overlay is followed
 * throughout: its colour, its place below the top dialog and its removal. The last tests cover
 * objects destroyed without a close and a scene that has no canvas.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::DialogEventProbe;
using screenstest::ScreensFixture;

namespace {

class DialogStack : public ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    // The probe has to exist before the first Popup, or that dialog's event would be missing from
    // its list.
    probe = engine::SceneObject::Create("Probe")->AddComponent<DialogEventProbe>();
  }
  // The object only has a name and a size and is not open yet; it joins the stack when a test
  // passes it to Popup.
  engine::SceneObject* Dialog(const std::string& name) {
    engine::SceneObject* d = engine::SceneObject::Create(name);
    engine::RectTransform::Ensure(*d).SetSizeDelta({600, 800});
    return d;
  }
  engine::SceneObject* Overlay() { return Dialogs().overLay.get(); }
  // Needs an open dialog: the overlay is null while the stack is empty, and this does not check
  // for it.
  engine::Color OverlayColor() { return Overlay()->GetComponent<engine::Image>()->color; }
  /// Names of the canvas's children, in draw order.
  std::vector<std::string> CanvasChildren() {
    std::vector<std::string> names;
    for (engine::Transform* c : canvas->transform().children()) names.push_back(c->sceneObject().name);
    return names;
  }
  // Belongs to the Probe object, not to this class. Its events pile up during a test, so tests
  // clear them to look at one action alone.
  DialogEventProbe* probe = nullptr;
};

// A failure is reported at these lines, not at the caller, so the scoped trace of the row tells
// which case it was.
void ExpectColor(const engine::Color& got, const engine::Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-6);
  EXPECT_NEAR(got.g, want.g, 1e-6);
  EXPECT_NEAR(got.b, want.b, 1e-6);
  EXPECT_NEAR(got.a, want.a, 1e-6);
}

}  // namespace

TEST_F(DialogStack, OverlayColourAndOpeningFollowTheOptionsAcrossTheStack) {
  using Param = DialogManager::PopupParam;
  // The steps of a row stay open on top of each other, which lets a later popup meet the colour an
  // earlier one left.
  struct Step {
    Param param;
    engine::Color overlay;  // overlay colour after this popup
    bool animated;          // the dialog starts at scale 0.8
  };
  struct Row {
    const char* why;
    std::vector<Step> steps;
  };
  const engine::Color normal = DialogManager::layerNormalColor, blue = DialogManager::layerBlueColor,
                      dark = DialogManager::layerDarkColor;
  // The colour belongs to the stack, the animation to the single dialog. A plain dialog opened on
  // a blue one names no colour, so the overlay stays blue, yet it starts at 0.8 because its own
  // options do not turn the animation off.
  const Row rows[] = {
      {"no option: black 80 %, animated", {{{}, normal, true}}},
      {"blueColor: blue, no animation", {{{{"blueColor", "true"}}, blue, false}}},
      {"darkColor: dark, no animation", {{{{"darkColor", "true"}}, dark, false}}},
      {"withoutAnim wins over a colour key", {{{{"withoutAnim", "true"}, {"darkColor", "true"}}, normal, false}}},
      {"darkColor is looked at before blueColor", {{{{"darkColor", "true"}, {"blueColor", "true"}}, dark, false}}},
      {"an unknown key opens like no option", {{{{"other", "true"}}, normal, true}}},
      {"a plain dialog on a blue one keeps the overlay blue", {{{{"blueColor", "true"}}, blue, false}, {{}, blue, true}}},
      {"a colour set later replaces the earlier one", {{{{"blueColor", "true"}}, blue, false}, {{{"darkColor", "true"}}, dark, false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    for (size_t i = 0; i < row.steps.size(); ++i) {
      engine::SceneObject* d = Dialog("D" + std::to_string(i));
      Dialogs().Popup(d, row.steps[i].param);
      ExpectColor(OverlayColor(), row.steps[i].overlay);
      // Read before any frame has run, so an animated dialog is still at its starting scale.
      EXPECT_FLOAT_EQ(d->transform().localScale().x, row.steps[i].animated ? 0.8f : 1.0f);
    }
    Dialogs().CloseAll();
    EXPECT_EQ(Overlay(), nullptr);
  }
  // Once the stack has emptied, the next overlay starts black again.
  Dialogs().Popup(Dialog("After"), {});
  ExpectColor(OverlayColor(), normal);
}

TEST_F(DialogStack, TheOpeningAnimationEndsAtFullSizeAfterAFifthOfASecond) {
  engine::SceneObject* d = Dialog("A");
  Dialogs().Popup(d);
  // The animation takes 0.2 seconds; the extra 0.05 makes sure its last step has run.
  Seconds(0.25);
  EXPECT_NEAR(d->transform().localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(d->transform().localScale().y, 1.0f, 1e-4);
}

TEST_F(DialogStack, OneOverlaySitsJustBelowTheTopDialog) {
  engine::SceneObject* a = Dialog("A");
  engine::SceneObject* b = Dialog("B");
  Dialogs().Popup(a);
  EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"OverLay", "A"}));
  Dialogs().Popup(b);
  // The overlay moved up from below A, so A now lies behind it and only B is in front.
  EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"A", "OverLay", "B"}));
  engine::RectTransform* rect = engine::RectTransform::Of(*Overlay());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(1100, 1865));
  EXPECT_EQ(Overlay()->GetComponent<engine::Image>()->type, engine::ImageType::Sliced);
  EXPECT_TRUE(Dialogs().IsTopestDialog(b));
  EXPECT_FALSE(Dialogs().IsTopestDialog(a));
  // Two popups give two events and no "closed". "poped" is the event's actual name, so its
  // spelling has to match.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"poped", "poped"}));
}

TEST_F(DialogStack, ClosingADialogThatIsNotOnTopKeepsTheTopAndItsOverlay) {
  engine::SceneObject* a = Dialog("A");
  engine::SceneObject* b = Dialog("B");
  engine::SceneObject* c = Dialog("C");
  for (engine::SceneObject* d : {a, b, c}) Dialogs().Popup(d);
  // Drops the three events from opening, so that only what Close sends is left to compare.
  probe->events.clear();
  // The raw pointer b dangles once the dialog is destroyed, while this reference turns false and
  // can still be tested.
  const engine::Ref<engine::SceneObject> bRef(b);

  Dialogs().Close(b);

  EXPECT_FALSE(bRef) << "closed means destroyed at once";
  EXPECT_EQ(probe->events, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(Dialogs().DialogNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(Dialogs().IsTopestDialog(c));
  EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"A", "OverLay", "C"}));
}

TEST_F(DialogStack, ClosingTheTopPutsTheOverlayUnderTheNewTop) {
  engine::SceneObject* a = Dialog("A");
  engine::SceneObject* b = Dialog("B");
  Dialogs().Popup(a);
  Dialogs().Popup(b);
  Dialogs().Close(b);
  EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"OverLay", "A"}));
  EXPECT_TRUE(Dialogs().IsTopestDialog(a));
}

TEST_F(DialogStack, CloseAllClosesEveryDialogOnceAndRemovesTheOverlay) {
  std::vector<engine::Ref<engine::SceneObject>> opened;
  for (const char* name : {"A", "B", "C"}) {
    engine::SceneObject* d = Dialog(name);
    opened.emplace_back(d);
    Dialogs().Popup(d);
  }
  probe->events.clear();
  EXPECT_TRUE(Dialogs().HasDialog());

  Dialogs().CloseAll();

  // Exactly three events: closing the whole stack neither skips a dialog nor reports one twice.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"closed", "closed", "closed"}));
  for (const auto& d : opened) EXPECT_FALSE(d);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_FALSE(Dialogs().HasDialog());
}

TEST_F(DialogStack, HasDialogFollowsTheStack) {
  EXPECT_FALSE(Dialogs().HasDialog());
  engine::SceneObject* a = Dialog("A");
  Dialogs().Popup(a);
  EXPECT_TRUE(Dialogs().HasDialog());
  Dialogs().Close(a);
  EXPECT_FALSE(Dialogs().HasDialog());
}

TEST_F(DialogStack, CloseOfSomethingThatIsNotAnOpenDialogChangesNothing) {
  Dialogs().Popup(Dialog("A"));
  engine::SceneObject* stranger = Dialog("Stranger");
  probe->events.clear();
  // An object that was never opened and a null pointer are both ignored. The stranger stays alive,
  // and its creator still has to deal with it.
  Dialogs().Close(stranger);
  Dialogs().Close(nullptr);
  EXPECT_TRUE(engine::Ref<engine::SceneObject>(stranger)) << "not destroyed";
  EXPECT_TRUE(probe->events.empty());
  EXPECT_EQ(Dialogs().DialogNames(), (std::vector<std::string>{"A"}));
}

TEST_F(DialogStack, ADialogThatEndedWithItsSceneNoLongerCountsAsOpen) {
  engine::SceneObject* a = Dialog("A");
  Dialogs().Popup(a);
  // What a scene change does to a dialog nobody closed.
  engine::Destroy(a);
  // Neither object went through Close, so the manager has to notice by itself that they are gone.
  engine::Destroy(Overlay());
  EXPECT_FALSE(Dialogs().HasDialog()) << "the level view would otherwise ignore play input for ever";
  Dialogs().Popup(Dialog("B"));
  ASSERT_NE(Overlay(), nullptr) << "a new overlay replaces the destroyed one";
  EXPECT_EQ(CanvasChildren(), (std::vector<std::string>{"OverLay", "B"}));
  EXPECT_EQ(Dialogs().DialogNames(), (std::vector<std::string>{"B"}));
}

TEST_F(DialogStack, ASceneWithoutCanvasShowsNoDialogAndSaysWhy) {
  // The fixture's canvas pointer is dead from here on, so CanvasChildren must not be called in
  // this test.
  engine::Destroy(canvas);
  engine::SceneObject* a = Dialog("A");
  const engine::Ref<engine::SceneObject> ref(a);
  Dialogs().Popup(a);
  EXPECT_FALSE(Dialogs().HasDialog());
  // Popup takes over the dialog even when it cannot show it. It is destroyed rather than left
  // loose in the scene, so a caller must not use its pointer afterwards.
  EXPECT_FALSE(ref);
  EXPECT_EQ(LinesStarting("E DialogManager.Popup: the scene").size(), 1u);
}
