#pragma once
// [SECTION] ScreenRequests: how the game flow and the level view reach the dialogs.
//
// The dialogs (screens/) are a layer above the flow and the gameplay. Each request goes to the
// hook RegisterScreensComponents installs; with no hook installed the request is logged with its
// arguments, and the dialogs that the level loop or a reward waits on answer on their own (see
// the .cpp): the result screen goes on to a level, a notice presses its button, a reward dialog
// closes, an offer is declined. Tests of the lower layers run on these stand-ins.

#include <array>
#include <functional>
#include <string>

#include "engine/render/SpriteAtlas.h"

namespace Pomelix {

struct SkinConfig;

class ScreenRequests {
 public:
  using ResultHook = std::function<void(bool success, int level, int goldCount, float rewardMulti,
                                        std::function<void(bool revived)> closeCallback)>;
  using NoticeHook = std::function<void(const std::string& info, std::function<void()> okAction)>;
  using ItemHook = std::function<void(engine::SpritePtr sprite, const std::string& count,
                                      std::function<void(bool watched)> endAction)>;
  using WatchAdsHook = std::function<void(engine::SpritePtr sprite, const std::string& desc,
                                          const std::string& buttonDesc, float spriteScale,
                                          const std::string& rewardName, std::function<void(bool watched)> endAction,
                                          const std::string& audioName)>;
  using SlotHook = std::function<void(int multi, const std::array<int, 2>& range, std::function<void()> endCallback)>;
  using ChestRoomHook = std::function<void(std::function<void()> closeAction)>;
  using WheelHook = std::function<void(std::function<void()> spinAction, std::function<void(bool)> closeAction)>;
  using SkinHook = std::function<void(const SkinConfig& skin)>;
  using PlainHook = std::function<void()>;
  using QueryHook = std::function<bool()>;

  static inline ResultHook result;          // PomelixResultComponent.CreateAndPop
  static inline NoticeHook noticeYes;       // NoticeComponent.CreateAndPopYes
  static inline PlainHook setting;          // SettingComponent.CreateAndPop
  static inline PlainHook store;            // PomelixStoreComponent.CreateAndPop
  static inline PlainHook debug;            // PomelixDebugComponent.CreateAndPop
  static inline ItemHook itemDialog;        // GetItemComponent.CreateAndPop
  static inline WatchAdsHook watchAdsDialog;  // GetItemComponent.CreateAndPopWatchAds
  static inline SlotHook slotView;          // LuckySpinComponent.CreateAndPop
  static inline PlainHook dailyBonus;       // PomelixDailyBonusComponent.CreateAndPop
  static inline ChestRoomHook chestRoom;    // PomelixBoxComponent.CreateAndPop
  static inline WheelHook wheel;            // PomelixWheelComponent.CreateAndPop
  static inline SkinHook showSkinOnTop;     // ScreenArt.ShowSkin on the top reward dialog's picture
  static inline QueryHook hasDialog;        // DialogManager.HasDialog
  static inline QueryHook chestRoomOnTop;   // the top dialog is a chest room

  static constexpr float kStandInDelaySeconds = 1.0f;  // before a stand-in dialog answers

  /// Opens the result screen. Stand-in: logs the call; after a win the next level is entered,
  /// after a loss the same level again, kStandInDelaySeconds later.
  static void Result(bool success, int level, int goldCount, float rewardMulti,
                     std::function<void(bool revived)> closeCallback);
  /// Opens the one-button notice. Stand-in: logs the call and presses its button a moment later.
  static void NoticeYes(const std::string& info, std::function<void()> okAction);
  /// Opens the settings dialog. Stand-in: logs the call.
  static void Setting();
  /// Opens the skin store. Stand-in: logs the call.
  static void Store();
  /// Opens the level panel. Stand-in: logs the call.
  static void Debug();
  /// Opens the plain reward dialog (sprite, "+n" text). Stand-in: logs it and closes it a moment
  /// later (endAction(false)).
  static void ItemDialog(engine::SpritePtr sprite, const std::string& count, std::function<void(bool watched)> endAction);
  /// Opens the video form of the reward dialog; its button asks for the video rewardName.
  /// Stand-in: logs it and declines it a moment later (endAction(false)).
  static void WatchAdsDialog(engine::SpritePtr sprite, const std::string& desc, const std::string& buttonDesc,
                             float spriteScale, const std::string& rewardName,
                             std::function<void(bool watched)> endAction, const std::string& audioName);
  /// Opens the slot view settling on multi within range. Stand-in: logs it and ends a moment later.
  static void SlotView(int multi, const std::array<int, 2>& range, std::function<void()> endCallback);
  /// Opens the daily bonus. Stand-in: logs the call.
  static void DailyBonus();
  /// Opens the chest room. Stand-in: logs it and closes it a moment later.
  static void ChestRoom(std::function<void()> closeAction);
  /// Opens the lucky wheel. Stand-in: logs it and closes it a moment later (closeAction(false)).
  static void Wheel(std::function<void()> spinAction, std::function<void(bool)> closeAction);
  /// Draws skin on the picture of the reward dialog on top (a glossy ball when its picture is
  /// missing). Nothing without a dialog module.
  static void ShowSkinOnTop(const SkinConfig& skin);
  /// True while a dialog is open (false when no dialog module is installed).
  static bool HasDialog();
  /// True when the top dialog is a chest room (false when no dialog module is installed).
  static bool ChestRoomOnTop();
  /// Removes every hook (tests).
  static void Reset();
};

}  // namespace Pomelix
