/*
 * Binds component classes to the string names they are registered under, through one function that
 * makes one engine::RegisterComponent call per class. Each string is the class name without its
 * namespace, so classes from different namespaces share one flat set of names. The type and the
 * string are separate arguments, so renaming a class leaves its registered name as it was until
 * the string is edited too.
 */
#include "gameplay/RegisterGameplay.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/templates/Register.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/AxeComponent.h"
#include "gameplay/BottomObstacle.h"
#include "gameplay/CameraFlow.h"
#include "gameplay/CustomGravity.h"
#include "gameplay/FpsLabel.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/GoldRotate.h"
#include "gameplay/GridComponent.h"
#include "gameplay/HammerComponent.h"
#include "gameplay/HoleComponent.h"
#include "gameplay/HoleMaterialUpdater.h"
#include "gameplay/IdComponent.h"
#include "gameplay/LPWWaterChunk.h"
#include "gameplay/LevelLook.h"
#include "gameplay/MoveComponent.h"
#include "gameplay/PomelixCameraFlow.h"
#include "gameplay/PomelixChestBox.h"
#include "gameplay/PomelixGameView.h"
#include "gameplay/PomelixGoldRotate.h"
#include "gameplay/PomelixItemRotate.h"
#include "gameplay/PomelixKey.h"
#include "gameplay/PomelixMagnet.h"
#include "gameplay/PomelixPlayer.h"
#include "gameplay/RotateComponent.h"
#include "gameplay/RotateVelocityComponent.h"
#include "gameplay/StoneComponent.h"
#include "gameplay/SuddenUpComponent.h"
#include "gameplay/TrailFlow.h"
#include "gameplay/TrailWidthFromScale.h"

void RegisterGameplayComponents() {
  using namespace Pomelix;
  // PomelixGameView.h only forward-declares Camera, Material, Animator, Image, RectTransform, Text
  // and FruitLevelComponent, though its Fields tuple refers to the engine ones; the includes above
  // bring their full definitions into this file, where the template is instantiated.
  engine::RegisterComponent<PomelixGameView>("PomelixGameView");
  engine::RegisterComponent<FpsLabel>("FpsLabel");
  engine::RegisterComponent<PomelixPlayer>("PomelixPlayer");
  engine::RegisterComponent<FruitLevelComponent>("FruitLevelComponent");
  // PomelixKey and the magnet class after it are empty markers with no Fields of their own, so the
  // type alone carries their meaning.
  engine::RegisterComponent<PomelixKey>("PomelixKey");
  engine::RegisterComponent<PomelixMagnet>("PomelixMagnet");
  engine::RegisterComponent<PomelixChestBox>("PomelixChestBox");
  engine::RegisterComponent<HoleComponent>("HoleComponent");
  // This class lives in Pomelixes, not Pomelix, so the using directive above does not reach it and
  // the qualifier is needed.
  engine::RegisterComponent<Pomelixes::HoleMaterialUpdater>("HoleMaterialUpdater");
  engine::RegisterComponent<PomelixGoldRotate>("PomelixGoldRotate");
  engine::RegisterComponent<PomelixItemRotate>("PomelixItemRotate");
  engine::RegisterComponent<HammerComponent>("HammerComponent");
  engine::RegisterComponent<AxeComponent>("AxeComponent");
  engine::RegisterComponent<MoveComponent>("MoveComponent");
  engine::RegisterComponent<RotateComponent>("RotateComponent");
  engine::RegisterComponent<RotateVelocityComponent>("RotateVelocityComponent");
  engine::RegisterComponent<SuddenUpComponent>("SuddenUpComponent");
  engine::RegisterComponent<CustomGravity>("CustomGravity");
  // A separate class from PomelixGoldRotate above; the two names must stay distinct, as with
  // CameraFlow and PomelixCameraFlow below.
  engine::RegisterComponent<GoldRotate>("GoldRotate");
  engine::RegisterComponent<StoneComponent>("StoneComponent");
  engine::RegisterComponent<BottomObstacle>("BottomObstacle");
  engine::RegisterComponent<GridComponent>("GridComponent");
  engine::RegisterComponent<IdComponent>("IdComponent");
  engine::RegisterComponent<LPWWaterChunk>("LPWWaterChunk");
  engine::RegisterComponent<PomelixCameraFlow>("PomelixCameraFlow");
  engine::RegisterComponent<TrailFlow>("TrailFlow");
  engine::RegisterComponent<CameraFlow>("CameraFlow");
  engine::RegisterComponent<TrailWidthFromScale>("TrailWidthFromScale");
  engine::RegisterComponent<LevelLook>("LevelLook");
}
