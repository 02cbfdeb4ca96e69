#pragma once
// [SECTION] PomelixWheelComponent: the lucky wheel ("Prefabs/WheelView"). Six sectors, one per row
// of the wheel table; the first spin starts as the dialog opens (a video has already paid for
// it), the reward is drawn by weight, the wheel comes to rest on its sector, the reward dialog
// shows and credits it. A further spin costs a rewarded video.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

class Wheel;
namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pomelix {

struct RewardConfig;

/// Spinning -> stopped (1 s, "wheel_stop") -> reward dialog -> open with "spin again" and close.
/// closeCallback(wheeled) runs after the dialog closed. The close and video buttons are live
/// only while no spin or reward is pending, so a paid spin always ends in its reward.
class PomelixWheelComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/WheelView";
  static constexpr float kRewardDelay = 1.0f;     // seconds between the stop and the reward dialog
  static constexpr float kPinMinGap = 0.04f;      // seconds between two "wheel_pin" ticks at most
  static constexpr int kNoSkinDiamonds = 500;     // a skin row with no skin left to offer pays this

  int WHEEL_TIME = 5;          // nominal spin, seconds
  int WHEEL_COUNT = 6;         // sectors
  int WHEEL_ITEM_ANGLE = 60;   // degrees per sector
  engine::Ref<engine::SceneObject> ndWheel;            // the picture that turns (icons ride on it)
  engine::Ref<Wheel> wheel;                             // the driver, made by InitWith
  std::vector<engine::Ref<engine::Image>> wheelIcons;   // sector i's icon, table order
  std::vector<engine::Ref<engine::Text>> wheelNums;     // sector i's amount, table order
  engine::Ref<engine::Button> btnVideo;                 // "spin again" for a video
  engine::Ref<engine::SceneObject> ndClose;             // the close button
  std::vector<std::shared_ptr<RewardConfig>> wheelList;  // the wheel table (shared rows)
  std::function<void()> startWheelCallback;             // at the start of every spin
  std::function<void(bool)> closeCallback;              // after the dialog closed, with wheeled
  std::shared_ptr<RewardConfig> wheelConfig;            // the reward of the running spin
  bool wheeled = false;                                 // a reward has been shown

  /// Makes the dialog, InitWith(s, c) (the first spin starts), Popup.
  static void CreateAndPop(std::function<void()> s, std::function<void(bool)> c);
  /// Shows every row, makes the driver on a child "wheel" and starts the first spin.
  void InitWith(std::function<void()> s, std::function<void(bool)> c);
  /// Icon and amount of one row; a skin row offers a new random skin, or becomes a 500-diamond
  /// row for the rest of the run when none is left.
  void RefreshWheel(const std::shared_ptr<RewardConfig>& row);
  /// Draws a row by weight: r in [0, 100), the first row whose running sum exceeds r; the first
  /// row when none does. Logs "randomNum:" r.
  std::shared_ptr<RewardConfig> GetRandomWheel() const;
  /// Start callback, "Wheel" analytics, draw, spin to the drawn sector, "wheel_bg" looped.
  void StartWheel();
  /// The spin has ended: music off, "wheel_stop", the reward kRewardDelay later.
  void OnRotateEnd();
  /// Shows and credits the drawn reward ("wheel"); then refreshes its row and offers a new spin.
  void OnShowReward();
  /// The angle at which the drawn row's sector is under the pointer, for t of Wheel::Rotate.
  int SpinAngle(int id) const { return WHEEL_ITEM_ANGLE * (id - 1) + 1080; }
  /// Spinning, or a drawn reward not yet credited.
  bool IsBusy() const { return busy_; }

  // Buttons (each plays "button" first).
  /// A video buys another spin (nothing without a ready video, or while busy).
  void RewardedVideoClicked();
  /// Closes, unless a spin or its reward is pending.
  void CloseClicked();

  /// Closes through the dialog manager, then closeCallback(wheeled).
  void Close() override;

  /// Frame timers start at 0.
  void OnStart() override;
  /// A "wheel_pin" tick whenever a sector edge passes the pointer.
  void Update() override;
  /// A dialog closed mid-spin takes its music with it.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{
      engine::Field("WHEEL_TIME", &PomelixWheelComponent::WHEEL_TIME),
      engine::Field("WHEEL_COUNT", &PomelixWheelComponent::WHEEL_COUNT),
      engine::Field("WHEEL_ITEM_ANGLE", &PomelixWheelComponent::WHEEL_ITEM_ANGLE),
      engine::Field("ndWheel", &PomelixWheelComponent::ndWheel),
      engine::Field("wheelIcons", &PomelixWheelComponent::wheelIcons),
      engine::Field("wheelNums", &PomelixWheelComponent::wheelNums),
      engine::Field("btnVideo", &PomelixWheelComponent::btnVideo),
      engine::Field("ndClose", &PomelixWheelComponent::ndClose)};
  static constexpr auto Methods = std::tuple{
      engine::Method("RewardedVideoClicked", &PomelixWheelComponent::RewardedVideoClicked),
      engine::Method("CloseClicked", &PomelixWheelComponent::CloseClicked)};

 private:
  void SetControlsLive(bool live);
  engine::Routine ShowRewardLater();
  bool busy_ = false;
  bool closed_ = false;
  bool musicOn_ = false;     // "wheel_bg" plays for the running spin
  bool pinStarted_ = false;  // pinSector_ holds the sector edge count of the current angle
  int pinSector_ = 0;        // sector edges passed, counted from the rest position
  float pinTimer_ = 0;       // seconds since the last tick
  float activeTime_ = 0;     // seconds since the dialog first became active
};

}  // namespace Pomelix
