/*
 * Checks that sound bytes become interleaved 16-bit samples with the right channel count, rate and
 * length, and that undecodable bytes give no clip but an error text. WAV input is assembled from a
 * WavSpec and Ogg input is encoded on the spot, so expected values can be worked out from the
 * input. The decoder is reached straight from memory, through Resources with a root folder set by
 * the fixture, and through LoadFile. The last test instead replays stored streams from the source
 * tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "AudioTestUtil.h"
#include "OggEncoder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;
using namespace audiotest;

namespace {

// The fixed name "clip.wav" is what the bad-file test later expects at the front of each error.
std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string& error) {
  return AudioClip::Decode(std::span(bytes.data(), bytes.size()), "clip.wav", error);
}

// Zero crossings per second of channel 0 over the whole clip, halved: the tone's frequency.
double ToneFrequency(const AudioClip& clip) {
  // A sine changes sign twice per period: 440 Hz over 0.75 s is 330 periods, so about 660
  // crossings, and 660 / 2 / 0.75 gives 440 back. A crossing lost at either end shifts that result
  // by about 0.67 Hz, which is why callers compare with a tolerance.
  int crossings = 0;
  const auto& s = clip.samples();
  const size_t ch = static_cast<size_t>(clip.channels());
  // Starts at the second frame so that s[i - ch] exists, and steps by a whole frame to stay on
  // channel 0. Zero counts as positive, so passing from negative through exactly 0 to positive is
  // one crossing, not two.
  for (size_t i = ch; i < s.size(); i += ch) crossings += (s[i - ch] < 0) != (s[i] < 0) ? 1 : 0;
  return crossings / 2.0 / clip.length();
}

// Writes the low bytesEach bytes of each value, lowest first, and drops the rest: 0x40007F with 3
// bytes becomes 7F 00 40.
std::vector<uint8_t> Le(std::initializer_list<uint64_t> values, int bytesEach) {
  std::vector<uint8_t> out;
  for (uint64_t v : values) {
    for (int i = 0; i < bytesEach; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return out;
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined. The result is widened to 64 bits to fit the list Le takes, so it must be written with
// bytesEach = 4.
uint64_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
uint64_t DoubleBits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

}  // namespace

TEST(AudioClipWav, DecodesEverySupportedEncodingTo16Bit) {
  struct Case {
    const char* why;
    WavSpec spec;
    std::vector<int16_t> expect;
    int tolerance;
  };
  // Leaves blockAlign and declaredDataSize at -1, so MakeWav derives both and the header agrees
  // with the data.
  auto spec = [](uint16_t tag, uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
    WavSpec s;
    s.tag = tag;
    s.channels = channels;
    s.rate = 11025;
    s.bits = bits;
    s.data = std::move(data);
    return s;
  };
  // The LIST chunk declares 3 bytes but occupies 4. A reader that advanced by 3 would look for the
  // fmt tag one byte early, on the pad.
  WavSpec listFirst = spec(1, 1, 16, Bytes16({5, -5}));
  listFirst.listChunkFirst = true;
  // Tag 0xFFFE makes MakeWav write a 40-byte fmt chunk whose sub-format tag defaults to 1, PCM.
  WavSpec extensible = spec(0xFFFE, 2, 16, Bytes16({100, -100, 200, -200}));
  // Worked values: 8-bit 192 gives (192 - 128) * 256 = 16384, and 24-bit 0xC0007F keeps 0xC000,
  // which is -16384. Floats fit a scale of 32767 with rounding: 0.5 gives 16383.5, so 16384, and
  // 0.25 gives 8191.75, so 8192. Because of that scale, -2 is clamped to -1 and ends at -32767,
  // not -32768.
  const Case cases[] = {
      {"8-bit samples are unsigned around 128", spec(1, 1, 8, {128, 192, 64, 255, 0}),
       {0, 16384, -16384, 32512, -32768}, 0},
      {"16-bit stereo is copied as it is", spec(1, 2, 16, Bytes16({0, 1000, -1000, 32767})), {0, 1000, -1000, 32767}, 0},
      {"24-bit keeps the top two bytes", spec(1, 1, 24, Le({0x00007F, 0x40007F, 0xC0007F, 0x7FFFFF}, 3)),
       {0, 16384, -16384, 32767}, 0},
      {"32-bit integers keep the top two bytes", spec(1, 1, 32, Le({0x1234, 0x40001234, 0xC0001234, 0x80000000}, 4)),
       {0, 16384, -16384, -32768}, 0},
      {"32-bit float, clamped outside -1..1",
       spec(3, 1, 32, Le({FloatBits(0), FloatBits(0.5f), FloatBits(-0.5f), FloatBits(1.5f), FloatBits(-2)}, 4)),
       {0, 16384, -16384, 32767, -32767}, 0},
      {"64-bit float", spec(3, 1, 64, Le({DoubleBits(0.25), DoubleBits(-1)}, 8)), {8192, -32767}, 0},
      {"extensible header names the real encoding in its sub-format", extensible, {100, -100, 200, -200}, 0},
      {"mu-law is decoded by SDL", spec(7, 1, 8, {0xFF, 0x80, 0x00}), {0, 32124, -32124}, 8},
      {"an odd-sized chunk before fmt is skipped with its pad byte", listFirst, {5, -5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    auto clip = Decode(MakeWav(c.spec), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), 11025);
    // Must stop the test on a mismatch, because the loop below indexes the samples by the expected
    // size.
    ASSERT_EQ(clip->samples().size(), c.expect.size());
    for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_NEAR(clip->samples()[i], c.expect[i], c.tolerance) << i;
    // Length counts frames, not samples: four stereo samples are two frames, so 2 / 11025 s.
    EXPECT_DOUBLE_EQ(clip->length(), double(c.expect.size() / c.spec.channels) / 11025.0);
  }
}

TEST(AudioClipWav, LengthComesFromTheDataWithoutADevice) {
  std::string error;
  auto clip = Decode(Wav16(Tone(440, 0.75, 44100, 2), 2, 44100), error);
  ASSERT_TRUE(clip) << error;
  // 0.75 s * 44100 Hz = 33075 frames, held as 66150 samples because there are two channels.
  EXPECT_EQ(clip->frames(), 33075u);
  EXPECT_DOUBLE_EQ(clip->length(), 0.75);
  EXPECT_NEAR(ToneFrequency(*clip), 440, 3);
}

TEST(AudioClipWav, BadFilesFailWithTheFileNameAndTheReason) {
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  // Starts from a valid mono file of four frames (8 data bytes) and lets edit spoil it. The lambda
  // given must take the WavSpec by reference, or its change is lost before MakeWav runs.
  auto with = [](auto edit) {
    WavSpec s;
    s.data = Bytes16({1, 2, 3, 4});
    edit(s);
    return MakeWav(s);
  };
  std::vector<uint8_t> cutInFmt = with([](WavSpec&) {});
  // Keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 fmt bytes.
  cutInFmt.resize(12 + 8 + 10);
  std::vector<uint8_t> fmtOnly = with([](WavSpec&) {});
  // Ends exactly after a complete fmt chunk, where the data tag would begin.
  fmtOnly.resize(12 + 8 + 16);
  std::vector<uint8_t> dataOnly = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 2};
  // This fmt chunk is complete by its own declared size of 4, but holds just the tag and the
  // channel count.
  std::vector<uint8_t> shortFmt = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 4, 0, 0, 0, 1, 0, 1, 0};
  std::vector<uint8_t> riffAvi = with([](WavSpec&) {});
  // Bytes 8 to 11 hold the form type. The RIFF tag before them stays, so the file is refused for
  // its kind and not as unknown text.
  std::memcpy(riffAvi.data() + 8, "AVI ", 4);
  // Some edits set blockAlign by hand because the derived value would add a second fault: zero
  // channels would give 0, and 12 bits would give 1 * 12 / 8 = 1. The double space in "fmt  chunk"
  // comes from the tag itself, whose fourth character is a blank. 0xFFFFFFFF fits the 64-bit
  // declaredDataSize, so it is not mistaken for the -1 default.
  const Case cases[] = {
      {"an empty file", {}, "empty file"},
      {"text saved as .wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
       "not a WAV or Ogg Vorbis file"},
      {"a RIFF file of another kind", riffAvi, "not a WAVE file"},
      {"cut inside the RIFF header", {'R', 'I', 'F', 'F', 1, 0}, "truncated RIFF header"},
      {"cut inside the fmt chunk", cutInFmt, "truncated fmt  chunk"},
      {"fmt chunk smaller than its fields", shortFmt, "fmt chunk too short"},
      {"cut before the data chunk", fmtOnly, "no data chunk"},
      {"data with no fmt chunk", dataOnly, "no fmt chunk"},
      {"data chunk declares more than the file holds", with([](WavSpec& s) { s.declaredDataSize = 4000; }),
       "truncated data chunk (declares 4000 bytes, 8 present)"},
      {"streamed file that never patched its data size", with([](WavSpec& s) { s.declaredDataSize = 0xFFFFFFFF; }),
       "truncated data chunk"},
      {"zero channels", with([](WavSpec& s) { s.channels = 0; s.blockAlign = 2; }), "0 channels"},
      {"more channels than the engine mixes", with([](WavSpec& s) { s.channels = 9; s.data.resize(9 * 2 * 2); }),
       "9 channels"},
      {"zero sample rate", with([](WavSpec& s) { s.rate = 0; }), "sample rate 0 Hz"},
      {"12-bit PCM", with([](WavSpec& s) { s.bits = 12; s.blockAlign = 2; }), "12-bit PCM samples are not supported"},
      {"16-bit float", with([](WavSpec& s) { s.tag = 3; }), "16-bit float samples are not supported"},
      {"block align that disagrees with the layout", with([](WavSpec& s) { s.blockAlign = 3; }), "block align 3"},
      {"a partial last frame", with([](WavSpec& s) { s.data.push_back(9); }), "not a whole number of frames"},
      {"no frames at all", with([](WavSpec& s) { s.data.clear(); }), "no audio frames"},
      {"an encoding nobody decodes (MPEG in WAV)", with([](WavSpec& s) { s.tag = 0x55; }), "cannot decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    auto clip = Decode(c.bytes, error);
    EXPECT_FALSE(clip);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("clip.wav: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

TEST(AudioClipOgg, DecodesToTheEncodedLengthAndTone) {
  const auto samples = Tone(440, 0.5, 22050, 2);
  const auto ogg = EncodeOgg(samples, 2, 22050);
  std::string error;
  auto clip = AudioClip::Decode(std::span(ogg.data(), ogg.size()), "music.ogg", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  // The frame count must match exactly although Vorbis is lossy; sample values are not compared,
  // only the pitch.
  EXPECT_EQ(clip->frames(), samples.size() / 2);
  EXPECT_NEAR(ToneFrequency(*clip), 440, 5);
}

TEST(AudioClipOgg, DamagedStreamsFail) {
  // Noise does not compress away, so the sound pages dwarf the headers.
  std::vector<int16_t> noise(44100);
  // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps by definition,
  // and the upper 16 bits are taken because the low bits of such a generator repeat quickly.
  uint32_t r = 1;
  for (int16_t& v : noise) {
    r = r * 1103515245u + 12345u;
    v = static_cast<int16_t>(r >> 16);
  }
  const auto ogg = EncodeOgg(noise, 1, 22050);
  // Filled first, signed after: growing a 4-byte vector trips a false GCC -Warray-bounds at -O3.
  std::vector<uint8_t> junk(200, 0x5A);
  const std::string_view signature = "OggS";
  std::copy(signature.begin(), signature.end(), junk.begin());
  std::vector<uint8_t> headersCut(ogg.begin(), ogg.begin() + 60);
  std::vector<uint8_t> halfCut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
  std::vector<uint8_t> lastByteCut(ogg.begin(), ogg.end() - 1);
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  const Case cases[] = {
      {"the signature followed by junk", junk, "not a readable Ogg Vorbis stream"},
      {"cut inside the Vorbis headers", headersCut, "Ogg Vorbis headers"},
      {"cut halfway: it would decode as a shorter sound", halfCut, "truncated Ogg stream"},
      {"the last page lacks its last byte", lastByteCut, "truncated Ogg stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    auto clip = AudioClip::Decode(std::span(c.bytes.data(), c.bytes.size()), "music.ogg", error);
    EXPECT_FALSE(clip);
    EXPECT_EQ(error.rfind("music.ogg: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  // The same stream, uncut, must decode in full, which shows that the failures above come from the
  // damage and not from the encoder.
  std::string error;
  auto whole = AudioClip::Decode(std::span(ogg.data(), ogg.size()), "music.ogg", error);
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(whole->frames(), noise.size());
}

// The folder is a member, so it exists before SetUp and outlives TearDown: Resources is cleared
// before the files disappear. Both tests use the same folder name within a process, and TempDir
// empties it on construction, so neither sees the other's files.
class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(dir.path); }
  void TearDown() override { Resources::Clear(); }
  TempDir dir{"clips"};
};

TEST_F(AudioClipFiles, ResourcePathsFindWavAndOgg) {
  WriteFile(dir.path / "Sounds/hit.wav", Wav16(Tone(300, 0.25, 8000), 1, 8000));
  WriteFile(dir.path / "Sounds/music.ogg", EncodeOgg(Tone(300, 0.5, 8000), 1, 8000));
  std::string error;
  // The path has no extension; the lookup has to find hit.wav here and music.ogg below.
  auto hit = Resources::Load<AudioClip>("Sounds/hit", &error);
  ASSERT_TRUE(hit) << error;
  EXPECT_DOUBLE_EQ(hit->length(), 0.25);
  EXPECT_EQ(hit->name(), "Sounds/hit");
  auto music = Resources::Load<AudioClip>("Sounds/music", &error);
  ASSERT_TRUE(music) << error;
  EXPECT_DOUBLE_EQ(music->length(), 0.5);
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/hit"), hit);  // cached
}

TEST_F(AudioClipFiles, MissingAndBrokenFilesLogAnErrorNamingThem) {
  std::vector<uint8_t> truncated = Wav16(Tone(300, 0.25, 8000), 1, 8000);
  // The full file is 44 header bytes plus 4000 data bytes. Half of it, 2022 bytes, keeps the
  // header whole, so the failure lies in the data chunk.
  truncated.resize(truncated.size() / 2);
  WriteFile(dir.path / "Sounds/cut.wav", truncated);
  std::vector<std::string> errors;
  // The sink holds a reference to the local errors vector. It is removed before the first ASSERT,
  // which could return early and leave the log writing to a dead vector.
  const int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/none"));
  EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/cut"));
  Log::RemoveSink(sink);
  // Each failed load must log exactly one error; the checks below index both.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Sounds/none"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find((dir.path / "Sounds/cut.wav").string()), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("truncated data chunk"), std::string::npos) << errors[1];

  std::string error;
  EXPECT_FALSE(AudioClip::LoadFile(dir.path / "nowhere.wav", "nowhere", error));
  EXPECT_NE(error.find("nowhere.wav"), std::string::npos) << error;
}

// Streams that broke the earlier decoder (lying header lengths, failed allocations, a vendor
// string claiming a gigabyte): each must end in a clear answer, quickly, with no memory error.
TEST(AudioClipOggFindings, HostileHeadersAreRefusedCleanly) {
  const std::filesystem::path dir = std::filesystem::path(POMELIX_SOURCE_DIR) / "fuzz/corpus/audio_ogg";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("finding-", 0) != 0) continue;
    SCOPED_TRACE(name);
    ++seen;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto clip = engine::AudioClip::Decode(bytes, name, error);
    // Either outcome is accepted, a clip or a refusal, but a refusal must give a reason.
    if (!clip) {
      EXPECT_FALSE(error.empty());
    }
  }
  // Without this count the test would pass even if no stored stream matched the prefix.
  EXPECT_GE(seen, 6);
}
