#pragma once
// [SECTION] ScreenRequests: how the level view and the game manager reach the dialogs.
//
// The dialogs are a separate module. Each request goes to the hook that module installs; with
// no hook installed the request is logged with its arguments, and the result screen and the
// notice keep the level loop going on their own (see the .cpp): a stand-in until the dialogs
// are in the game.

#include <functional>
#include <string>

namespace Pomelix {

class ScreenRequests {
 public:
  using ResultHook = std::function<void(bool success, int level, int goldCount, float rewardMulti,
                                        std::function<void(bool revived)> closeCallback)>;
  using NoticeHook = std::function<void(const std::string& info, std::function<void()> okAction)>;
  using PlainHook = std::function<void()>;

  static inline ResultHook result;         // PomelixResultComponent.CreateAndPop
  static inline NoticeHook noticeYes;      // NoticeComponent.CreateAndPopYes
  static inline PlainHook setting;         // SettingComponent.CreateAndPop
  static inline PlainHook store;           // PomelixStoreComponent.CreateAndPop
  static inline PlainHook debug;           // PomelixDebugComponent.CreateAndPop
  static inline std::function<bool()> hasDialog;  // DialogManager.HasDialog

  static constexpr float kStandInDelaySeconds = 1.0f;  // before the stand-in result screen goes on

  /// Opens the result screen. Stand-in: logs the call; after a win the next level is entered,
  /// after a loss the same level again, kStandInDelaySeconds later.
  static void Result(bool success, int level, int goldCount, float rewardMulti,
                     std::function<void(bool revived)> closeCallback);
  /// Opens the one-button notice. Stand-in: logs the call and presses its button a moment later.
  static void NoticeYes(const std::string& info, std::function<void()> okAction);
  static void Setting();
  static void Store();
  static void Debug();
  /// True while a dialog is open (false when no dialog module is installed).
  static bool HasDialog();
  /// Removes every hook (tests).
  static void Reset();
};

}  // namespace Pomelix
