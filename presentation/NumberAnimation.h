#pragma once
// [SECTION] NumberAnimation: counts an integer on the text label of its own object, with a prefix
// and a suffix, from one value to another over a fixed time.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Text;
}

/// Idle until PlayNumAnim; then shows prefix + floor(start + elapsed × step) + suffix each frame
/// and ends exactly on prefix + end + suffix after `time` seconds of scaled time.
class NumberAnimation : public engine::Component {
 public:
  bool animing = false;                  // a count is running
  int startNum = 0;
  int endNum = 0;
  float step = 0;                        // units per second
  float time = 0.8f;                     // seconds a count lasts (templates may set another)
  engine::Ref<engine::Text> label;       // the label on this object, taken by Init
  std::function<void()> endCallback;     // run once when a count ends
  std::string prefix;
  std::string suffix;
  float elapsedTime = 0;                 // seconds into the current count

  /// Takes the text label of this object and the strings put around the number.
  void Init(const std::string& prefixText, const std::string& suffixText);
  /// Starts a count (a running one is replaced; its callback is dropped without being called).
  void PlayNumAnim(int start, int end, std::function<void()> callback);

  void Update() override;
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("time", &NumberAnimation::time)};

 private:
  void Show(int value);
};
