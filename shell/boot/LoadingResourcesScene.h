#pragma once
// [SECTION] LoadingResourcesScene: the loading screen of a title switch, a bar fed by an
// asynchronous scene load.

#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/ui/Image.h"

/// When first active: frees unused resources, empties the bar and, 0.1 s later, enters the
/// selected title (the game entry for this title) and loads its game scene asynchronously.
class LoadingResourcesScene : public engine::Component {
 public:
  static constexpr float kStartDelaySeconds = 0.1f;

  engine::Ref<engine::Image> progress;  // filled image; its fillAmount (0..1) is the bar

  /// Frees unused resources, empties the bar and starts the 0.1 s wait.
  void OnStart() override;
  /// Forgets the tracked sound effects and frees unused resources.
  void OnDestroy() override;

  /// Sets the bar to p unless that would move it backwards.
  void ShowProgress(float p);
  /// "" for Quintaro (its scenes have no prefix), else AppConstant::ScenePrefix.
  std::string GetScenPrefix() const;
  /// Name of a title's game scene without its prefix.
  std::string GetStartSceneName() const { return "GameScene"; }

  static constexpr auto Fields = std::tuple{engine::Field("progress", &LoadingResourcesScene::progress)};

 private:
  void EnterSelectedTitle();
  engine::Routine LoadYourAsyncScene();
};
