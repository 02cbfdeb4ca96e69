/*
 * Plays animation clips on a small dialog built from a template and checks poses, events and error
 * messages frame by frame. Each test passes the JSON of an Animator to Build, starts a clip with
 * SetTrigger or through its default clip, and runs frames of 1/60 s. Tracks move the dialog or its
 * Panel child, while events call methods on the EventProbe beside the Animator, whose counters
 * show what fired and how often. Starting a clip applies its pose at time 0 at once; time passes
 * only with frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// Receives animation events.
struct EventProbe : Component {
  int mid = 0;
  int closed = 0;
  void Mid() { ++mid; }
  void Closed() { ++closed; }
  // Destroys the object that holds both the probe and the Animator, from inside an event of the
  // clip being played.
  void DestroyMe() { Destroy(&sceneObject()); }
  static constexpr auto Methods = std::tuple{Method("Mid", &EventProbe::Mid), Method("Closed", &EventProbe::Closed),
                                             Method("DestroyMe", &EventProbe::DestroyMe)};
};

// Adds the EventProbe registration to the UI fixture; without it the "type" and method names in
// the JSON would be unknown to the loader.
class Animating : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RegisterComponent<EventProbe>("EventProbe");
  }
  // Wraps the given Animator JSON in a dialog with a Panel child and instantiates it under the
  // canvas. The text must be one complete component object, as it is pasted in as the last entry
  // of the component list. Returns null when parsing or instantiating fails; the reason goes to
  // error if one was passed and is otherwise dropped.
  SceneObject* Build(const std::string& animatorJson, std::string* error = nullptr) {
    const std::string text = R"({"name": "Dialog", "components": [{"type": "RectTransform"}, {"type": "EventProbe"},
        {"type": "CanvasGroup"}, )" + animatorJson + R"(],
      "children": [{"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";
    std::string err;
    auto t = ObjectTemplate::Parse(text, "dialog.json", err);
    if (!t) {
      if (error) *error = err;
      return nullptr;
    }
    return Instantiate(*t, &canvasObject->transform(), false, error ? error : &err);
  }
};

// The events are listed out of time order, 0.5 before 0.25, so the player cannot depend on the
// order in the file. No duration is given; the clip ends at 0.5 s, the time of its last key and
// event.
constexpr const char* kClose = R"({"type": "Animator", "clips": [
  {"name": "CloseUI", "tracks": [{"target": "Panel", "property": "localScale", "keys": [[0, 1], [0.5, 0]]}],
   "events": [{"time": 0.5, "method": "EventProbe.Closed"}, {"time": 0.25, "method": "EventProbe.Mid"}]}]})";

}  // namespace

TEST_F(Animating, ATriggerPlaysItsClipFromTheNextFrameAndFiresEventsOnTime) {
  std::string error;
  SceneObject* d = Build(kClose, &error);
  ASSERT_TRUE(d) << error;
  Transform* panel = d->transform().Find("Panel");
  auto* animator = d->GetComponent<Animator>();
  auto* probe = d->GetComponent<EventProbe>();
  EXPECT_FALSE(animator->isPlaying());
  animator->SetTrigger("CloseUI");
  // The clip is current straight after the call, before any frame has run.
  EXPECT_EQ(animator->currentClip(), "CloseUI");
  EXPECT_FLOAT_EQ(panel->localScale().x, 1);
  // One row per stretch of frames. Frames are relative to the row before, while scale, mid and
  // closed are the totals expected at that point: after 14 frames the scale is 1 - 0.2333 / 0.5,
  // about 0.533.
  struct Step {
    const char* why;
    int frames;  // run this many more
    float scale;
    int mid, closed;
  };
  // Set between frames, the clip's time starts with the next frame.
  const Step steps[] = {
      {"14 frames: 14/60 s, before the first event", 14, 1 - (14 / 60.0f) / 0.5f, 0, 0},
      {"frame 15: exactly 0.25 s, the first event", 1, 0.5f, 1, 0},
      {"frame 29: not yet the end", 14, 1 - (29 / 60.0f) / 0.5f, 1, 0},
      {"frame 30: the end and the last event", 1, 0.0f, 1, 1},
      {"later frames: the last pose stays, nothing fires again", 30, 0.0f, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    Frame(s.frames);
    EXPECT_NEAR(panel->localScale().x, s.scale, 1e-4);
    EXPECT_EQ(probe->mid, s.mid);
    EXPECT_EQ(probe->closed, s.closed);
  }
  EXPECT_FALSE(animator->isPlaying());
  // Triggering again restarts it.
  animator->SetTrigger("CloseUI");
  // The panel was left at scale 0, so a value of 1 before any frame shows the restart applied the
  // first key.
  EXPECT_FLOAT_EQ(panel->localScale().x, 1);
  Frame(31);
  EXPECT_EQ(probe->closed, 2);
}

namespace {

// Sets a trigger from inside a frame, as game code does.
struct TriggerOnFrame : Component {
  // Held as a Ref and set by the test after the component is added.
  Ref<Animator> animator;
  // The number of the frame in which to trigger; Update compares for equality, so it triggers
  // once.
  uint64_t frame = 0;
  void Update() override {
    if (Time::frameCount() == frame) animator->SetTrigger("CloseUI");
  }
};

}  // namespace

TEST_F(Animating, ATriggerSetDuringAFrameAdvancesFromTheNextFrame) {
  // Components update in some order within a frame. If the Animator comes after the trigger, it
  // would see the new clip in the same frame and could advance it 1/60 s too early, so both orders
  // are tried and must agree.
  for (bool animatorFirst : {true, false}) {
    SCOPED_TRACE(animatorFirst ? "the animator updates before the trigger" : "the animator updates after it");
    SceneObject* d = Build(kClose);
    auto* trigger = d->AddComponent<TriggerOnFrame>();
    trigger->animator = d->GetComponent<Animator>();
    if (!animatorFirst) {
      // Re-enabling puts it last in the update order.
      trigger->animator->SetEnabled(false);
      trigger->animator->SetEnabled(true);
    }
    Frame();
    // Names the frame that the next Frame() call runs.
    trigger->frame = Time::frameCount() + 1;
    Frame();
    EXPECT_FLOAT_EQ(trigger->animator->currentTime(), 0);
    EXPECT_FLOAT_EQ(d->transform().Find("Panel")->localScale().x, 1);
    // 15 frames from time 0 are 0.25 s, which is where the Mid event lies and where the scale is
    // halfway.
    Frame(15);
    EXPECT_EQ(d->GetComponent<EventProbe>()->mid, 1);
    EXPECT_NEAR(d->transform().Find("Panel")->localScale().x, 0.5f, 1e-4);
    Destroy(d);
  }
}

TEST_F(Animating, TheDefaultClipLoopsAndFiresItsEventsEveryCycle) {
  SceneObject* d = Build(R"({"type": "Animator", "defaultClip": "Idle", "clips": [
    {"name": "Idle", "loop": true, "duration": 1,
     "tracks": [{"target": "Panel", "property": "anchoredPosition", "keys": [[0, [0, 0]], [1, [100, 10]]]}],
     "events": [{"time": 0.5, "method": "EventProbe.Mid"}, {"time": 0, "method": "EventProbe.Closed"}]}]})");
  ASSERT_TRUE(d);
  auto* probe = d->GetComponent<EventProbe>();
  RectTransform* panel = RectTransform::Of(d->transform().Find("Panel")->sceneObject());
  // The default clip starts during instantiation, so its time-0 event has fired before any frame.
  EXPECT_EQ(probe->closed, 1) << "the time-0 event fires as the clip starts";
  // The clip is halfway through its second cycle: x = 100 * 0.5 and y = 10 * 0.5. Mid fired at 0.5
  // s and 1.5 s, and Closed at the start and again on wrapping at 1 s, so both counts are 2.
  Frame(90);  // 1.5 s
  EXPECT_NEAR(panel->anchoredPosition().x, 50, 1e-2);
  EXPECT_NEAR(panel->anchoredPosition().y, 5, 1e-3);
  EXPECT_EQ(probe->mid, 2);
  EXPECT_EQ(probe->closed, 2);
  EXPECT_TRUE(d->GetComponent<Animator>()->isPlaying());
}

// Open fades the dialog's group in and hands over to Idle through "next". Idle has no tracks or
// events to give it a length, so it states its duration. Hide mixes a gradual colour track with an
// "active" track that switches at its key.
TEST_F(Animating, AClipCanChainToTheNextAndSwitchObjectsAndAlphas) {
  SceneObject* d = Build(R"({"type": "Animator", "defaultClip": "Open", "clips": [
    {"name": "Open", "next": "Idle", "tracks": [
      {"target": "", "property": "alpha", "ease": "OutQuad", "keys": [[0, 0], [0.2, 1]]}]},
    {"name": "Idle", "loop": true, "duration": 2, "tracks": []},
    {"name": "Hide", "tracks": [
      {"target": "Panel", "property": "color.a", "keys": [[0, 1], [0.2, 0]]},
      {"target": "Panel", "property": "active", "keys": [[0.2, false]]}]}]})");
  ASSERT_TRUE(d);
  auto* animator = d->GetComponent<Animator>();
  auto* group = d->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Frame(6);  // 0.1 s: OutQuad(0.5) = 0.75
  EXPECT_NEAR(group->alpha, 0.75f, 1e-4);
  Frame(6);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // Open ends at 0.2 s, which is frame 12, and Idle must already be current in that same frame.
  EXPECT_EQ(animator->currentClip(), "Idle");
  animator->SetTrigger("Hide");
  SceneObject& panel = d->transform().Find("Panel")->sceneObject();
  Frame(6);
  // 6 frames into Hide are 0.1 of 0.2 s, so alpha has gone halfway from 1 to 0.
  EXPECT_NEAR(panel.GetComponent<Image>()->color.a, 0.5f, 1e-4);
  EXPECT_TRUE(panel.activeSelf()) << "a switch key changes nothing before its time";
  Frame(6);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(Animating, ScaledTimeStopsWithTheGameUnscaledDoesNot) {
  for (bool unscaled : {true, false}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
    SceneObject* d = Build(kClose);
    auto* animator = d->GetComponent<Animator>();
    animator->unscaledTime = unscaled;
    Time::SetTimeScale(0);
    animator->SetTrigger("CloseUI");
    Frame(10);
    // Only the unscaled Animator moves on, by 10 / 60 s, about 0.167; the scaled one stays at 0
    // while the time scale is 0.
    EXPECT_NEAR(animator->currentTime(), unscaled ? 10 / 60.0f : 0.0f, 1e-5);
    // The scale is global, so it goes back to 1 before the next pass or test uses it.
    Time::SetTimeScale(1);
    Destroy(d);
  }
}

// Both events are due at 0.1 s. The first destroys the Animator's own object, so the player must
// stop before touching the second event or its own state again.
TEST_F(Animating, AnEventThatDestroysTheDialogStopsTheClipSafely) {
  SceneObject* d = Build(R"({"type": "Animator", "clips": [{"name": "CloseUI", "events": [
    {"time": 0.1, "method": "EventProbe.DestroyMe"}, {"time": 0.1, "method": "EventProbe.Closed"}]}]})");
  ASSERT_TRUE(d);
  // Kept as a Ref, which turns false once the component is gone; a raw pointer could not be tested
  // after that.
  Ref<EventProbe> probe = d->GetComponent<EventProbe>();
  d->GetComponent<Animator>()->SetTrigger("CloseUI");
  Frame(10);
  EXPECT_FALSE(probe);
  // Runs on after the destruction so that anything still holding on to the dead clip would be
  // reached.
  Frame(10);
}

// A trigger on an inactive object is remembered and starts when the object becomes active, rather
// than being lost.
TEST_F(Animating, TriggersSetWhileInactivePlayOnActivationAndUnknownOnesAreLogged) {
  SceneObject* d = Build(kClose);
  auto* animator = d->GetComponent<Animator>();
  d->SetActive(false);
  animator->SetTrigger("CloseUI");
  EXPECT_FALSE(animator->isPlaying());
  d->SetActive(true);
  EXPECT_EQ(animator->currentClip(), "CloseUI");
  // Drops messages from the setup, so the count below covers only the unknown trigger.
  warnings.clear();
  animator->SetTrigger("Nope");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Animator Canvas/Dialog: no clip for trigger \"Nope\"");
  EXPECT_EQ(animator->currentClip(), "CloseUI") << "an unknown trigger leaves the clip playing";
}

// Problems with a track's target appear when the clip starts, not when the template loads, and
// cost only that track: the third one still sets the scale to 3.
TEST_F(Animating, TargetsThatAreMissingOrLackTheComponentAreLoggedAndSkipped) {
  SceneObject* d = Build(R"({"type": "Animator", "clips": [{"name": "A", "tracks": [
    {"target": "Ghost", "property": "localScale", "keys": [[0, 2]]},
    {"target": "", "property": "color.a", "keys": [[0, 0]]},
    {"target": "Panel", "property": "localScale", "keys": [[0, 3]]}]}]})");
  warnings.clear();
  d->GetComponent<Animator>()->SetTrigger("A");
  EXPECT_FLOAT_EQ(d->transform().Find("Panel")->localScale().x, 3);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_NE(Warnings()[0].find("no object \"Ghost\""), std::string::npos);
  EXPECT_NE(Warnings()[1].find("has no Graphic"), std::string::npos);
}

// Mistakes in the clip data itself stop the whole template from loading, unlike a track whose
// target cannot be found.
TEST_F(Animating, BadClipDataFailsTheTemplateWithTheReason) {
  struct Case {
    const char* why;
    const char* clip;
    const char* reason;
  };
  const Case cases[] = {
      {"a clip without a name", R"({"tracks": []})", "with a \"name\""},
      {"an unknown clip key", R"({"name": "A", "speed": 2})", "clip A: unknown key \"speed\""},
      {"an unknown property", R"({"name": "A", "tracks": [{"property": "size", "keys": [[0, 1]]}]})",
       "tracks[0]: property: unknown enum value \"size\""},
      {"an unknown ease", R"({"name": "A", "tracks": [{"property": "alpha", "ease": "Wobbly", "keys": [[0, 1]]}]})",
       "ease: unknown enum value \"Wobbly\""},
      {"keys out of order", R"({"name": "A", "tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})",
       "keys[1]: times must be >= 0 and ascending"},
      {"a value of the wrong shape", R"({"name": "A", "tracks": [{"property": "anchoredPosition", "keys": [[0, 1]]}]})",
       "anchoredPosition needs [x, y]"},
      {"a track without keys", R"({"name": "A", "tracks": [{"property": "alpha"}]})", "needs \"keys\""},
      {"an event with an unknown method", R"({"name": "A", "events": [{"time": 0, "method": "EventProbe.Nope"}]})",
       "events[0]: unknown method EventProbe.Nope"},
      {"an event on a missing object", R"({"name": "A", "events": [{"time": 0, "target": "X", "method": "EventProbe.Mid"}]})",
       "dangling reference \"X\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    EXPECT_FALSE(Build(std::string(R"({"type": "Animator", "clips": [)") + c.clip + "]}", &error));
    // Each message must name the field as well as the reason, so that a clip can be traced from
    // the log.
    EXPECT_NE(error.find("Animator.clips"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(AnimationEase, EveryEaseRunsFromZeroToOne) {
  // Walks the enum's own name table, so an ease added there is checked without changing this test.
  for (const auto& [name, ease] : EnumInfo<AnimationEase>::kValues) {
    SCOPED_TRACE(std::string(name));
    EXPECT_FLOAT_EQ(EvaluateEase(ease, 0), 0);
    EXPECT_FLOAT_EQ(EvaluateEase(ease, 1), 1);
    EXPECT_FLOAT_EQ(EvaluateEase(ease, -1), 0) << "clamped below";
    EXPECT_FLOAT_EQ(EvaluateEase(ease, 2), 1) << "clamped above";
  }
  EXPECT_FLOAT_EQ(EvaluateEase(AnimationEase::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(EvaluateEase(AnimationEase::OutQuad, 0.5f), 0.75f);
  // OutQuart is 1 - (1 - t)^4, and 0.5^4 = 0.0625.
  EXPECT_FLOAT_EQ(EvaluateEase(AnimationEase::OutQuart, 0.5f), 1 - 0.0625f);
  EXPECT_LT(EvaluateEase(AnimationEase::InBack, 0.2f), 0) << "backs up first";
  EXPECT_GT(EvaluateEase(AnimationEase::OutBack, 0.8f), 1) << "overshoots";
}

TEST_F(Animating, EditingTheClipListUnderAPlayingClipStopsItInsteadOfReadingFreedClips) {
  SceneObject* d = Build(kClose);
  auto* animator = d->GetComponent<Animator>();
  animator->SetTrigger("CloseUI");
  // The clip list is a public member and can be emptied while one of its clips plays. The Animator
  // must notice this on the next frame, stop, and report an empty clip name.
  animator->clips.clear();
  Frame(5);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(animator->currentClip(), "");
}
