#pragma once
// [SECTION] GraphicsSettings: the quality level and anti-aliasing the game asks for.

/// Records what the game chose; the renderer applies it (and reads it back) when it starts.
class GraphicsSettings {
 public:
  /// Index into the project's quality presets; expensive changes (anti-aliasing, shadows) allowed or not.
  static void SetQualityLevel(int level, bool applyExpensiveChanges);
  /// -1 until the game sets one.
  static int QualityLevel();
  static bool ExpensiveChangesAllowed();
  /// Multisampling: 0 (off), 2, 4 or 8 samples.
  static void SetAntiAliasing(int samples);
  static int AntiAliasing();
  /// Back to the start values (tests).
  static void Reset();
};
