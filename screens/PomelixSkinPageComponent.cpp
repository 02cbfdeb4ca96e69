/*
 * Lays out a page of skin cells and runs the random unlock's animation over them. InitWith must
 * have filled the cells before ShowRandomSkinAnim is called. Each hop frames a random cell and
 * hands it a callback that starts the next hop, so the chain runs through the cell's tween and not
 * through an update loop. The last step pops the chosen cell and reports the skin to the caller.
 */
#include "screens/PomelixSkinPageComponent.h"

#include <algorithm>

#include "data/Configs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/RectTransform.h"
#include "presentation/AudioPlayer.h"
#include "screens/PomelixSkinItemComponent.h"

namespace Pomelix {
namespace {

PomelixSkinItemComponent* ItemOf(const engine::Ref<engine::SceneObject>& cell) {
  engine::SceneObject* o = cell.get();
  return o ? o->GetComponent<PomelixSkinItemComponent>() : nullptr;
}

}  // namespace

// Cells are appended and none are cleared, so this expects a page that has no cells yet.
void PomelixSkinPageComponent::InitWith(const std::vector<std::shared_ptr<SkinConfig>>& skins) {
  skinConfigs = skins;
  engine::SceneObject* container = skinContainer.get();
  if (!skinItemPrefab || !container) {
    engine::Log::Error("skin page " + sceneObject().Path() + ": no cell template or container; the page stays empty");
    return;
  }
  const int count = static_cast<int>(skinConfigs.size());
  for (int r = 0; r < ROW_COUNT; ++r) {
    for (int c = 0; c < COL_COUNT; ++c) {
      const int k = COL_COUNT * r + c;
      // Slots fill row by row, so the first index past the list ends both loops.
      if (k >= count) return;
      std::string error;
      engine::SceneObject* cell = engine::Instantiate(*skinItemPrefab, nullptr, false, &error);
      auto* item = cell ? cell->GetComponent<PomelixSkinItemComponent>() : nullptr;
      if (!item) {
        engine::Log::Error("skin page: a cell could not be made" + (error.empty() ? "" : ": " + error));
        if (cell) engine::Destroy(cell);
        // The slot stays empty and later cells keep their places, so an index into cells can
        // differ from itemIndex.
        continue;
      }
      cell->name = "Cell" + std::to_string(k);
      item->skinConfig = skinConfigs[static_cast<size_t>(k)];
      item->itemIndex = k;
      item->Refresh();
      cell->transform().SetParent(&container->transform(), false);
      // Subtracting one spacing centres three columns on 0. Cell 5 is row 1, column 2, which gives
      // x = 400 - 200 = 200 and y = 200 - 200 = 0.
      engine::RectTransform::Ensure(*cell).SetAnchoredPosition(
          {static_cast<float>(c) * kCellSpacing - kCellSpacing, kCellSpacing - static_cast<float>(r) * kCellSpacing});
      cell->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
      cells.emplace_back(cell);
    }
  }
}

void PomelixSkinPageComponent::ShowRandomSkinAnim(std::shared_ptr<SkinConfig> config,
                                                  std::function<void(std::shared_ptr<SkinConfig>)> callback) {
  skinConfig = std::move(config);
  endAction = std::move(callback);
  totalAnimTime = 0;
  for (const auto& cell : cells) {
    if (PomelixSkinItemComponent* item = ItemOf(cell)) item->HideSelect();
  }
  // Owned cells leave the list for good, though their objects stay on the page. The chosen skin
  // must still be locked at this point, or GetSelectedCell will not find its cell for the landing.
  cells = GetLockedCells(cells);
  currentDelayTime = kHopSeconds;
  ShowCellAnim();
}

void PomelixSkinPageComponent::ShowCellAnim() {
  // Time is counted in nominal hops, not measured, and the hop about to start is already included.
  totalAnimTime += kHopSeconds;
  if (totalAnimTime <= kAnimSeconds && !cells.empty()) {
    AudioPlayer::Instance()->PlayEffectByKey("scatter_1");
    const int pick = engine::Random::Range(0, static_cast<int>(cells.size()));
    PomelixSkinItemComponent* item = ItemOf(cells[static_cast<size_t>(pick)]);
    if (item) {
      const engine::Ref<PomelixSkinPageComponent> self(this);
      item->ShowSelectAnim(currentDelayTime, [self] {
        if (PomelixSkinPageComponent* page = self.get()) page->ShowCellAnim();
      });
      return;
    }
  }
  // Reached when the time is used up, but also at once when no cell is left or the picked one has
  // no item, so the caller still gets its callback.
  if (PomelixSkinItemComponent* landed = GetSelectedCell()) landed->ShowSelectedAnim();
  // Moved out before the call, so a callback that starts another unlock can store its own
  // endAction without losing it here.
  std::function<void(std::shared_ptr<SkinConfig>)> done = std::move(endAction);
  endAction = nullptr;
  if (done) done(skinConfig);
}

std::vector<engine::Ref<engine::SceneObject>> PomelixSkinPageComponent::GetLockedCells(
    const std::vector<engine::Ref<engine::SceneObject>>& list) const {
  std::vector<engine::Ref<engine::SceneObject>> locked;
  for (const auto& cell : list) {
    PomelixSkinItemComponent* item = ItemOf(cell);
    if (item && !item->IsOwned()) locked.push_back(cell);
  }
  return locked;
}

// Matches by skin id, so config may be a different object from the one the cell holds.
PomelixSkinItemComponent* PomelixSkinPageComponent::GetSelectedCell() const {
  if (!skinConfig) return nullptr;
  for (const auto& cell : cells) {
    PomelixSkinItemComponent* item = ItemOf(cell);
    if (item && item->skinConfig && item->skinConfig->id == skinConfig->id) return item;
  }
  return nullptr;
}

}  // namespace Pomelix
