#pragma once
// [SECTION] QualitySettings: quality levels 0 (lowest) to 5 (highest) and anti-aliasing.
//
//   level  name      resolution  MSAA  particles  rim  blob shadows  specular  fog
//   0      VeryLow   0.5         0     25%        off  off           off       on
//   1      Low       0.67        0     40%        off  on            off       on
//   2      Medium    0.8         0     60%        on   on            off       on
//   3      High      1.0         0     100%       on   on            on        on
//   4      VeryHigh  1.0         2     100%       on   on            on        on
//   5      Ultra     1.0         4     150%       on   on            on        on
// Resolution is the scale of the 3D scene's framebuffer (the 2D overlay is always full size).

#include <string>

namespace engine {

/// What one quality level contains.
struct QualityLevel {
  std::string name;
  float resolutionScale = 1;   // 3D framebuffer size / window size
  int antiAliasing = 0;        // MSAA samples of the 3D framebuffer (0, 2, 4)
  float particleBudget = 1;    // multiplies every ParticleSystem's maxParticles
  bool rimLight = true;
  bool blobShadows = true;
  bool specular = true;
  bool fog = true;
};

/// Process-wide quality state, read by the renderer every frame. Main thread only.
class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;

  /// Switches to level (clamped to 0..5). Cheap settings apply at once; the expensive ones
  /// (anti-aliasing, resolution scale: framebuffers are rebuilt) only with applyExpensiveChanges,
  /// else the current ones stay.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  /// The level last set (3 at start).
  static int GetQualityLevel();
  /// MSAA samples of the 3D framebuffer: 0 (off), 2, 4 or 8; other values go to the nearest.
  static void SetAntiAliasing(int samples);
  /// The settings in force now (the renderer reads them every frame).
  static int antiAliasing();
  static float resolutionScale();
  static float particleBudget();
  static bool rimLight();
  static bool blobShadows();
  static bool specular();
  static bool fog();
  /// The preset of a level (clamped), as the table above.
  static const QualityLevel& Preset(int level);
  /// Names of the levels, lowest first.
  static std::string LevelName(int level) { return Preset(level).name; }
  /// Back to the default level (3) with its expensive settings (tests).
  static void Reset();
};

}  // namespace engine
