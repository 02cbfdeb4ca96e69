/*
 * Holds one process-wide copy of the settings in force, starting from the default preset. Changing
 * the level overwrites that copy from the preset table, and SetAntiAliasing then edits a single
 * field of it. The getters read the copy, so it can differ from the preset that the level number
 * names.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kDefaultLevel = 3;

// A row's position is its level number and its values follow QualityLevel's field order, so
// reordering either changes what the levels mean.
const std::array<QualityLevel, QualitySettings::kLevelCount>& Presets() {
  static const std::array<QualityLevel, QualitySettings::kLevelCount> p = {{
      {"VeryLow", 0.5f, 0, 0.25f, false, false, false, true},
      {"Low", 0.67f, 0, 0.4f, false, true, false, true},
      {"Medium", 0.8f, 0, 0.6f, true, true, false, true},
      {"High", 1.0f, 0, 1.0f, true, true, true, true},
      {"VeryHigh", 1.0f, 2, 1.0f, true, true, true, true},
      {"Ultra", 1.0f, 4, 1.5f, true, true, true, true},
  }};
  return p;
}

struct State {
  int level = kDefaultLevel;
  QualityLevel current = Presets()[kDefaultLevel];
};

// Built on the first call, which in turn builds the preset table, so neither depends on the
// start-up order of other statics.
State& S() {
  static State s;
  return s;
}

}  // namespace

const QualityLevel& QualitySettings::Preset(int level) {
  return Presets()[static_cast<size_t>(std::clamp(level, 0, kLevelCount - 1))];
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  if (level < 0 || level >= kLevelCount) {
    Log::Warn("quality level " + std::to_string(level) + " out of range 0.." + std::to_string(kLevelCount - 1));
  }
  State& s = S();
  s.level = std::clamp(level, 0, kLevelCount - 1);
  const QualityLevel& p = Preset(s.level);
  // Saved before the preset overwrites them. Going from level 3 to 0 without expensive changes
  // keeps resolution scale 1.0 while the particle budget drops to 0.25.
  const int keepAa = s.current.antiAliasing;
  const float keepScale = s.current.resolutionScale;
  s.current = p;
  if (!applyExpensiveChanges) {
    s.current.antiAliasing = keepAa;
    s.current.resolutionScale = keepScale;
  }
}

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetAntiAliasing(int samples) {
  // Examples: 1 gives 0, 3 and 5 give 4, 6 and 16 give 8. A value that had to change is logged.
  int s = 0;
  if (samples >= 6) {
    s = 8;
  } else if (samples >= 3) {
    s = 4;
  } else if (samples >= 2) {
    s = 2;
  }
  if (s != samples) Log::Warn("anti-aliasing " + std::to_string(samples) + " samples: using " + std::to_string(s));
  S().current.antiAliasing = s;
}

int QualitySettings::antiAliasing() { return S().current.antiAliasing; }
float QualitySettings::resolutionScale() { return S().current.resolutionScale; }
float QualitySettings::particleBudget() { return S().current.particleBudget; }
bool QualitySettings::rimLight() { return S().current.rimLight; }
bool QualitySettings::blobShadows() { return S().current.blobShadows; }
bool QualitySettings::specular() { return S().current.specular; }
bool QualitySettings::fog() { return S().current.fog; }

void QualitySettings::Reset() {
  S().level = kDefaultLevel;
  S().current = Presets()[kDefaultLevel];
}

}  // namespace engine
