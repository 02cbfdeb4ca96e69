/*
 * Keeps one generator and one queue of preset integers for the whole process. Integer Range serves
 * the queue first and then draws through Below; the float draws skip the queue but advance the
 * same generator, so the order of all calls decides the sequence. Nothing here locks.
 */
#include "engine/core/Random.h"

#include <deque>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// splitmix64-seeded xoshiro256**: fast, good quality and identical on every platform.
struct Xoshiro {
  uint64_t s[4];
  static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void Seed(uint64_t seed) {
    // Seed moves on at each step, so the four words differ and the state cannot be all zero, from
    // which the generator would never leave.
    for (auto& v : s) v = SplitMix(seed);
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

struct RandomState {
  Xoshiro gen;
  std::deque<int> queued;
  RandomState() { gen.Seed(0x5EEDu); }
};

RandomState& TheRandom() {
  static RandomState s;
  return s;
}

// Needs n above 0, which Range ensures by returning early on an empty range.
uint64_t Below(uint64_t n) {
  // Lemire's multiply-shift with rejection: unbiased.
  uint64_t x = TheRandom().gen.Next();
  __uint128_t m = static_cast<__uint128_t>(x) * n;
  uint64_t l = static_cast<uint64_t>(m);
  if (l < n) {
    // This is 2^64 mod n; for n = 6 it is 4, so low words 0 to 3 are redrawn. As it is below n,
    // the outer test skips the division in most draws.
    const uint64_t t = (0 - n) % n;
    while (l < t) {
      x = TheRandom().gen.Next();
      m = static_cast<__uint128_t>(x) * n;
      l = static_cast<uint64_t>(m);
    }
  }
  return static_cast<uint64_t>(m >> 64);
}

}  // namespace

void Random::Seed(uint64_t seed) { TheRandom().gen.Seed(seed); }

int Random::Range(int min, int maxExclusive) {
  RandomState& s = TheRandom();
  if (!s.queued.empty()) {
    int v = s.queued.front();
    s.queued.pop_front();
    if (v < min || v >= maxExclusive) {
      Log::Error("Random: queued value " + std::to_string(v) + " outside [" + std::to_string(min) + ", " +
                 std::to_string(maxExclusive) + ")");
      // A queued 9 for Range(0, 6) becomes 5; an empty range gives min.
      v = v < min ? min : (maxExclusive > min ? maxExclusive - 1 : min);
    }
    return v;
  }
  if (maxExclusive <= min) return min;
  // Widened first, since the span of two ints can overflow int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216, below 1.
float Random::Value01() { return static_cast<float>(TheRandom().gen.Next() >> 40) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // Dividing by 16777215 instead lets u reach 1, making max attainable.
  const float u = static_cast<float>(TheRandom().gen.Next() >> 40) * (1.0f / 16777215.0f);
  return min + (max - min) * u;
}

glm::vec3 Random::InsideUnitSphere() {
  // Redraws points from the cube that fall outside the sphere; about 52% are kept, and scaling
  // them inwards instead would spoil uniformity.
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

void Random::QueueInts(std::initializer_list<int> values) {
  for (int v : values) TheRandom().queued.push_back(v);
}

void Random::ClearQueue() { TheRandom().queued.clear(); }

}  // namespace engine
