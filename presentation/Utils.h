#pragma once
// [SECTION] Utils: the game clock and day numbers, formatting, device queries, scene-tree helpers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/SpriteAtlas.h"
#include "shell/SceneSingleton.h"

namespace engine {
class Transform;
class SceneObject;
class Image;
}  // namespace engine

/// A local date and time (no time zone), as the clock functions take it.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  double millisecond = 0;  // may hold a fraction
};

/// Helpers of the family, all static. Clock functions use the local wall clock (engine::Clock,
/// injectable in tests and scenarios); the device queries ask the Java side through the services.
class Utils : public SceneSingleton<Utils> {
 public:
  /// Milliseconds from 1970-01-01 00:00 to the given local date-time, rounded half to even.
  static int64_t GetTotalMillionSeconds(const LocalDateTime& t);
  /// The local wall clock in ms (the engine clock).
  static int64_t GetCurrentTime();
  /// Day number: ts as a 32-bit float divided by 86 400 000 (float), rounded down.
  static int GetDayByTs(int64_t ts);
  /// Seconds from 1970-01-01 00:00 local time to t (fraction dropped).
  static int64_t ConvertDateTimeToLong(const LocalDateTime& t);

  /// v with a leading 0 when it is 0 to 9 ("07"); other values as they are ("12", "-3").
  static std::string GetTwoDigit(int64_t v);
  /// "00:ss" under a minute, "mm:ss" under an hour, "hh:mm:ss" after; negative counts as 0.
  static std::string GetFormatTime(int64_t timeSec);
  /// Decimal text with "," thousands separators below the threshold (10 000 short, 1 000 000
  /// otherwise), unit letters above it (UnitHelper::GetExponentialNum).
  static std::string GetCommaNum(const class BigInteger& num, bool shortStr);

  /// Sprite of an atlas: at atlasName when ignoreProject, else at the title prefix + atlasName.
  static engine::SpritePtr GetSpriteFrame(const std::string& atlasName, const std::string& spriteFrameName,
                                          bool ignoreProject = false);
  /// Sets the image's sprite to GetSpriteFrame(atlasName, imageName, ignoreProject); a sprite
  /// that is not found (logged by the lookup) leaves the image as it was.
  static void SetSpriteFrame(engine::Image& image, const std::string& atlasName, const std::string& imageName,
                             bool ignoreProject = false);
  /// Shows skin skinId's picture: sprite "skin_" + id of the title's "SkinsUI" atlas.
  static void UpdateSkin(engine::Image& image, int skinId);
  /// A debugging aid: a new object at start, child of parent (none: the scene's root), with a
  /// line 0.1 units wide from start to end in colour (alpha-blended, unlit, no depth write, no
  /// culling). Returns the object, which the scene owns.
  static engine::SceneObject* DrawLine(const glm::vec3& start, const glm::vec3& end, const engine::Color& color,
                                       engine::SceneObject* parent);

  /// The Java side reports a notched screen ("isNotchScreen" > 0); false without one.
  static bool IsNotchScreen();
  /// The Java side reports a tablet ("isPad" > 0); false without one.
  static bool IsPad();
  /// The app's version from the Java side ("getVersion"); "" without one.
  static std::string GetVersion();
  /// True below 4000 MB of system memory.
  static bool IsLowDevice();
  /// (720, 720 * screen height / screen width).
  static glm::vec2 GetScreenSize();

  /// Calls action on every descendant of t, parents before their children (not on t itself); a
  /// child added meanwhile is not visited.
  static void WalkNode(engine::Transform& t, const std::function<void(engine::Transform&)>& action);
  /// The first of t and its descendants, depth first, whose object is tagged tagName; nullptr
  /// when none is or tagName is empty.
  static engine::Transform* FindChild(engine::Transform& t, const std::string& tagName);
  /// Shuffles list in place with the game's random numbers (each position swapped with a later one).
  template <class T>
  static void Shuffle(std::vector<T>& list);
  /// -1 or 1 with equal chance (a comparison for random orders).
  static int CompareRandom();
  /// Optionally stops every tween, then releases unused resources.
  static void DoGC(bool clearTween);
};

#include "engine/core/Random.h"

template <class T>
void Utils::Shuffle(std::vector<T>& list) {
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(engine::Random::Range(i, n))]);
}
