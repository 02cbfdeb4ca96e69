/*
 * Sends synthetic touches to the UI and checks which control gets them, when a press turns into a
 * click, and what the lookups by point, finger and path answer. The helpers only hand touches to
 * Input; the UI reacts when Frame runs, so a test queues a touch, runs a frame and then reads the
 * button's state or the clicks counter. That counter lasts for a whole test, so table loops that
 * expect different counts reset it for each case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// A 200 x 80 button in the middle of the 720 x 1280 screen (x 260..460, y 600..680) with a label.
class Routing : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    buttonObject = Make("Play", nullptr, {200, 80});
    buttonObject->AddComponent<Image>();
    button = buttonObject->AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
    // Anchors (0, 0) to (1, 1) with no extra size stretch the label over the whole button, so a
    // touch on the button lands on its label too and must still press the parent.
    Make("Label", buttonObject, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Text>()->text = "Play";
  }
  // Points are screen pixels with y growing upwards. These three run no frame, so several touches
  // can be queued for the same one.
  void Down(glm::vec2 p, int finger = 0) { Input::InjectTouch(finger, TouchPhase::Began, p.x, p.y); }
  void Move(glm::vec2 p, int finger = 0) { Input::InjectTouch(finger, TouchPhase::Moved, p.x, p.y); }
  void Up(glm::vec2 p, int finger = 0) { Input::InjectTouch(finger, TouchPhase::Ended, p.x, p.y); }
  // The frame in between lets the UI see the button held; after the second one the listeners have
  // run and clicks can be read.
  void Tap(glm::vec2 p) {
    Down(p);
    Frame();
    Up(p);
    Frame();
  }
  // Created after the button, so as a later sibling it lies above it. It has no Button, so a touch
  // it takes clicks nothing. The caller destroys it.
  SceneObject* FullScreenImage(const std::string& name) {
    SceneObject* o = Make(name, nullptr, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    o->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    return o;
  }

  static constexpr glm::vec2 kCentre{360, 640};
  static constexpr glm::vec2 kOutside{360, 300};
  SceneObject* buttonObject = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(Routing, AButtonLooksPressedWhileHeldAndClicksOnRelease) {
  Down(kCentre);
  Frame();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(buttonObject->GetComponent<Image>()->stateTint(), button->pressedColor);
  EXPECT_EQ(clicks, 0);
  Up(kCentre);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(buttonObject->GetComponent<Image>()->stateTint(), button->normalColor);
}

// Both ends of the path count: the finger must go down on the button and come up on it. Leaving
// and coming back in between does not cancel the click.
TEST_F(Routing, TheFingersPathDecidesWhetherItClicks) {
  struct Case {
    const char* why;
    std::vector<std::pair<char, glm::vec2>> steps;  // D down, M move, U up; one frame after each
    int clicks;
  };
  // The button ends at x 460 and y 680, so edge is 5 inside its top right corner and off is 120
  // above it.
  const glm::vec2 c = kCentre, off{360, 800}, edge{455, 675};
  const Case cases[] = {
      {"a tap", {{'D', c}, {'U', c}}, 1},
      {"a tap on the label inside the button", {{'D', {300, 620}}, {'U', {300, 620}}}, 1},
      {"sliding around inside the button", {{'D', c}, {'M', edge}, {'M', c}, {'U', edge}}, 1},
      {"released off the button", {{'D', c}, {'M', off}, {'U', off}}, 0},
      {"slid off and back before release", {{'D', c}, {'M', off}, {'M', c}, {'U', c}}, 1},
      {"went down elsewhere and slid onto it", {{'D', off}, {'M', c}, {'U', c}}, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.why);
    clicks = 0;
    for (const auto& [op, p] : cs.steps) {
      if (op == 'D') Down(p);
      if (op == 'M') Move(p);
      if (op == 'U') Up(p);
      Frame();
    }
    EXPECT_EQ(clicks, cs.clicks);
    EXPECT_FALSE(button->isPressed());
  }
}

// Both touches are queued before a frame runs, so the down must not be lost when the up follows at
// once.
TEST_F(Routing, ATapWithinOneFrameStillClicks) {
  Down(kCentre);
  Up(kCentre);
  Frame(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, APressClicksHoweverLongItIsHeld) {
  struct Case {
    const char* why;
    // At 60 frames a second, 9 frames are 150 ms and 300 are five seconds. With 0 the up is queued
    // directly behind the down.
    int heldFrames;  // frames between the frame of the down and the up
    Transition transition;
  };
  const Case cases[] = {
      {"down and up between two frames", 0, Transition::ColorTint},
      {"one frame, as a quick click", 1, Transition::ColorTint},
      {"150 ms, a normal click", 9, Transition::ColorTint},
      {"five seconds, a hesitant player", 300, Transition::ColorTint},
      {"a button that shrinks while pressed still clicks after a long press", 60, Transition::Scale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clicks = 0;
    button->transition = c.transition;
    Down(kCentre);
    Frame(c.heldFrames);
    EXPECT_EQ(clicks, 0) << "clicked before the release";
    Up(kCentre);
    Frame(2);
    EXPECT_EQ(clicks, 1);
  }
}

// The topmost graphic that accepts touches gets them and does not hand them on to what lies
// beneath. Being visible does not matter: an image with alpha 0 is left out of the draw list but
// still blocks.
TEST_F(Routing, WhatIsDrawnOnTopTakesTheTouch) {
  struct Case {
    const char* why;
    std::function<void(SceneObject*)> setup;  // given a full-screen image drawn above the button
    int clicks;
  };
  const Case cases[] = {
      {"a full-screen image above the button blocks it", [](SceneObject*) {}, 0},
      {"not a raycast target: touches pass through", [](SceneObject* o) { o->GetComponent<Image>()->raycastTarget = false; }, 1},
      {"a group that does not block raycasts lets touches through",
       [](SceneObject* o) { o->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1},
      {"invisible but still a raycast target: blocks", [](SceneObject* o) { o->GetComponent<Image>()->color.a = 0; }, 0},
      {"drawn under the button (an earlier sibling): does not block",
       [](SceneObject* o) { o->transform().SetAsFirstSibling(); }, 1},
      {"inactive: does not block", [](SceneObject* o) { o->SetActive(false); }, 1},
      {"component disabled: does not block", [](SceneObject* o) { o->GetComponent<Image>()->SetEnabled(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clicks = 0;
    SceneObject* blocker = FullScreenImage("Blocker");
    c.setup(blocker);
    Tap(kCentre);
    EXPECT_EQ(clicks, c.clicks);
    // A blocker left behind would cover the button in later cases that expect a click.
    Destroy(blocker);
    Frame();
  }
}

// The overlay is created after the button's canvas in both rounds, so sortingOrder alone makes the
// difference: at 5 its image takes the tap, at -5 the button does.
TEST_F(Routing, CanvasesWithAHigherSortingOrderAreOnTop) {
  for (int order : {5, -5}) {
    SCOPED_TRACE(order);
    clicks = 0;
    SceneObject* overlay = SceneObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = order;
    SceneObject* img = Make("Dim", overlay, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    img->AddComponent<Image>();
    Tap(kCentre);
    EXPECT_EQ(clicks, order > 0 ? 0 : 1);
    Destroy(overlay);
    Frame();
  }
}

TEST_F(Routing, NonInteractableButtonsTakeTheTouchButDoNotClick) {
  button->interactable = false;
  Frame();
  EXPECT_EQ(buttonObject->GetComponent<Image>()->stateTint(), button->disabledColor);
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  // The button's own flag goes back to true first, so the second missing click and the false from
  // IsInteractable are due to the group alone.
  button->interactable = true;
  buttonObject->AddComponent<CanvasGroup>()->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsInteractable());
}

// pressedScale is a factor on the scale the object had before the press, 2 * 0.9 = 1.8, and not a
// final value.
TEST_F(Routing, ScaleTransitionShrinksWhilePressedAndRestoresAfter) {
  button->transition = Transition::ColorTintAndScale;
  button->pressedScale = 0.9f;
  buttonObject->transform().SetLocalScale({2, 2, 1});
  Down(kCentre);
  Frame();
  EXPECT_FLOAT_EQ(buttonObject->transform().localScale().x, 1.8f);
  Move({360, 900});  // off the button: looks released
  Frame();
  EXPECT_FLOAT_EQ(buttonObject->transform().localScale().x, 2.0f);
  // Sliding back shrinks from the restored 2 again; a factor applied to the pressed scale would
  // give 1.8 * 0.9 = 1.62.
  Move(kCentre);
  Frame();
  EXPECT_FLOAT_EQ(buttonObject->transform().localScale().x, 1.8f);
  Up(kCentre);
  Frame();
  EXPECT_FLOAT_EQ(buttonObject->transform().localScale().x, 2.0f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, AClickThatDestroysTheButtonIsSafe) {
  // Runs while the button's own click is being handled, so the object goes away under the code
  // calling its listeners. buttonObject must not be used afterwards; the second tap needs only a
  // screen point.
  button->AddListener([this] { Destroy(buttonObject); });
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  Tap(kCentre);  // nothing there any more
  EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, ListenersWithADestroyedOwnerAreSkipped) {
  SceneObject* owner = SceneObject::Create("Owner");
  int ownerCalls = 0;
  // Passing owner ties this listener to that object; the one from SetUp has no owner and goes on
  // counting.
  button->AddListener([&ownerCalls] { ++ownerCalls; }, owner);
  Tap(kCentre);
  Destroy(owner);
  Frame();
  Tap(kCentre);
  EXPECT_EQ(ownerCalls, 1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Routing, TwoFingersPressTwoButtonsIndependently) {
  // The offset of 300 puts its centre at (360, 940), clear of the first button, which ends at y
  // 680.
  SceneObject* other = Make("Other", nullptr, {100, 100}, {0, 300});
  other->AddComponent<Image>();
  int otherClicks = 0;
  other->AddComponent<Button>()->AddListener([&otherClicks] { ++otherClicks; });
  Down(kCentre, 0);
  Down({360, 940}, 1);
  Frame();
  Up({360, 940}, 1);
  Frame();
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->isPressed());
  Up(kCentre, 0);
  Frame();
  EXPECT_EQ(clicks, 1);
}

// The query takes either a point, judged by what lies there, or a finger number, judged by where
// that finger went down.
TEST_F(Routing, IsPointerOverUiForTheGameToIgnoreUiTouches) {
  EXPECT_TRUE(Ui().IsPointerOverUi(kCentre));
  EXPECT_FALSE(Ui().IsPointerOverUi(kOutside));
  Down(kOutside, 0);
  Down(kCentre, 1);
  Frame();
  EXPECT_FALSE(Ui().IsPointerOverUi(0));
  EXPECT_TRUE(Ui().IsPointerOverUi(1));
  // A finger that went down on the UI stays the UI's after leaving it.
  Move(kOutside, 1);
  Frame();
  EXPECT_TRUE(Ui().IsPointerOverUi(1));
  Up(kOutside, 1);
  Frame();
  EXPECT_TRUE(Ui().IsPointerOverUi(1)) << "still answered in the frame the finger ends";
  EXPECT_FALSE(Ui().IsPointerOverUi(7)) << "no such finger";
}

TEST_F(Routing, ATogglesTapFlipsItShowsItsGraphicAndTellsListeners) {
  SceneObject* box = Make("Sound", nullptr, {80, 80}, {0, -300});
  box->AddComponent<Image>();
  SceneObject* check = Make("Check", box, {60, 60});
  Image* mark = check->AddComponent<Image>();
  // The mark covers the middle of the box; as a raycast target it would be the topmost one at the
  // tapped point.
  mark->raycastTarget = false;
  Toggle* toggle = box->AddComponent<Toggle>();
  toggle->graphic = mark;
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on); });
  // The second argument false keeps listeners quiet, so seen is still empty when the taps begin.
  // The mark follows the state without a frame.
  toggle->SetIsOn(false, false);
  EXPECT_FALSE(mark->enabled());
  Tap({360, 340});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->enabled());
  Tap({360, 340});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(mark->enabled());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  toggle->SetIsOn(true, false);  // silent
  toggle->SetIsOn(true);         // no change, no call
  EXPECT_EQ(seen.size(), 2u);
}

// No Frame call is needed: Click has pressed and released the button by the time it returns.
TEST_F(Routing, ClickPressesTheButtonAtAPathThroughTheHitTest) {
  std::string error;
  EXPECT_TRUE(Ui().Click("Canvas/Play", &error)) << error;
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
}

TEST_F(Routing, ScreenCenterOfIsWhereAFingerPressesTheObject) {
  // Moved from the middle: the answer follows the object, and a tap there presses it.
  RectTransform::Ensure(*buttonObject).SetAnchoredPosition({100, -200});
  // The centre (360, 640) moved by (100, -200) is (460, 440).
  const auto at = Ui().ScreenCenterOf("Canvas/Play");
  ASSERT_TRUE(at.has_value());
  EXPECT_FLOAT_EQ(at->x, 460);
  EXPECT_FLOAT_EQ(at->y, 440);
  Tap(*at);
  EXPECT_EQ(clicks, 1);

  struct Case {
    const char* why;
    std::string path;
  };
  buttonObject->SetActive(false);
  const Case missing[] = {{"no object at the path", "Canvas/Nope"},
                          {"no root of that name", "Nope/Play"},
                          {"the object is inactive", "Canvas/Play"}};
  for (const Case& c : missing) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(Ui().ScreenCenterOf(c.path).has_value());
  }
}

TEST_F(Routing, ClickFailsWithAReasonWhenTheButtonCannotBePressed) {
  struct Case {
    const char* why;
    std::string path;
    // setup breaks one thing and undo puts it back, so the next case starts from a clickable
    // button and fails for its own reason.
    std::function<void()> setup;
    std::function<void()> undo;
    std::string reason;
  };
  // Captured by reference, so the undo of the dialog case destroys the object its setup created.
  SceneObject* blocker = nullptr;
  SceneObject* plain = Make("Plain", nullptr, {50, 50}, {0, 400});
  plain->AddComponent<Image>();
  SceneObject* bare = Make("Bare", nullptr, {50, 50}, {0, -400});
  bare->AddComponent<Button>();
  const Case cases[] = {
      {"no object at the path", "Canvas/Nope", [] {}, [] {}, "no such object"},
      {"no root of that name", "Nope/Play", [] {}, [] {}, "no such object"},
      {"the object is inactive", "Canvas/Play", [&] { buttonObject->SetActive(false); },
       [&] { buttonObject->SetActive(true); }, "inactive"},
      {"its canvas is inactive", "Canvas/Play", [&] { canvasObject->SetActive(false); },
       [&] { canvasObject->SetActive(true); }, "inactive"},
      {"not a button", "Canvas/Plain", [] {}, [] {}, "not a button"},
      {"the button component is disabled", "Canvas/Play", [&] { button->SetEnabled(false); },
       [&] { button->SetEnabled(true); }, "disabled"},
      {"not interactable", "Canvas/Play", [&] { button->interactable = false; }, [&] { button->interactable = true; },
       "not interactable"},
      {"covered by a dialog's full-screen image", "Canvas/Play", [&] { blocker = FullScreenImage("Dialog"); },
       [&] { Destroy(blocker); }, "covered by Canvas/Dialog at (360, 640)"},
      {"a button with no graphic to touch", "Canvas/Bare", [] {}, [] {}, "nothing takes touches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    c.setup();
    std::string error;
    EXPECT_FALSE(Ui().Click(c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // rfind with start 0 can only match at index 0, so this checks that the message begins with
    // the clicked path.
    EXPECT_EQ(error.rfind("click " + c.path + ": ", 0), 0u) << error;
    c.undo();
  }
  // The loop does not reset the counter, so 0 covers all the failed clicks together.
  EXPECT_EQ(clicks, 0);
  // Without an error slot the reason is logged as an error.
  warnings.clear();
  EXPECT_FALSE(Ui().Click("Canvas/Nope"));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "click Canvas/Nope: no such object");
}
