/*
 * Checks how AudioSource components play, pause, stop and end, frame by frame and without a sound
 * device. AudioNull starts an engine with the null output; its tests create sources, run whole
 * frames, then read isPlaying(), time() and the system's voice count. The expected numbers follow
 * from a half-second clip, which lasts 30 frames of 1/60 s at pitch 1, so many tests look one
 * frame before the end and again at it. AudioTemplates adds registered components and a scratch
 * resource folder, and the last test runs an engine that has no AudioSystem.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"

using namespace engine;
using namespace audiotest;

namespace {

// Clip time that one RunFrames step adds to a voice at pitch 1.
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<AudioClip> Silence(double seconds, const char* name) {
  // At 1000 mono samples per second the sample count is the length in milliseconds: 0.5 s gives
  // 500 zero samples. A fraction of a sample is cut off.
  return AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 1000)), 1, 1000, name);
}

/// Engine with the null output; collects warning lines.
class AudioNull : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Create();
    // The system needs the engine to exist. The sink is added after both, so warnings logged while
    // they start are not collected.
    audio = &Engine::Get().AddSystem<AudioSystem>(AudioSettings{.backend = AudioBackendKind::Null});
    sink = Log::AddSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture goes away. The time
    // scale is set through a static call and is put back to 1 so that one test's value does not
    // reach the next.
    Log::RemoveSink(sink);
    Time::SetTimeScale(1);
    Engine::Shutdown();
  }
  // Returns a source on a new object. With playOnAwake it is already playing when this returns;
  // without it, it stays silent until Play(), which leaves the test time to set fields first.
  AudioSource* Source(const char* name, bool playOnAwake = true, std::shared_ptr<AudioClip> clip = nullptr) {
    SceneObject* o = SceneObject::Create(name);
    if (playOnAwake) return o->AddComponent<AudioSource>(clip ? clip : half);  // the clip is there for OnEnable
    // Adding the component without a clip starts nothing and logs nothing, so playOnAwake can
    // still be cleared before the clip is assigned.
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip ? clip : half;
    return s;
  }
  void Frames(int n) { Engine::Get().RunFrames(n); }

  std::shared_ptr<AudioClip> half = Silence(0.5, "half");  // 30 frames at pitch 1
  AudioSystem* audio = nullptr;
  std::vector<std::string> warnings;
  int sink = 0;
};

TEST_F(AudioNull, PlaysFromCreationForItsLengthInUnscaledTime) {
  EXPECT_EQ(audio->backend(), AudioBackendKind::Null);
  EXPECT_EQ(audio->driver(), "null");
  struct Case {
    float timeScale;
    const char* why;
  };
  const Case cases[] = {
      {1, "normal game speed"},
      {0, "game time stopped (a pause menu) does not freeze sound"},
      {3, "fast-forwarded game time does not shorten sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Time::SetTimeScale(c.timeScale);
    auto* s = SceneObject::Create("sfx")->AddComponent<AudioSource>(half);
    EXPECT_TRUE(s->isPlaying());
    // 29 frames are 0.483 s, just short of the 0.5 s clip. The 30th frame reaches the end, where
    // time() falls back to 0 and the voice is released.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 * kFrame, 1e-4);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    EXPECT_EQ(audio->voiceCount(), 0u);
  }
}

TEST_F(AudioNull, PitchScalesTheLength) {
  struct Case {
    float pitch;
    int frames;  // frames until it has played out
    const char* why;
  };
  // The frame count is 30 divided by the effective pitch, rounded up: 30 / 1.23 = 24.4 gives 25,
  // 30 / 0.1 gives 300 and 30 / 3 gives 10.
  const Case cases[] = {
      {2, 15, "double speed, half the length"},
      {0.5f, 60, "half speed, double the length"},
      {1.234f, 25, "rounded to 1.23: 0.5 / 1.23 s is 24.4 frames"},
      {0, 300, "clamped to the slowest pitch 0.1"},
      {-1, 300, "negative pitch is not reverse play here: clamped to 0.1"},
      {std::numeric_limits<float>::quiet_NaN(), 300, "NaN from a broken formula reads as the slowest pitch"},
      {10, 10, "clamped to the fastest pitch 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AudioSource* s = Source("sfx", false);
    s->pitch = c.pitch;
    s->Play();
    // Checking one frame early and then at the end pins the length to the exact frame, so both a
    // short and a long result fail.
    Frames(c.frames - 1);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    Destroy(&s->sceneObject());
  }
  // Exact equality on purpose: rounding and clamping must leave the normal pitch untouched.
  EXPECT_EQ(AudioSystem::EffectivePitch(1), 1.0f);
}

TEST_F(AudioNull, LoopNeverEndsAndWrapsItsTime) {
  AudioSource* s = Source("music", false);
  s->loop = true;
  s->Play();
  Frames(45);
  // 45 frames are 0.75 s, one full pass of 0.5 s plus 0.25 s.
  EXPECT_NEAR(s->time(), 0.25, 1e-4);
  // Ten more seconds are 20 further passes. Whatever the rounding adds up to, a looping time stays
  // at or above 0 and below the clip length.
  Frames(600);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_GE(s->time(), 0);
  EXPECT_LT(s->time(), 0.5);
  EXPECT_EQ(audio->voiceCount(), 1u);
}

TEST_F(AudioNull, PauseFreezesProgressUntilUnPause) {
  AudioSource* s = Source("sfx");
  Frames(10);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  const float at = s->time();
  EXPECT_NEAR(at, 10 * kFrame, 1e-4);
  // 100 frames are more than three times the clip length, so a pause that let time run on would
  // end the sound here. The voice is still counted while paused.
  Frames(100);
  EXPECT_EQ(s->time(), at);
  EXPECT_EQ(audio->voiceCount(), 1u);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  // 10 of the 30 frames were used before the pause, so 20 are left: still playing after 19, ended
  // after one more.
  Frames(19);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
}

TEST_F(AudioNull, StopSilencesAndPlayStartsAgainFromTheTop) {
  AudioSource* s = Source("sfx");
  Frames(20);
  s->Play();  // restarts while playing
  EXPECT_EQ(s->time(), 0);
  // 20 + 29 frames exceed the clip's 30, so the source can still be playing here only because
  // Play() went back to the start.
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  EXPECT_EQ(audio->voiceCount(), 0u);
  s->Stop();  // twice is harmless
  s->Pause();
  EXPECT_FALSE(s->isPaused());  // nothing to pause
  s->Play();
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
}

// Each row silences a playing source in another way. Rows with an undo bring the same source back;
// the others destroy it, and then the test must not read it again.
TEST_F(AudioNull, DisableDeactivateOrDestroyStops) {
  struct Case {
    const char* why;
    std::function<void(AudioSource&)> act;
    std::function<void(AudioSource&)> undo;  // null: the source is gone
  };
  const Case cases[] = {
      {"component disabled", [](AudioSource& s) { s.SetEnabled(false); }, [](AudioSource& s) { s.SetEnabled(true); }},
      {"object deactivated", [](AudioSource& s) { s.sceneObject().SetActive(false); },
       [](AudioSource& s) { s.sceneObject().SetActive(true); }},
      {"parent deactivated", [](AudioSource& s) { s.transform().parent()->sceneObject().SetActive(false); },
       [](AudioSource& s) { s.transform().parent()->sceneObject().SetActive(true); }},
      {"component destroyed", [](AudioSource& s) { Destroy(&s); }, nullptr},
      {"object destroyed", [](AudioSource& s) { Destroy(&s.sceneObject()); }, nullptr},
      {"parent destroyed", [](AudioSource& s) { Destroy(&s.transform().parent()->sceneObject()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SceneObject* parent = SceneObject::Create("parent");
    auto* s = SceneObject::Create("sfx", &parent->transform())->AddComponent<AudioSource>(half);
    Frames(10);
    ASSERT_TRUE(s->isPlaying());
    c.act(*s);
    // No frame runs between the act and this check: the voice has to be gone at once, even when
    // the source is being destroyed.
    EXPECT_EQ(audio->voiceCount(), 0u);
    if (c.undo) {
      EXPECT_FALSE(s->isPlaying());
      Frames(5);
      c.undo(*s);  // playOnAwake plays again, from the top
      EXPECT_TRUE(s->isPlaying());
      EXPECT_EQ(s->time(), 0);
    }
    // The Ref is taken before the next frame and tested after it, so a destroyed parent reads as
    // null and is not destroyed a second time.
    Ref<SceneObject> alive = parent;  // some rows destroyed it already
    Frames(1);
    if (alive) Destroy(alive.get());
    Frames(1);
    EXPECT_EQ(audio->voiceCount(), 0u);
  }
}

TEST_F(AudioNull, ReenabledWithoutPlayOnAwakeStaysSilent) {
  AudioSource* s = Source("sfx", false);
  s->Play();
  // Disabling stops the sound for good. Enabling again starts one just for sources with
  // playOnAwake, and staying silent here is normal, so no warning is expected.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioNull, SourceOnAnInactiveObjectPlaysWhenActivated) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->SetActive(false);
  auto* s = SceneObject::Create("sfx", &parent->transform())->AddComponent<AudioSource>(half);
  // Frames spent inactive use up nothing of the clip: after activation it still lasts its full 30
  // frames.
  Frames(10);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0u);
  parent->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Frames(29);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioNull, PauseAllFreezesEveryVoiceAndKeepsThemPlaying) {
  AudioSource* a = Source("a");
  AudioSource* b = Source("b");
  Frames(10);
  // Two kinds of pause meet here. The source's own pause makes isPlaying() false, while PauseAll()
  // freezes the time of a source that still reports playing.
  b->Pause();
  audio->PauseAll();
  EXPECT_TRUE(audio->allPaused());
  EXPECT_TRUE(a->isPlaying());  // the sweep of finished effects must not take it
  EXPECT_FALSE(b->isPlaying());
  AudioSource* c = Source("c");  // played while in the background
  Frames(100);
  EXPECT_NEAR(a->time(), 10 * kFrame, 1e-4);
  EXPECT_EQ(c->time(), 0);
  EXPECT_TRUE(c->isPlaying());
  audio->ResumeAll();
  EXPECT_TRUE(b->isPaused());  // paused on its own before: stays paused
  // The first source has 20 of its 30 frames left. The third was started under the global pause
  // and is still at 0, so it needs all 30 and ends 10 frames later.
  Frames(20);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(c->isPlaying());
  Frames(10);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_TRUE(b->isPaused());
  EXPECT_NEAR(b->time(), 10 * kFrame, 1e-4);
}

TEST_F(AudioNull, FieldChangesWhilePlayingApplyFromTheEndOfTheFrame) {
  AudioSource* s = Source("sfx");
  Frames(15);
  s->pitch = 2;  // as if set in the next frame's Update: that frame still runs at pitch 1
  Frames(7);     // 0.25 + 1/60 + 6 * 2/60 = 0.467 s of clip
  EXPECT_TRUE(s->isPlaying());
  // This frame adds the last 2/60 s at pitch 2: 0.467 + 0.033 reaches 0.5.
  Frames(1);
  EXPECT_FALSE(s->isPlaying());

  AudioSource* l = Source("loop");
  Frames(20);
  l->loop = true;
  // 50 frames in all are one pass of 30 plus 20 frames of the second. Clearing loop then leaves 10
  // frames, checked as 9 and 1.
  Frames(30);
  EXPECT_TRUE(l->isPlaying());
  EXPECT_NEAR(l->time(), 50 * kFrame - 0.5, 1e-4);
  l->loop = false;  // ends at the end of the current pass
  Frames(9);
  EXPECT_TRUE(l->isPlaying());
  Frames(1);
  EXPECT_FALSE(l->isPlaying());

  AudioSource* swapped = Source("swapped");
  Frames(5);
  swapped->clip = Silence(2, "other");  // a new clip stops the old sound
  // Just 5 of the old clip's 30 frames had played, so the stop comes from the swap and not from
  // reaching the end. The new clip does not start by itself.
  Frames(1);
  EXPECT_FALSE(swapped->isPlaying());
}

// The first source ends and frees its voice before the second starts. Whatever the first still
// remembers of its old voice must not let its Stop() or Pause() act on the new one.
TEST_F(AudioNull, AnEndedSourceNeverTouchesTheVoiceThatReusedItsSlot) {
  AudioSource* a = Source("a");
  Frames(30);
  ASSERT_FALSE(a->isPlaying());
  AudioSource* b = Source("b");
  EXPECT_FALSE(a->isPlaying());
  a->Stop();
  a->Pause();
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(b->isPaused());
  Frames(29);
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioNull, PlayThatCannotWorkSaysWhy) {
  auto* quiet = SceneObject::Create("quiet")->AddComponent<AudioSource>();  // playOnAwake, no clip: normal
  EXPECT_TRUE(warnings.empty());
  // An explicit Play() without a clip is a caller's mistake and is reported, unlike the automatic
  // start above.
  quiet->Play();
  // The size is asserted before indexing, so a missing warning ends the test instead of reading
  // past the vector.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("quiet has no clip"), std::string::npos) << warnings[0];

  AudioSource* off = Source("off", false);
  off->SetEnabled(false);
  off->Play();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("off is disabled or inactive"), std::string::npos) << warnings[1];
  EXPECT_FALSE(off->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioNull, MasterVolumeIsClamped) {
  const std::pair<float, float> cases[] = {
      {0.3f, 0.3f},                                     // in range
      {2, 1},                                           // too loud
      {-1, 0},                                          // negative
      {std::numeric_limits<float>::quiet_NaN(), 0},     // NaN is silence, not noise
  };
  // A NaN that slipped through would fail too, since NaN equals nothing, not even itself.
  for (auto [in, out] : cases) {
    audio->SetMasterVolume(in);
    EXPECT_EQ(audio->masterVolume(), out) << in;
  }
}

// Adds what templates need: component types that can be named in JSON and a resource root holding
// one half-second WAV, which templates refer to as Sounds/bed without the extension.
class AudioTemplates : public AudioNull {
 protected:
  void SetUp() override {
    AudioNull::SetUp();
    RegisterAudioComponents();
    Resources::SetRoot(dir.path);
    WriteFile(dir.path / "Sounds/bed.wav", Wav16(std::vector<int16_t>(500), 1, 1000));
  }
  void TearDown() override {
    // Resources are cleared while the engine is still up. The scratch folder goes last, when the
    // fixture's members are destroyed after TearDown.
    Resources::Clear();
    AudioNull::TearDown();
  }
  TempDir dir{"templates"};
};

TEST_F(AudioTemplates, FieldsComeFromTheTemplateBeforePlayOnAwake) {
  std::string error;
  auto t = ObjectTemplate::Parse(R"({"name": "Music", "components": [{"type": "AudioSource",
      "clip": "Sounds/bed", "loop": true, "pitch": 2, "volume": 0.3, "playOnAwake": true}]})",
                                 "music.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject* o = Instantiate(*t, nullptr, false, &error);
  ASSERT_TRUE(o) << error;
  auto* s = o->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->volume, 0.3f);
  ASSERT_TRUE(s->clip);
  EXPECT_EQ(s->clip->name(), "Sounds/bed");
  EXPECT_TRUE(s->isPlaying());
  // The remaining 0.8 pass is 0.4 s. A pitch that arrived after the start would leave the first
  // frame at pitch 1, and the time would be 1/60 s short, far outside the tolerance.
  Frames(42);  // 0.7 s at pitch 2 is 1.4 s of clip: 2.8 passes
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4, 1e-4);
}

TEST_F(AudioTemplates, AMissingClipFailsTheTemplateNamingTheField) {
  std::string error;
  auto t = ObjectTemplate::Parse(R"({"name": "Sfx", "components": [{"type": "AudioSource", "clip": "Sounds/none"}]})",
                                 "sfx.json", error);
  // Parsing succeeds because the clip name is not looked up yet; the failure belongs to
  // Instantiate(), whose error names both the field and the resource.
  ASSERT_TRUE(t) << error;
  EXPECT_FALSE(Instantiate(*t, nullptr, false, &error));
  EXPECT_NE(error.find("AudioSource.clip"), std::string::npos) << error;
  EXPECT_NE(error.find("resource not found: Sounds/none"), std::string::npos) << error;
}

// Uses no fixture, since AudioNull would add the AudioSystem this test has to do without.
TEST(AudioWithoutSystem, PlayWarnsAndNothingBreaks) {
  Engine::Create();
  std::vector<std::string> warnings;
  const int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  auto* s = SceneObject::Create("lonely")->AddComponent<AudioSource>(Silence(0.5, "x"));
  // The sink refers to a local vector, so it is removed before the first assertion that could
  // return early.
  Log::RemoveSink(sink);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no AudioSystem"), std::string::npos) << warnings[0];
  EXPECT_FALSE(s->isPlaying());
  // Frames must also run with a source that never got a voice.
  Engine::Get().RunFrames(2);
  Engine::Shutdown();
}

}  // namespace
