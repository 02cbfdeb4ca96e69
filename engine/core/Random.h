#pragma once
// [SECTION] Random: the engine's one seedable random source.

#include <cstdint>
#include <initializer_list>

#include <glm/vec3.hpp>

namespace engine {

/// One process-wide generator; deterministic for a given seed.
class Random {
 public:
  static void Seed(uint64_t seed);
  /// Uniform integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  /// Uniform float in [min, max].
  static float Range(float min, float max);
  /// Uniform float in [0, 1).
  static float Value01();
  /// Uniform point inside the unit sphere.
  static glm::vec3 InsideUnitSphere();

  /// Tests: the next integer draws return these values in order (each must lie in the
  /// requested range, else it is clamped and an error is logged).
  static void QueueInts(std::initializer_list<int> values);
  static void ClearQueue();
};

}  // namespace engine
