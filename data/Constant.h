/*
 * Holds the fixed numbers, weighted tables and event names the title's code shares. The tables are
 * made of PossibilityRow entries, the form GetRandomCfg draws from: it adds up weights in row
 * order and compares the sum with a draw from 0 to 99. A table therefore covers every draw only
 * when its weights reach 100.
 */
#pragma once
// [SECTION] Constant: the title's numbers and event names.

#include <array>
#include <string>

namespace Pomelix {

/// One (minimum, maximum, weight) row of a weighted table; both ends included.
struct PossibilityRow {
  // Equal min and max make a row give one fixed value, as {7, 7, 35} does.
  int min, max, weight;
};

struct Constant {
  static inline const std::string GameHide = "GameHide";
  static inline const std::string LevelUpdate = "LevelUpdate";
  static inline const std::string PlayerTriggerBox = "PlayerTriggerBox";
  static inline const std::string PlayerTriggerItem = "PlayerTriggerItem";
  static inline const std::string UpdateSkin = "UpdateSkin";
  static inline const std::string UpdateDiamonds = "UpdateDiamonds";
  static inline const std::string UpdateItem = "UpdateItem";
  static inline const std::string OpenKeyBox = "OpenKeyBox";

  // The weights sum to 100, so no draw needs the fallback row. Neighbouring rows share an end: 150
  // can come from the first row or the second.
  static constexpr std::array<PossibilityRow, 6> MultiDiamondsPossibility = {
      {{100, 150, 5}, {150, 200, 25}, {200, 250, 35}, {250, 300, 20}, {300, 400, 10}, {400, 500, 5}}};
  // The weights sum to 98: draws of 98 and 99 fall back to the first row.
  static constexpr std::array<PossibilityRow, 6> MultiClaimPossibility = {
      {{5, 5, 5}, {6, 6, 20}, {7, 7, 35}, {8, 8, 25}, {9, 9, 10}, {10, 10, 3}}};
  // The two ranges repeat the lowest min and highest max of the tables above; change them
  // together.
  static constexpr std::array<int, 2> MultiClaimRange = {5, 10};
  static constexpr std::array<int, 2> MultiDiamondsRange = {100, 500};

  /// The game configuration address (a setting).
  static inline std::string ConfigUrl = "https://config.pomelix.invalid/pomelixes/game.html";
  static constexpr int PopupLevelLimit = 0;
  static constexpr int PopupResetLimit = 10;
  static constexpr int MaxPopCount = 6;
  static constexpr int DailyBonusOpenLevel = 2;
  static constexpr int ContinuousFlipLevel = 10;
  static constexpr std::array<float, 3> BallRotateSpeed = {45, 45, 45};

  static constexpr int SectionScore1 = 10, SectionScore2 = 10, SectionScore3 = 10;
  static constexpr int Item2X = 1, ItemMagnet = 2, ItemY = 3;
  static constexpr int Stage1Count = 20, Stage2Count = 20, Stage3Count = 20;
  static constexpr int AdInterval = 40000;
  static constexpr int RandomUnlockDiamonds = 100;
  static constexpr int WatchAdsDiamonds = 30;
  static constexpr int WatchAdsClaimMulti = 10;
  static constexpr int PassRewardDiamonds = 20;
  static constexpr int DefaultUserDiamonds = 50;
  static constexpr int ItemCostDiamonds = 20;
  static constexpr int DayInSeconds = 86400;
};

}  // namespace Pomelix
