#pragma once
// [SECTION] ReviveComponent: a 4-second offer to go on after a loss by watching a rewarded video
// ("Prefabs/ReviveView").

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// Counts down from 4 s (showing 3, 2, 1, 0) and closes itself when the time is up. Continue
/// freezes the countdown and asks for the "revive" video. Closing reports revived, once:
/// true only after a watched video.
class ReviveComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/ReviveView";
  static constexpr float kCountdownSeconds = 4;

  engine::Ref<engine::Text> countDownText;   // the whole seconds left
  engine::Ref<engine::Image> countDownRing;  // filled ring, the share of time left (optional)
  std::function<void(bool)> reviveCallback;  // after the dialog closed, with revived
  bool revived = false;
  float time = kCountdownSeconds;            // seconds left
  bool stopped = false;                      // the countdown is frozen (a video was asked for)

  /// Makes the dialog, Init(reviveCallback), Popup.
  static void CreateAndPop(std::function<void(bool)> reviveCallback);
  /// Stores the callback and shows the full countdown.
  void Init(std::function<void(bool)> callback);

  // Buttons (each plays "button" first).
  /// With a video ready: freezes the countdown and asks for it; a paid video closes with true.
  void ContinueClicked();
  /// Closes (reporting revived, false unless a video paid).
  void CloseClicked();

  /// Closes through the dialog manager, then reviveCallback(revived), once.
  void Close() override;
  /// The countdown, in real seconds (it runs while the game's time scale is 0).
  void Update() override;

  static constexpr auto Fields = std::tuple{engine::Field("countDownText", &ReviveComponent::countDownText),
                                            engine::Field("countDownRing", &ReviveComponent::countDownRing)};
  static constexpr auto Methods = std::tuple{engine::Method("ContinueClicked", &ReviveComponent::ContinueClicked),
                                             engine::Method("CloseClicked", &ReviveComponent::CloseClicked)};

 private:
  void ShowTime();
  bool closed_ = false;
};
