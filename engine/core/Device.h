#pragma once
// [SECTION] Device: facts about the machine the game runs on (memory, language), injectable in tests.

#include <string>

namespace engine {

class Device {
 public:
  /// System memory in MB (read once from the platform; tests may override).
  static int SystemMemoryMB();
  /// The system language by name as the game expects it ("English", "Chinese",
  /// "ChineseSimplified", ...).
  static std::string SystemLanguage();
  static void OverrideMemoryMB(int mb);
  static void OverrideLanguage(std::string language);
  static void ClearOverrides();
};

}  // namespace engine
