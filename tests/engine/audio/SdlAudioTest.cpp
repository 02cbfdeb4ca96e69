/*
 * Plays sounds through the SDL output and measures what comes out. Start() picks an SDL driver
 * through environment variables and builds the engine; the disk driver then writes its output to a
 * file, which Listen() reads once Finish() or a shutdown has closed it. Since the device runs in
 * real time, RunUntil() drives the engine by the real clock, and the measured lengths have
 * tolerances. The last tests look at the fallback driver, the growth of mixing channels and the
 * cache of converted clips.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/detail/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;
using namespace audiotest;

namespace {

constexpr int kRate = 48000;  // AudioSettings default; the disk driver writes S16 stereo at it

/// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // Kept as a copy, because a later setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was unset, which differs from set to an empty text.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  void Set(const std::string& value) { setenv(name_, value.c_str(), 1); }

 private:
  // Not copied: the name must outlive this object, as the string literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

/// Runs engine frames paced by the real clock (the device plays in real time) until done().
bool RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  while (!done()) {
    // done() is tested before the timeout, so a condition met late still counts as success.
    if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    // The frame gets the time that really passed, not a nominal 5 ms. A sleep that overruns would
    // otherwise leave the voices' clock behind the device.
    Engine::Get().RunFrame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
  return true;
}

// The timeout lies a second past the end, so the loop normally finishes through its condition and
// returns true.
bool RunFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  return RunUntil([&] { return std::chrono::steady_clock::now() >= end; }, seconds + 1);
}

/// What the disk driver wrote, left channel.
struct Heard {
  size_t frames = 0;
  int peak = 0;
  // Both stay -1 when no frame is louder than the threshold.
  double first = -1, last = -1;  // seconds of the first and last loud frame
  double loud = 0;               // seconds of 5 ms windows holding a loud frame
  double frequency = 0;          // zero crossings between first and last, halved, per second
};

// Measures a raw recording. A frame counts as loud when its absolute left sample is above the
// threshold, so threshold 0 finds anything that is not silence.
Heard Listen(const std::filesystem::path& file, int threshold) {
  const std::vector<uint8_t> bytes = ReadFile(file);
  Heard h;
  // A stereo frame of 16-bit samples takes 4 bytes, and the left sample is the first 2 of them.
  h.frames = bytes.size() / 4;
  std::vector<int16_t> left(h.frames);
  for (size_t i = 0; i < h.frames; ++i) std::memcpy(&left[i], bytes.data() + 4 * i, 2);
  long firstI = -1, lastI = -1;
  for (size_t i = 0; i < left.size(); ++i) {
    // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
    h.peak = std::max(h.peak, std::abs(int(left[i])));
    if (std::abs(int(left[i])) > threshold) {
      if (firstI < 0) firstI = long(i);
      lastI = long(i);
    }
  }
  // 48000 / 200 = 240 frames, which is 5 ms.
  constexpr size_t kWindow = kRate / 200;
  // A sine drops below the threshold around each zero crossing, so counting loud samples would
  // understate the tone. A window counts whole if it holds one loud frame, and at 440 Hz it spans
  // more than two periods; a pause adds nothing.
  for (size_t w = 0; w < left.size(); w += kWindow) {
    for (size_t i = w; i < std::min(left.size(), w + kWindow); ++i) {
      if (std::abs(int(left[i])) > threshold) {
        h.loud += double(kWindow) / kRate;
        break;
      }
    }
  }
  if (firstI >= 0) {
    h.first = double(firstI) / kRate;
    h.last = double(lastI) / kRate;
    int crossings = 0;
    // A full wave changes sign twice. 0.3 s of 440 Hz has about 264 changes, so 264 / 2 / 0.3
    // gives 440 again.
    for (long i = firstI + 1; i <= lastI; ++i) crossings += (left[size_t(i - 1)] < 0) != (left[size_t(i)] < 0) ? 1 : 0;
    // A lone loud frame has no span to divide by, and the frequency stays 0.
    if (lastI > firstI) h.frequency = crossings / 2.0 / (h.last - h.first);
  }
  return h;
}

/// The SDL output on the disk driver, writing into a scratch file.
class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // Added before any engine exists, so that warnings logged while the device opens are caught as
    // well.
    sink = Log::AddSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  void TearDown() override {
    // A test may have shut the engine down itself, may have left early through an assertion, or
    // may never have created one.
    if (Engine::Exists()) Engine::Shutdown();
    Log::RemoveSink(sink);
  }
  AudioSystem& Start(const std::string& driver, const std::filesystem::path& file = {}, AudioSettings settings = {}) {
    // Both variables are set before the AudioSystem is added, because SDL reads them when it opens
    // the device. The members put the old values back once TearDown is over.
    driverVar.Set(driver);
    fileVar.Set(file.string());
    Engine::Create();
    return Engine::Get().AddSystem<AudioSystem>(settings);
  }
  // Lets every sound play out and closes the device, which finishes the file.
  void Finish() {
    AudioSystem* audio = Engine::Get().GetSystem<AudioSystem>();
    // The voices end by the frame clock, while the device may still hold queued sound, so the
    // channels are waited for separately. A source that loops or stays paused would run into the 5
    // s limit.
    EXPECT_TRUE(RunUntil([&] { return audio->voiceCount() == 0; }, 5));
    EXPECT_TRUE(RunUntil([&] { return audio->busyChannels() == 0; }, 5));
    Engine::Shutdown();
  }

  TempDir dir{"sdl"};
  EnvVar driverVar{"SDL_AUDIODRIVER"};
  EnvVar fileVar{"SDL_DISKAUDIOFILE"};
  std::vector<std::string> warnings;
  int sink = 0;
};

TEST_F(SdlAudio, ATonePlayedIsWrittenWithItsLengthPitchAndVolume) {
  struct Case {
    const char* why;
    int clipRate, clipChannels;
    float pitch, volume, master;
    double seconds, hz;  // expected; seconds 0: silence
    int peak;
  };
  // The expected values follow from a 0.3 s tone of 440 Hz at half amplitude. Pitch 2 gives 0.3 /
  // 2 = 0.15 s and 880 Hz; the peak is 0.5 * 32767, about 16383, and a volume of 0.5 halves it to
  // about 8192.
  const Case cases[] = {
      {"a mono clip at another rate is converted to the device", 22050, 1, 1, 1, 1, 0.3, 440, 16383},
      {"a clip already in the device layout plays its own samples", kRate, 2, 1, 1, 1, 0.3, 440, 16383},
      {"pitch 2 plays twice as fast and an octave up", 22050, 1, 2, 1, 1, 0.15, 880, 16383},
      {"pitch 0.5 plays twice as long and an octave down", 22050, 1, 0.5f, 1, 1, 0.6, 220, 16383},
      {"the source volume scales the samples", 22050, 1, 1, 0.5f, 1, 0.3, 440, 8192},
      {"so does the master volume", 22050, 1, 1, 1, 0.5f, 0.3, 440, 8192},
      {"volume 0 is silent", 22050, 1, 1, 0, 1, 0, 0, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A file per row, since each row opens the device anew and is measured alone.
    const auto file = dir.path / ("tone" + std::to_string(row++) + ".raw");
    AudioSystem& audio = Start("disk", file);
    ASSERT_EQ(audio.driver(), "disk");
    audio.SetMasterVolume(c.master);
    auto clip = AudioClip::FromSamples(Tone(440, 0.3, c.clipRate, c.clipChannels), c.clipChannels, c.clipRate, "tone");
    auto* s = SceneObject::Create("sfx")->AddComponent<AudioSource>();
    // Clip, pitch and volume are set before Play(), so they hold from the first sample.
    s->clip = clip;
    s->pitch = c.pitch;
    s->volume = c.volume;
    s->Play();
    Finish();
    // A quarter of the peak is passed within a fraction of a millisecond of the tone's start, yet
    // lies above small conversion noise. The silent row uses 0, so a single nonzero sample shows
    // up.
    const Heard h = Listen(file, c.seconds > 0 ? c.peak / 4 : 0);
    // The recording has to be longer than the tone. For the silent row this still proves that the
    // device wrote something.
    ASSERT_GT(h.frames, size_t(c.seconds * kRate));
    if (c.seconds == 0) {
      EXPECT_EQ(h.peak, 0);
      continue;
    }
    EXPECT_NEAR(h.last - h.first, c.seconds, 0.005);
    EXPECT_NEAR(h.frequency, c.hz, c.hz * 0.02);
    EXPECT_NEAR(h.peak, c.peak, c.peak * 0.08);
  }
  // The message is evaluated when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(SdlAudio, NothingPlayedIsSilence) {
  const auto file = dir.path / "quiet.raw";
  Start("disk", file);
  ASSERT_TRUE(RunFor(0.25));
  // Closing the device finishes the file before it is read.
  Engine::Shutdown();
  const Heard h = Listen(file, 0);
  // At least 0.1 s out of 0.25 s: an empty file would also have peak 0 and prove nothing.
  EXPECT_GT(h.frames, size_t(kRate / 10));  // the device did run
  EXPECT_EQ(h.peak, 0);
}

TEST_F(SdlAudio, PausedAndRepitchedSoundGoesOnFromWhereItWas) {
  struct Case {
    const char* why;
    std::function<void(AudioSystem&, AudioSource&)> at;     // 0.15 s in
    std::function<void(AudioSystem&, AudioSource&)> after;  // 0.25 s later (may be null)
    double loud;  // seconds of tone heard in all
    double gap;   // at least this much silence inside
  };
  // A pause must leave the 0.3 s of tone whole and put silence inside it; the gap asks for 0.2 s
  // of the 0.25 s waited. For the pitch row, 0.15 s at normal speed and the other 0.15 s at double
  // speed give 0.15 + 0.075 = 0.225 s.
  const Case cases[] = {
      {"the app goes to the background and back", [](AudioSystem& a, AudioSource&) { a.PauseAll(); },
       [](AudioSystem& a, AudioSource&) { a.ResumeAll(); }, 0.3, 0.2},
      {"the source is paused and resumed", [](AudioSystem&, AudioSource& s) { s.Pause(); },
       [](AudioSystem&, AudioSource& s) { s.UnPause(); }, 0.3, 0.2},
      {"pitch 2 halfway: the rest at double speed, not from the top", [](AudioSystem&, AudioSource& s) { s.pitch = 2; },
       nullptr, 0.225, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto file = dir.path / ("resume" + std::to_string(row++) + ".raw");
    AudioSystem& audio = Start("disk", file);
    auto* s = SceneObject::Create("sfx")->AddComponent<AudioSource>(
        AudioClip::FromSamples(Tone(440, 0.3, kRate), 1, kRate, "tone"));
    // Waits on the source's own clock, so the change comes halfway through the clip.
    ASSERT_TRUE(RunUntil([&] { return s->time() >= 0.15f; }, 2));
    c.at(audio, *s);
    if (c.after) {
      ASSERT_TRUE(RunFor(0.25));
      c.after(audio, *s);
    }
    Finish();
    const Heard h = Listen(file, 16383 / 4);
    // The device runs up to a buffer (21 ms) behind the frame clock.
    EXPECT_NEAR(h.loud, c.loud, 0.035);
    // Starting over at pitch 2 would give 0.15 + 0.15 = 0.3 s of tone, outside the tolerance
    // above. This line checks the silence: with a pause, at least 0.3 + 0.2 - 0.035 = 0.465 s lie
    // between the first and last loud frame.
    EXPECT_GE(h.last - h.first, c.loud + c.gap - 0.035);
  }
}

TEST_F(SdlAudio, FallsBackToTheDummyDriverWhenTheDeviceCannotOpen) {
  struct Case {
    const char* why;
    std::string driver;
    std::filesystem::path file;
  };
  // The second path lies in a folder that is not created, so the disk driver has nowhere to write.
  const Case cases[] = {
      {"SDL has no such driver", "nosuchdriver", {}},
      {"the driver exists but cannot open its output", "disk", dir.path / "missing" / "out.raw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Emptied per row, because each failed open must log exactly one warning.
    warnings.clear();
    AudioSystem& audio = Start(c.driver, c.file);
    EXPECT_EQ(audio.backend(), AudioBackendKind::Sdl);
    EXPECT_EQ(audio.driver(), "dummy");
    ASSERT_EQ(warnings.size(), 1u);
    // rfind from position 0 matches at the very start, so this tests the beginning of the message.
    EXPECT_EQ(warnings[0].rfind("audio: cannot open the audio device (", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("using the dummy driver"), std::string::npos) << warnings[0];
    // Timing is the frame clock's on the dummy driver too.
    auto* s = SceneObject::Create("sfx")->AddComponent<AudioSource>(
        AudioClip::FromSamples(std::vector<int16_t>(kRate / 2), 1, kRate, "half"));
    // The clip has kRate / 2 samples, half a second, so it ends on frame 30 as it does with the
    // null output.
    Engine::Get().RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    Engine::Get().RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    Engine::Shutdown();
  }
  // The fallback decided one open only: the next start gets the driver asked for.
  AudioSystem& audio = Start("disk", dir.path / "after.raw");
  EXPECT_EQ(audio.driver(), "disk");
}

TEST_F(SdlAudio, ChannelsGrowWhenAllAreBusyUpToTheLimit) {
  AudioSettings settings;
  settings.initialChannels = 2;
  settings.maxChannels = 8;
  AudioSystem& audio = Start("dummy", {}, settings);
  ASSERT_EQ(audio.driver(), "dummy");
  EXPECT_EQ(audio.channelCount(), 2);
  auto clip = AudioClip::FromSamples(Tone(440, 0.2, kRate), 1, kRate, "tone");
  std::vector<AudioSource*> sources;
  // Nine looping sources for at most eight channels. Loops do not end by themselves, so no channel
  // frees up while the rest start.
  for (int i = 0; i < 9; ++i) {
    auto* s = SceneObject::Create("loop" + std::to_string(i))->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
    sources.push_back(s);
  }
  EXPECT_EQ(audio.channelCount(), 8);
  EXPECT_EQ(audio.busyChannels(), 8);
  // Growing from 2 to 8 logs nothing; the one warning belongs to the ninth source.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("all 8 mixing channels are busy"), std::string::npos) << warnings[0];
  EXPECT_TRUE(sources.back()->isPlaying());  // unheard, but its timing goes on
  EXPECT_EQ(audio.voiceCount(), 9u);
  // Stopping must free the channels at once, with no frame in between, and must also work for the
  // source that has none.
  for (AudioSource* s : sources) s->Stop();
  EXPECT_EQ(audio.busyChannels(), 0);
}

// Uses the SDL output directly, without an engine, because the cache is not visible through
// AudioSystem in these tests.
TEST_F(SdlAudio, ConvertedCopiesAreCachedPerPitchAndDroppedWithTheirClip) {
  driverVar.Set("dummy");
  std::string error;
  auto out = detail::SdlAudioBackend::Open({}, error);
  ASSERT_TRUE(out) << error;
  auto native = AudioClip::FromSamples(Tone(440, 0.1, kRate, 2), 2, kRate, "native");
  const int a = out->Start(native, 1, false, 0, 1);
  EXPECT_GE(a, 0);
  EXPECT_EQ(out->cachedVariants(), 0u);  // already the device layout: its own samples, no copy
  auto other = AudioClip::FromSamples(Tone(440, 0.1, 22050), 1, 22050, "other");
  const int b = out->Start(other, 1, false, 0, 1);
  // Same clip and pitch as the start before, though another fourth argument: both share one copy.
  const int c = out->Start(other, 1, false, 0.05, 1);
  EXPECT_EQ(out->cachedVariants(), 1u);  // one conversion serves every voice of the clip at a pitch
  const int d = out->Start(other, 1.5f, false, 0, 1);
  EXPECT_EQ(out->cachedVariants(), 2u);
  // All four sounds are halted first, so that no playing voice still needs a copy when Update()
  // cleans the cache.
  for (int h : {a, b, c, d}) {
    ASSERT_GE(h, 0);
    out->Halt(h);
  }
  out->Update(100);
  EXPECT_EQ(out->cachedVariants(), 1u);  // an unused pitch goes; the clip's pitch 1 stays while it lives
  // Drops the test's own reference to the clip. If the cache kept the clip alive, its copy would
  // still be counted after the next Update().
  other.reset();
  out->Update(200);
  EXPECT_EQ(out->cachedVariants(), 0u);  // the cache never keeps a freed clip's copies
}

}  // namespace
