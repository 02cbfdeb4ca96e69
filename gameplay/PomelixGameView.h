#pragma once
// [SECTION] PomelixGameView: the level view — one level of the game scene.
//
// [SECTION] index of PomelixGameView.cpp
//   creation and destruction, listeners, state dump
//   per-frame update, touches, MovePlayer
//   start swipe, pause, skip, win, loss, revive, buttons
//   body: CreatePlayer, SetNewPlayer, side and bottom cuts, trail, slice sound
//   level: InitGrids, holes
//   contacts: diamonds, keys, magnet, holes, chest box

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Configs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/mesh/Bounds.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/templates/Field.h"
#include "flow/LevelView.h"
#include "gameplay/GameStep.h"
#include "gameplay/SideCut.h"

struct TTEvent;

namespace engine {
class Animator;
class Camera;
class Image;
class Material;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Pomelix {

class FruitLevelComponent;

/// Builds the body and the level, waits for the start swipe, runs the body forward and steers it
/// by touch, cuts it at obstacles, collects pick-ups and decides the level, then hands over to
/// the result screen. A fresh game scene (and so a fresh view) is loaded for every level.
class PomelixGameView : public LevelView {
 public:
  static constexpr float kPixelsToWorld = 0.01f;       // world units per pixel of finger motion
  static constexpr float kTouchLimit = 1.9f;           // body edges stay within +-1.9 when steered by touch
  static constexpr float kMoveLimit = 1.8f;            // MovePlayer's limit
  static constexpr float kResultDelay = 0.6f;          // seconds of each wait before the result screen
  static constexpr float kMinWidthRatio = SideCut::kMinWidthRatio;  // narrower at an obstacle loses
  static constexpr float kMinPartRatio = SideCut::kMinPartRatio;    // a surviving part must be wider
  static constexpr float kCutDropRatio = 0.4f;         // a side-cut body sinks by this share of the height it lost
  static constexpr float kTrailWidthRatio = 0.8f;      // body trail width per unit of body width
  static constexpr float kTrailThickness = 0.01f;      // body trail's y scale
  static constexpr float kTrailMaxLength = 0.5f;       // body trail's z scale: its width, at most this
  static constexpr float kSliceSoundGap = 0.2f;        // seconds of Start between two slice sounds
  static constexpr int kMaxBottomCuts = 3;             // the fourth cut from below loses
  static constexpr float kHoleRadius = 0.65f;          // world units, every hole
  static constexpr int kMaxHoles = 10;                 // the ground shader's arrays
  static constexpr float kMagnetSeconds = 5;           // of Start time
  static constexpr float kNoFinishDistance = 100;      // total distance of a level without finish

  // Tunables and scene references, in declared order (the scene sets the references).
  float GameMoveSpeed = 10;                            // forward, units per second; the level's speed + 2
  float LeftRightMoveSpeed = 10;                       // MovePlayer, units per second
  std::shared_ptr<engine::Material> sliceMaterial;     // cut faces of the current skin
  engine::Ref<engine::SceneObject> tapToStart;
  std::vector<std::shared_ptr<engine::Material>> holeMaterials;
  engine::Ref<engine::RectTransform> topUI;
  engine::Ref<engine::SceneObject> ndSkin;
  engine::Ref<engine::SceneObject> ndSetting;
  engine::Ref<engine::Text> startLevelText;
  engine::Ref<engine::Text> endLevelText;
  engine::Ref<engine::Image> levelProgress;
  engine::Ref<engine::Animator> canvasAnimator;
  engine::Ref<engine::SceneObject> logo;
  engine::Ref<engine::SceneObject> fps;
  engine::Ref<engine::SceneObject> successEffect;
  engine::Ref<engine::SceneObject> newSkinReminder;
  engine::Ref<engine::Camera> gameCamera;
  engine::Ref<engine::SceneObject> cameraContainer;
  engine::Ref<engine::SceneObject> skipNode;
  engine::Ref<engine::SceneObject> ndDebug;
  engine::Ref<engine::SceneObject> ndDiamond;
  engine::Ref<engine::SceneObject> ndCurrentDiamond;
  engine::Ref<engine::Text> lblCurrentDiamond;

  // Run-time state.
  GameStep gameStep = GameStep::TapToStart;
  std::shared_ptr<LevelConfig> config;                 // the level being played
  bool stopped = false;                                // per-frame update suspended
  float elpasedTime = 0;                               // seconds spent in Start
  engine::Ref<engine::SceneObject> player;             // the current body
  engine::Ref<engine::SceneObject> playerTrail;        // scene: trail under the body
  std::vector<engine::Ref<engine::SceneObject>> keyList;  // scene: key icons of the top bar
  engine::Ref<engine::SceneObject> keyContainer;       // scene: where flying keys go
  engine::Ref<engine::SceneObject> ndLevel;            // scene: parent of the level
  int goldCount = 0;                                   // diamonds collected in this level
  float playerStartHeight = 0;                         // body bounds at creation, units
  float playerStartWidth = 0;
  float effectCameraZOffset = 0;                       // camera z - success effect z at creation
  float moveDistance = 0;                              // moved forward in Start, units
  float moveTotalDistance = 0;                         // from the body's start to the finish
  int holePositionID = 0;
  int holeRadiusID = 0;
  int holeCountID = 0;
  glm::vec3 playerCenter{0.0f};                        // body bounds centre, refreshed in Start
  glm::vec3 lastTouchLocation{0.0f};                   // screen pixels, z = 0
  bool hasTouch = false;
  int sliceBottomCount = 0;                            // cuts from below in this life of the body
  float lastSliceAudioTime = 0;                        // elpasedTime at the last slice sound
  float magnetTime = 0;                                // seconds of magnet left
  engine::Ref<engine::SceneObject> magnetObj;          // magnet follower, or none
  glm::vec3 lastFailPositon{0.0f};                     // body at the loss
  glm::vec3 lastCameraPosition{0.0f};                  // camera at the loss

  /// Looks the hole shader's property ids up.
  PomelixGameView();

  void OnStart() override;
  void OnDestroy() override;
  void Update() override;

  /// The level view registered with GameMan, or nullptr (also when no GameMan exists).
  static PomelixGameView* Current();

  // Called through GameMan.
  /// Only in Start: cuts the body at the side obstacle c and keeps the larger outer part; loses
  /// when the body is narrower than kMinWidthRatio of its start width or no part is wide enough.
  void SlicePlayer(engine::SceneObject* c) override;
  /// Only in Start, once per bottom-obstacle group: cuts a slab off the body's underside; the
  /// cut after kMaxBottomCuts loses.
  void SliceBottomPlayer(engine::SceneObject* c) override;
  /// Win sequence; only in Start (a finish contact in any other state is ignored).
  void OnGameSuccess() override;
  /// Counts the diamond gold, destroys it and flies its icon to the level's counter.
  void OnCollectGold(engine::SceneObject* gold) override;
  /// Books the key k for the level, destroys it and flies it to the top bar's held keys.
  void OnMeetKey(engine::SceneObject* k) override;
  /// Starts (or restarts) the magnet for kMagnetSeconds, with its trail follower.
  void OnMeetMagnet() override;
  /// The body falls into the hole obj; the loss follows without the "die" sound.
  void OnMeetHole(engine::SceneObject* obj) override;
  /// Plays the chest box sound; nothing is booked.
  void OnCollectChestBox() override;
  /// Loss sequence; only in Start. dieAudio plays "die" first.
  void SwitchLose(bool dieAudio);
  /// After a rewarded revive: a whole body at the place of the loss, back to TapToStart.
  void OnRevive();
  engine::SceneObject* GetCurrentPlayer() const override { return player.get(); }
  float GetMoveSpeed() const override { return GameMoveSpeed; }
  bool IsWaitingForStart() const override { return gameStep == GameStep::TapToStart; }
  /// moveDistance / moveTotalDistance (0 before the level is built).
  float GetLevelProgress() const;
  /// Sets stopped unless it is set or the level is lost.
  void PauseGame();
  /// Lets the per-frame update run again.
  void ResumeGame() { stopped = false; }
  /// "left" or "right": a sideways step of LeftRightMoveSpeed * frame time within +-1.8.
  void MovePlayer(const std::string& direction);

  // Buttons (each plays "button" first).
  /// Opens the settings dialog.
  void OnSettingClicked();
  /// Hides the store's reminder, notes the visit, opens the skin store.
  void OnSkinClicked();
  /// The hidden debug button: deletes the whole key-value store, opens the level panel.
  void OnClearClicked();
  /// Plays the button sound only.
  void OnPauseClicked();
  /// Pauses and asks for the "skip" video; paid out, the next level; otherwise play goes on.
  void OnSkipClicked();
  /// The start swipe.
  void OnStartClicked();

  // Listeners.
  /// "GameHide": nothing.
  void OnGameHide(TTEvent& e);
  /// "UpdateSkin": a new whole body of the worn skin; before the start it also sets the start size.
  void OnUpdateSkin(TTEvent& e);
  /// "UpdateDiamonds": shows or hides the store's reminder.
  void OnUpdateDiamonds(TTEvent& e);

  // The body.
  /// Replaces any body by a whole one of the current skin at the start place.
  void CreatePlayer();
  /// Makes p the body: its components, and both followers pointed at it (offsets kept).
  void SetNewPlayer(engine::SceneObject* p);
  /// Convex trigger mesh collider, PomelixPlayer, kinematic rigidbody, in that order.
  void AddPlayerComponent();
  /// The mesh slicer on obj; an empty list when the plane does not cut it.
  std::vector<engine::SceneObject*> ShatterObject(engine::SceneObject& obj, const engine::SlicePlane& plane,
                                                  std::shared_ptr<engine::Material> crossSectionMaterial);
  /// The piece with the smallest (useLeft) or largest renderer centre x; the first on ties.
  engine::SceneObject* GetLeftObj(const std::vector<engine::SceneObject*>& objs, bool useLeft);
  /// The piece with the largest renderer centre y; the first on ties.
  engine::SceneObject* GetTopObj(const std::vector<engine::SceneObject*>& objs);
  /// Puts the body trail under the body, restarts its follower and scales it to the body's width.
  void UpdatePlayerTrailWidth();
  /// The slice sound and a light vibration, at most once per 0.2 s of Start time.
  void PlaySliceAudio();
  /// World box of the body's mesh collider (a zero box when there is no body).
  engine::Bounds GetPlayerBounds() const;
  /// Left (true) or right edge of the body's bounds.
  float GetPlayerPositionX(bool left) const;

  // The level.
  /// Builds the level template of config ("Prefabs/Levels/Level" + id) under ndLevel: its holes in
  /// the ground, the speed (the level's + 2) and the distance to the finish. A level that cannot be
  /// built leaves an empty track (logged).
  void InitGrids();
  /// Tells the ground materials where the holes are (the first kMaxHoles, radius kHoleRadius).
  void UpdateHole(const std::vector<std::shared_ptr<engine::Material>>& materials,
                  const std::vector<engine::Ref<engine::SceneObject>>& holes);
  /// Gives the ground materials their hole arrays, full length, before the first update.
  void FirstAddMaterialParam(const std::vector<std::shared_ptr<engine::Material>>& materials);
  /// Puts the magnet follower behind the body and points it at the body.
  void UpdateMagnetTrail();
  /// Shows one key icon of the top bar per key held.
  void UpdateKey();
  /// Shows the store's reminder when GameMan.CanShowSkinReminder.
  void RefreshSkinReminder();
  /// The level instance, or nullptr.
  FruitLevelComponent* level() const;

  static constexpr auto Fields = std::tuple{
      engine::Field("GameMoveSpeed", &PomelixGameView::GameMoveSpeed),
      engine::Field("LeftRightMoveSpeed", &PomelixGameView::LeftRightMoveSpeed),
      engine::Field("sliceMaterial", &PomelixGameView::sliceMaterial),
      engine::Field("tapToStart", &PomelixGameView::tapToStart),
      engine::Field("holeMaterials", &PomelixGameView::holeMaterials),
      engine::Field("topUI", &PomelixGameView::topUI),
      engine::Field("ndSkin", &PomelixGameView::ndSkin),
      engine::Field("ndSetting", &PomelixGameView::ndSetting),
      engine::Field("startLevelText", &PomelixGameView::startLevelText),
      engine::Field("endLevelText", &PomelixGameView::endLevelText),
      engine::Field("levelProgress", &PomelixGameView::levelProgress),
      engine::Field("canvasAnimator", &PomelixGameView::canvasAnimator),
      engine::Field("logo", &PomelixGameView::logo),
      engine::Field("fps", &PomelixGameView::fps),
      engine::Field("successEffect", &PomelixGameView::successEffect),
      engine::Field("newSkinReminder", &PomelixGameView::newSkinReminder),
      engine::Field("gameCamera", &PomelixGameView::gameCamera),
      engine::Field("cameraContainer", &PomelixGameView::cameraContainer),
      engine::Field("skipNode", &PomelixGameView::skipNode),
      engine::Field("ndDebug", &PomelixGameView::ndDebug),
      engine::Field("ndDiamond", &PomelixGameView::ndDiamond),
      engine::Field("ndCurrentDiamond", &PomelixGameView::ndCurrentDiamond),
      engine::Field("lblCurrentDiamond", &PomelixGameView::lblCurrentDiamond),
      engine::Field("playerTrail", &PomelixGameView::playerTrail),
      engine::Field("keyList", &PomelixGameView::keyList),
      engine::Field("keyContainer", &PomelixGameView::keyContainer),
      engine::Field("ndLevel", &PomelixGameView::ndLevel)};
  static constexpr auto Methods = std::tuple{
      engine::Method("OnSettingClicked", &PomelixGameView::OnSettingClicked),
      engine::Method("OnSkinClicked", &PomelixGameView::OnSkinClicked),
      engine::Method("OnClearClicked", &PomelixGameView::OnClearClicked),
      engine::Method("OnPauseClicked", &PomelixGameView::OnPauseClicked),
      engine::Method("OnSkipClicked", &PomelixGameView::OnSkipClicked),
      engine::Method("PauseGame", &PomelixGameView::PauseGame),
      engine::Method("ResumeGame", &PomelixGameView::ResumeGame)};

 private:
  void Init();
  void InitView();
  void ProcessTouches();
  void HandleMove(float x, float y);
  void MoveBodyForward(float distance);
  void ShowSuccessView();
  void ShowFailView();
  void StartFollowers();
  void StopCameraFlow();
  void DestroyMagnetFollower();
  void SetProgressBar();
  engine::Routine DelayShowAds();
  engine::Routine DelayShowWin();
  engine::Routine DelayShowFail();
  void RegisterStateDump();
  engine::SceneObject* Canvas() const;
  /// Fades out the start hint and the screen's diamond counters while a dialog is open: the hint
  /// would show through the dialog, and a dialog with a counter of its own shows that one alone.
  void HideUnderDialogs();

  engine::Ref<FruitLevelComponent> level_;
};

}  // namespace Pomelix
