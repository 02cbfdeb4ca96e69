#pragma once
// [SECTION] AppConstant: constants shared by every title, and the three prefix fields set by the
// title selection.

#include <string>

/// Static fields in declared order. The prefix fields change with AppsMan::SelectApp; the
/// addresses are settings (the data folder's settings.json and command-line flags).
struct AppConstant {
  static inline std::string GamePrefix = "Yorvell/";    // resource-path prefix of the running title
  static inline std::string ScenePrefix = "Yorvell_";   // scene-name and analytics prefix
  static inline std::string CurrentGameName = "Yorvell";

  static inline std::string UnionAdsUrl = "https://config.pomelix.invalid/union_wistera/game.html";
  static inline const std::string GameHide = "GameHide";
  static inline const std::string GameShow = "GameShow";
  static inline int DefaultAdsInterval = 30;  // seconds
  static inline int LongAdsInterval = 50;     // seconds

  static inline const std::string ArveloPlayerKey = "arvelo_player_key";
  static inline const std::string DovrelPlayerKey = "dovrel_player_key";
  static inline const std::string BelmoraPlayerKey = "belmora_player_key";
  static inline const std::string ElvaniPlayerKey = "elvani_player_key";
  static inline const std::string CadrinoPlayerKey = "cadrino_player_key";
  static inline const std::string GorvathPlayerKey = "gorvath_player_key";
  static inline const std::string HavrinePlayerKey = "havrine_player_key";
  static inline const std::string RavelloPlayerKey = "ravello_player_key";
  static inline const std::string WisteraPlayerKey = "wistera_player_key";
  static inline const std::string JastrelPlayerKey = "jastrel_player_key";
  static inline const std::string KelvoraPlayerKey = "kelvora_new_player_key";
  static inline const std::string MervanePlayerKey = "kelvora_player_key";
  static inline const std::string NortaviPlayerKey = "nortavi_player_key";
  static inline const std::string OrvessaPlayerKey = "orvessa_player_key";
  static inline const std::string QuintaroPlayerKey = "quintaro_player_key";
  static inline const std::string TesmiraPlayerKey = "tesmira_player_key";
  static inline const std::string PomelixPlayerKey = "pomelix_player_key";
  static inline const std::string UlvarinPlayerKey = "ulvarin_player_key";
  static inline const std::string VarnockPlayerKey = "varnock_player_key";
  static inline const std::string YorvellPlayerKey = "yorvell_player_key";
  static inline const std::string AppPlayerKey = "app_player_key";

  static inline const std::string UpdateSkin = "UpdateSkin";
  static inline const std::string DialogPoped = "DialogPoped";
  static inline const std::string DialogClosed = "DialogClosed";
  static inline bool IsUnion = false;
  static inline bool NoUnion = false;
  static inline std::string FeedBackEmail = "support@pomelix.invalid";
  static constexpr int LeftRightMoveOffset = 15;  // screen pixels of horizontal drag that start a level

  /// Restores the start values of the prefix fields and the union state (tests, title switch).
  static void ResetForTests();
};
