#pragma once
// [SECTION] LuckySpinComponent: the slot view ("Prefabs/SlotView", no title prefix) that rolls
// random multipliers and settles on the one drawn beforehand, then closes itself.

#include <array>
#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Text;
}

/// Ten displays: nine random values of range 0.3 s apart, then "X" + multiNum for 1 s.
class LuckySpinComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/SlotView";
  static constexpr int kDisplays = 10;
  static constexpr float kRollSeconds = 0.3f;    // between two rolling displays
  static constexpr float kSettleSeconds = 1.0f;  // the final display stays this long

  engine::Ref<engine::Text> lblMulti;      // "X" and the number
  std::function<void()> randomEndCallback;  // after the view has closed
  int multiNum = 1;                         // the value to settle on
  int spinCount = 0;                        // displays still to show
  std::array<int, 2> range{5, 10};          // inclusive bounds of the rolling values

  /// Opens the view rolling towards multi; endCallback runs after it closed.
  static void CreateAndPop(int multi, const std::array<int, 2>& range, std::function<void()> endCallback);
  /// The same set-up without making or popping the view.
  void InitWith(int multi, const std::array<int, 2>& rollRange, std::function<void()> endCallback);
  /// Restarts the roll from ten displays.
  void StartSpinAnim();
  /// One display ("scatter_1" each); schedules the next one or the close.
  void ShowRandomMulti();
  /// Closes through the dialog manager, then runs randomEndCallback.
  void Close() override;

  static constexpr auto Fields = std::tuple{engine::Field("lblMulti", &LuckySpinComponent::lblMulti)};

 private:
  uint64_t rollSerial_ = 0;  // a restarted roll drops the waits of the old one
  bool closed_ = false;
};
