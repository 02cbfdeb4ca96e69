/*
 * Feeds touches, mouse and key events into the static Input and checks what the game sees frame by
 * frame. Events go in either directly through InjectTouch or as SDL events, which are first mapped
 * to screen pixels and small finger ids; a frame then turns the queued events into one phase per
 * finger. Tables of steps compare the touches of a frame, written as text, with an expected
 * string. Captures registered with Input can take fingers and the back key away from the game.
 * Input and Screen outlive a case, so loops reset them before the next one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

// "0:Began@10,20 1:Moved@5,5" for the current frame.
std::string FrameTouches() {
  std::string out;
  // Keeps Input's own order instead of sorting by finger id; the tests rely on it when a reused id
  // comes later in the list.
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    // The stream prints 10.0f as "10", so expectations can be written with whole numbers.
    std::ostringstream s;
    s << t.fingerId << ":" << PhaseName(t.phase) << "@" << t.position.x << "," << t.position.y;
    if (!out.empty()) out += ' ';
    out += s.str();
  }
  return out;
}

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected pixel values in the SDL tests come from this size, for example a y of 280 from
    // the top becoming 1000 from the bottom.
    Screen::Set(720, 1280);
    Engine::Create().AddSystem<InputSystem>();
    sink = Log::AddSink([this](LogLevel level, std::string_view text) {
      // Collects everything that is not Info, errors included, so an empty list means the input
      // was accepted without complaint.
      if (level != LogLevel::Info) warnings.emplace_back(text);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it goes before the fixture does; messages logged during
    // shutdown are no longer collected.
    Log::RemoveSink(sink);
    Engine::Shutdown();
  }
  void Frame() { Engine::Get().RunFrame(1.0f / 60.0f); }
  int sink = 0;
  std::vector<std::string> warnings;
};

}  // namespace

// Steps: "D id x y" down, "M id x y" move, "U id x y" up, "C id x y" cancel, "F" one frame.
// Each "F" is checked against the next entry of expect.
TEST_F(InputFixture, PhasesFollowTheQueuedEventsOnePhaseChangePerFingerAndFrame) {
  struct Case {
    const char* why;
    std::vector<std::string> steps;
    std::vector<std::string> expect;
  };
  // Two rules decide the frames. Moves of a finger merge, and a release in the same frame
  // overrides them, so M to 40 and U at 60 show only Ended@60. But nothing replaces a Began in its
  // frame, and a new Began waits until the Ended has been shown; such events stay queued for a
  // later frame, without delaying other fingers.
  const Case cases[] = {
      {"a tap inside one frame still shows Began, then Ended, then nothing",
       {"D 0 10 20", "U 0 10 20", "F", "F", "F"},
       {"0:Began@10,20", "0:Ended@10,20", ""}},
      {"a finger held still is Stationary",
       {"D 0 10 20", "F", "F", "F"},
       {"0:Began@10,20", "0:Stationary@10,20", "0:Stationary@10,20"}},
      {"moves within one frame merge into one Moved at the last position",
       {"D 0 10 20", "F", "M 0 15 20", "M 0 30 25", "F", "F"},
       {"0:Began@10,20", "0:Moved@30,25", "0:Stationary@30,25"}},
      {"a move right after going down waits a frame, so Began keeps the down position",
       {"D 0 10 20", "M 0 50 20", "F", "F"},
       {"0:Began@10,20", "0:Moved@50,20"}},
      {"a move and a release in one frame end at the release position",
       {"D 0 10 20", "F", "M 0 40 20", "U 0 60 20", "F", "F"},
       {"0:Began@10,20", "0:Ended@60,20", ""}},
      {"down, up and down again of one finger in one frame are three frames of phases",
       {"D 0 1 1", "U 0 1 1", "D 0 5 5", "F", "F", "F", "F"},
       {"0:Began@1,1", "0:Ended@1,1", "0:Began@5,5", "0:Stationary@5,5"}},
      {"a cancel shows Canceled once",
       {"D 0 1 1", "F", "C 0 1 1", "F", "F"},
       {"0:Began@1,1", "0:Canceled@1,1", ""}},
      {"two fingers are independent; one's settled phase does not hold the other back",
       {"D 0 1 1", "F", "D 1 9 9", "M 0 2 2", "U 1 9 9", "F", "F", "F"},
       {"0:Began@1,1", "0:Moved@2,2 1:Began@9,9", "0:Stationary@2,2 1:Ended@9,9", "0:Stationary@2,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Cases reuse finger 0 and some end with it still down, which would make the next Began a
    // second press.
    Input::Reset();
    size_t frame = 0;
    for (const std::string& step : c.steps) {
      if (step == "F") {
        Frame();
        // Stops before indexing past the expectations when a case has more frames than entries;
        // the check after the loop catches the opposite.
        ASSERT_LT(frame, c.expect.size());
        EXPECT_EQ(FrameTouches(), c.expect[frame]) << "frame " << frame;
        ++frame;
        continue;
      }
      std::istringstream in(step);
      char op = 0;
      int id = 0;
      float x = 0, y = 0;
      in >> op >> id >> x >> y;
      const TouchPhase phase = op == 'D'   ? TouchPhase::Began
                               : op == 'M' ? TouchPhase::Moved
                               : op == 'U' ? TouchPhase::Ended
                                           : TouchPhase::Canceled;
      Input::InjectTouch(id, phase, x, y);
    }
    EXPECT_EQ(frame, c.expect.size());
    // The message is built only on failure, when the list has a first entry.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  }
}

TEST_F(InputFixture, DeltaAndStartPositionAreKeptPerFinger) {
  Input::InjectTouch(3, TouchPhase::Began, 100, 200);
  Frame();
  Input::InjectTouch(3, TouchPhase::Moved, 110, 190);
  Input::InjectTouch(3, TouchPhase::Moved, 130, 180);
  Frame();
  const Touch* t = Input::FindTouch(3);
  ASSERT_TRUE(t);
  // Measured from the position in the previous frame, (100, 200), to the last move, (130, 180).
  // The step from the move in between would have been (20, -10).
  EXPECT_EQ(t->deltaPosition, glm::vec2(30, -20));
  EXPECT_EQ(t->startPosition, glm::vec2(100, 200));
  Frame();
  // A frame without a move clears the delta. The touch is looked up again instead of reusing the
  // pointer from the frame before.
  EXPECT_EQ(Input::FindTouch(3)->deltaPosition, glm::vec2(0, 0));
  EXPECT_EQ(Input::FindTouch(4), nullptr);
}

TEST_F(InputFixture, SequencesThatMakeNoSenseAreLoggedAndIgnored) {
  Input::InjectTouch(7, TouchPhase::Moved, 1, 1);
  Input::InjectTouch(8, TouchPhase::Ended, 1, 1);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("finger 7 that is not down"), std::string::npos) << warnings[0];
  // Cleared so that the count below covers the double press alone.
  warnings.clear();
  Input::InjectTouch(1, TouchPhase::Began, 1, 1);
  Frame();
  Input::InjectTouch(1, TouchPhase::Began, 4, 1);
  Frame();
  // The second Began does not restart the finger: it is taken as a move to the new position, along
  // with the warning.
  EXPECT_EQ(FrameTouches(), "1:Moved@4,1");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("went down twice"), std::string::npos);
}

namespace {

SDL_Event FingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Window coordinates have y down. With which left at 0 the event counts as a real mouse;
// SDL_TOUCH_MOUSEID there marks one that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  // Set even for the case that moves without a press and expects no touch, so Input has to go by
  // the button events it has seen, not by this field.
  e.motion.state = SDL_BUTTON_LMASK;
  return e;
}

}  // namespace

TEST_F(InputFixture, SdlFingersAreScaledToScreenPixelsWithYUpAndGetSmallIds) {
  // Normalised window coordinates with y down become pixels with y up.
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 5, 1001, 0.25f, 0.25f));
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 5, 2002, 0.5f, 1.0f));
  Frame();
  // 0.25 * 720 = 180 and (1 - 0.25) * 1280 = 960. The bottom edge, y 1.0, lands at 0.
  EXPECT_EQ(FrameTouches(), "0:Began@180,960 1:Began@360,0");
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERMOTION, 5, 2002, 0.5f, 0.5f));
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERUP, 5, 1001, 0.25f, 0.25f));
  Frame();
  EXPECT_EQ(FrameTouches(), "0:Ended@180,960 1:Moved@360,640");
  // The ended finger still occupies its id in the frame that shows Ended; this frame drops it and
  // frees 0.
  Frame();
  // The lowest free id is handed out again.
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 5, 3003, 0.0f, 0.0f));
  Frame();
  // Finger 0 is listed after 1 because it went down later: the order follows the presses, not the
  // ids.
  EXPECT_EQ(FrameTouches(), "1:Stationary@360,640 0:Began@0,1280");
}

TEST_F(InputFixture, MouseIsOneFingerAndSdlSynthesisedEventsAreIgnored) {
  struct Case {
    const char* why;
    std::vector<SDL_Event> events;
    std::string expect;  // touches after one frame
  };
  const Case cases[] = {
      {"left button down is a finger at the pointer, y flipped",
       {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 280)}, "0:Began@100,1000"},
      {"the right button is not a finger", {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 280)}, ""},
      {"mouse events SDL made from a touch would count the finger twice",
       {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 280, SDL_TOUCH_MOUSEID)}, ""},
      {"touch events SDL made from the mouse would count the mouse twice",
       {FingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)}, ""},
      {"moving the mouse without the button pressed is no touch", {MouseMotion(100, 100)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Input::Reset();
    for (const SDL_Event& e : c.events) Input::HandleSdlEvent(e);
    Frame();
    EXPECT_EQ(FrameTouches(), c.expect);
  }
  Input::Reset();
  // The press is what makes the following motion a touch, and the mouse stays finger 0 until the
  // button is released.
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0));
  Frame();
  Input::HandleSdlEvent(MouseMotion(20, 0));
  Frame();
  EXPECT_EQ(FrameTouches(), "0:Moved@20,1280");
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 0));
  Frame();
  EXPECT_EQ(FrameTouches(), "0:Ended@30,1280");
}

TEST_F(InputFixture, FocusLossCancelsEveryFingerAndLaterSdlEventsOfThemAreDropped) {
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 5, 1, 0.5f, 0.5f));
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  SDL_Event focus{};
  // Losing focus cancels the fingers and forgets which SDL finger or button they belonged to, so
  // the late releases find no match and are dropped without a warning.
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Input::HandleSdlEvent(focus);
  // The releases arrive after the cancel; they must not show as a second end.
  Input::HandleSdlEvent(FingerEvent(SDL_FINGERUP, 5, 1, 0.5f, 0.5f));
  Input::HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0));
  Frame();
  EXPECT_EQ(FrameTouches(), "0:Canceled@360,640 1:Canceled@0,1280");
  Frame();
  EXPECT_EQ(FrameTouches(), "");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(InputFixture, SdlPositionsMapThroughTheLetterboxAndPressesOnTheBarsAreIgnored) {
  struct Case {
    const char* why;
    Letterbox box;
    std::vector<SDL_Event> events;  // then one frame
    std::string expect;
  };
  // The picture keeps the 720 to 1280 shape: a height of 720 gives a width of 405, and half of the
  // remaining 875 is 437 after rounding down. In the tall window 1080 gives 1920, with 240 left
  // above and below.
  const Letterbox landscape = Letterbox::Fit(1280, 720);  // picture 405x720 at x 437
  const Letterbox tall = Letterbox::Fit(1080, 2400);      // picture 1080x1920 at y 240
  // The first click maps to x 537 - 437 = 100 and y 720 - 520 = 200. The picture ends at 437 + 405
  // = 842, so x 900 is on the right bar. On the tall screen 0.05 * 2400 = 120 lies above the
  // picture's top at 240.
  const Case cases[] = {
      {"a click in the picture lands in picture pixels", landscape,
       {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 537, 520)}, "0:Began@100,200"},
      {"a click on the left bar is not the game's", landscape,
       {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 360)}, ""},
      {"a click on the right bar neither", landscape, {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, 360)}, ""},
      {"a finger at the window's centre is at the picture's centre", landscape,
       {FingerEvent(SDL_FINGERDOWN, 5, 1, 0.5f, 0.5f)}, "0:Began@203,360"},
      {"a finger on the top bar of a tall screen is ignored", tall, {FingerEvent(SDL_FINGERDOWN, 5, 1, 0.5f, 0.05f)}, ""},
      {"a drag that began in the picture goes on over the bar", landscape,
       {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 537, 520), MouseMotion(300, 520)}, "0:Began@100,200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Input::Reset();
    // In place before the events go in, because their window positions are mapped through this
    // box.
    Screen::Set(c.box);
    for (const SDL_Event& e : c.events) Input::HandleSdlEvent(e);
    Frame();
    EXPECT_EQ(FrameTouches(), c.expect);
  }
  Frame();
  // 300 - 437 = -137: a press must begin in the picture, but a drag is neither clamped nor ended
  // when it leaves.
  EXPECT_EQ(FrameTouches(), "0:Moved@-137,200");  // the last case's move, outside the picture
  Screen::Set(720, 1280);
}

namespace {

// A capture that takes fingers while `taking` and the back key while `takesBack`, and writes down
// what it is given: "B0" began finger 0, "M0", "S0", "E0", "C0", "back".
class ProbeCapture : public InputCapture {
 public:
  bool WantsTouch(const Touch&) override { return taking; }
  void OnCapturedTouch(const Touch& t) override {
    // Indexed by the numeric value of TouchPhase, so the letters must stay in the enum's order:
    // Began, Moved, Stationary, Ended, Canceled.
    const char* phase = "BMSEC";
    log += std::string(log.empty() ? "" : " ") + phase[static_cast<int>(t.phase)] + std::to_string(t.fingerId);
  }
  bool OnBack() override {
    // Writes the entry even when it then declines, so a test can tell a capture that was asked
    // from one that was passed over.
    log += std::string(log.empty() ? "" : " ") + "back";
    return takesBack;
  }
  bool taking = false;
  bool takesBack = false;
  std::string log;
};

}  // namespace

// Steps: "D id x y", "M id x y", "U id x y" as above; "T1"/"T0" the capture starts/stops taking;
// "R" removes it; "F" one frame, checked as "game touches | what the capture was given".
TEST_F(InputFixture, ACaptureHoldsItsFingersFromTakingToEndAndTheGameNeverSeesThem) {
  struct Case {
    const char* why;
    std::vector<std::string> steps;
    std::vector<std::string> expect;
  };
  // The probe's log grows over the whole case, so each entry repeats the earlier ones. In the
  // second case the game's Canceled and the capture's first phase fall in the same frame, and the
  // capture gets S0 without ever seeing B0. In the last one removal sends the capture nothing, and
  // finger 0 belongs to the game again only after a new press.
  const Case cases[] = {
      {"a finger that goes down on the capture is its own for every phase",
       {"T1", "D 0 10 20", "F", "M 0 30 20", "F", "U 0 30 20", "F", "F"},
       {" | B0", " | B0 M0", " | B0 M0 E0", " | B0 M0 E0"}},
      {"a finger already down when the capture appears ends for the game with Canceled, then is the capture's",
       {"D 0 10 20", "F", "T1", "F", "F", "U 0 10 20", "F"},
       {"0:Began@10,20 | ", "0:Canceled@10,20 | S0", " | S0 S0", " | S0 S0 E0"}},
      {"the capture keeps a finger to its end after it stops taking; new fingers are the game's again",
       {"T1", "D 0 10 20", "F", "T0", "M 0 50 20", "D 1 5 5", "F", "U 0 50 20", "F"},
       {" | B0", "1:Began@5,5 | B0 M0", "1:Stationary@5,5 | B0 M0 E0"}},
      {"a removed capture's finger stays hidden from the game until it ends",
       {"T1", "D 0 10 20", "F", "R", "M 0 50 20", "F", "U 0 50 20", "F", "D 0 1 1", "F"},
       {" | B0", " | B0", " | B0", "0:Began@1,1 | B0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Input::Reset();
    // Registered by address, so it has to be removed before the iteration ends. After the case
    // with the R step, the removal at the end meets a capture that is already gone.
    ProbeCapture probe;
    Input::AddCapture(&probe);
    size_t next = 0;
    for (const std::string& step : c.steps) {
      std::istringstream in(step);
      std::string op;
      int id = 0;
      float x = 0, y = 0;
      in >> op >> id >> x >> y;
      if (op == "D") Input::InjectTouch(id, TouchPhase::Began, x, y);
      if (op == "M") Input::InjectTouch(id, TouchPhase::Moved, x, y);
      if (op == "U") Input::InjectTouch(id, TouchPhase::Ended, x, y);
      if (op == "T1") probe.taking = true;
      if (op == "T0") probe.taking = false;
      if (op == "R") Input::RemoveCapture(&probe);
      if (op == "F") {
        Frame();
        ASSERT_LT(next, c.expect.size());
        EXPECT_EQ(FrameTouches() + " | " + probe.log, c.expect[next]) << "after frame " << next + 1;
        ++next;
      }
    }
    EXPECT_EQ(next, c.expect.size());
    Input::RemoveCapture(&probe);
  }
}

TEST_F(InputFixture, BackGoesToTheTopCaptureThatTakesItElseToOneCallerOnce) {
  ProbeCapture bottom, top;
  Input::AddCapture(&bottom);
  // Added last and therefore asked first; the table's expectations depend on this order.
  Input::AddCapture(&top);
  struct Case {
    const char* why;
    bool bottomTakes, topTakes, press;
    std::string bottomLog, topLog;
    bool callerGetsIt;
  };
  // In the first row bottom's log stays empty because top kept the key. In the third both are
  // asked and decline, which leaves the press for ConsumeBack.
  const Case cases[] = {
      {"the last added capture is asked first and keeps it", true, true, true, "", "back", false},
      {"a capture that declines passes it down", true, false, true, "back", "back", false},
      {"nobody takes it: the first caller does, once", false, false, true, "back", "back", true},
      {"no press, nothing asked", true, true, false, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bottom.log.clear();
    top.log.clear();
    bottom.takesBack = c.bottomTakes;
    top.takesBack = c.topTakes;
    if (c.press) Input::PressBack();
    Input::BeginFrame();  // the input stage alone: the frame's end hands an untaken back to nobody
    EXPECT_EQ(bottom.log, c.bottomLog);
    EXPECT_EQ(top.log, c.topLog);
    // Stays true even when a capture took the key: it tells that back was pressed, not that it is
    // free. Code that wants to act on it has to ask ConsumeBack.
    EXPECT_EQ(Input::backPressed(), c.press);
    EXPECT_EQ(Input::ConsumeBack(), c.callerGetsIt);
    // The first successful call uses the press up, so two callers in one frame cannot both act on
    // it.
    EXPECT_FALSE(Input::ConsumeBack());
  }
  Input::RemoveCapture(&top);
  Input::RemoveCapture(&bottom);
}

TEST_F(InputFixture, EscapeAndAndroidsBackKeyPressBackOnceAKeyRepeatDoesNot) {
  struct Case {
    const char* why;
    SDL_Scancode key;
    Uint8 repeat;
    bool back;
  };
  const Case cases[] = {
      {"Escape on the desktop", SDL_SCANCODE_ESCAPE, 0, true},
      {"Android's back button", SDL_SCANCODE_AC_BACK, 0, true},
      {"a held key repeating is not another press", SDL_SCANCODE_ESCAPE, 1, false},
      {"other keys are not back", SDL_SCANCODE_SPACE, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = c.key;
    e.key.repeat = c.repeat;
    Input::HandleSdlEvent(e);
    // Publishes a press queued since the last call and drops the previous one, which is why the
    // repeat row reads false straight after a row that read true.
    Input::BeginFrame();
    EXPECT_EQ(Input::backPressed(), c.back);
  }
}
