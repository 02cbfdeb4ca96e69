#pragma once
// [SECTION] PomelixSkinPageComponent: one page of the skin store ("Prefabs/SkinPageView"): up to
// nine cells on a 3 x 3 grid, and the hopping frame of the random unlock.

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace Pomelix {

struct SkinConfig;
class PomelixSkinItemComponent;

/// Cells are made from skinItemPrefab under skinContainer, 200 apart, row by row from the top left.
class PomelixSkinPageComponent : public engine::Component {
 public:
  static constexpr float kCellSpacing = 200;  // canvas units between cell centres
  static constexpr float kHopSeconds = 0.1f;
  static constexpr float kAnimSeconds = 3.0f;

  int COL_COUNT = 3;
  int ROW_COUNT = 3;
  std::shared_ptr<engine::ObjectTemplate> skinItemPrefab;  // one cell
  engine::Ref<engine::SceneObject> skinContainer;                // parent of the cells
  std::vector<std::shared_ptr<SkinConfig>> skinConfigs;          // this page's skins, table order
  std::vector<engine::Ref<engine::SceneObject>> cells;           // in creation order
  std::shared_ptr<SkinConfig> skinConfig;                        // the skin the running unlock lands on
  std::function<void(std::shared_ptr<SkinConfig>)> endAction;    // when the unlock animation ends
  float totalAnimTime = 0;                                       // seconds of animation so far
  float currentDelayTime = kHopSeconds;                          // seconds of one hop

  /// Makes one cell per skin (at most COL_COUNT × ROW_COUNT).
  void InitWith(const std::vector<std::shared_ptr<SkinConfig>>& skins);
  /// Hops a frame over the locked cells for 3 s (30 hops of 0.1 s, "scatter_1" each), lands on
  /// config's cell and calls callback(config).
  void ShowRandomSkinAnim(std::shared_ptr<SkinConfig> config, std::function<void(std::shared_ptr<SkinConfig>)> callback);
  /// One hop, or the landing.
  void ShowCellAnim();
  /// The cells among list whose skin is not owned, in order.
  std::vector<engine::Ref<engine::SceneObject>> GetLockedCells(const std::vector<engine::Ref<engine::SceneObject>>& list) const;
  /// The cell of skinConfig among cells, or nullptr.
  PomelixSkinItemComponent* GetSelectedCell() const;

  static constexpr auto Fields = std::tuple{engine::Field("skinItemPrefab", &PomelixSkinPageComponent::skinItemPrefab),
                                            engine::Field("skinContainer", &PomelixSkinPageComponent::skinContainer)};
};

}  // namespace Pomelix
