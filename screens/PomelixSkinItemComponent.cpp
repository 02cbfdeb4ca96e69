/*
 * Draws one skin cell from the player's data and turns a tap into a change of the worn skin.
 * Refresh derives picture, lock and frame from PlayerMan each time, and the UpdateSkin event calls
 * it again, so cells keep no copy of that state. The two animation methods move the frame
 * directly, apart from which skin is worn.
 */
#include "screens/PomelixSkinItemComponent.h"

#include "data/Configs.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "presentation/AudioPlayer.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {
namespace {

void Show(const engine::Ref<engine::Image>& image, bool shown) {
  if (engine::Image* i = image.get()) i->sceneObject().SetActive(shown);
}

}  // namespace

void PomelixSkinItemComponent::Init(std::shared_ptr<SkinConfig> skin, int idx) {
  skinConfig = std::move(skin);
  itemIndex = idx;
  Refresh();
}

// Clears the frame first, so a cell that lost the worn skin, or is still locked, ends up without
// one. Before Init has supplied a skin it changes nothing.
void PomelixSkinItemComponent::Refresh() {
  if (!skinConfig) return;
  Show(spSelect, false);
  ScreenArt::ShowSkin(spSkin.get(), *skinConfig);
  if (IsOwned()) {
    Show(spSkin, true);
    Show(spLock, false);
    Show(spSelect, PlayerMan::Instance()->GetCurrentSkinId() == skinConfig->id);
  } else {
    Show(spSkin, false);
    Show(spLock, true);
  }
}

bool PomelixSkinItemComponent::IsOwned() const { return skinConfig && PlayerMan::Instance()->HasSkin(skinConfig->id); }

void PomelixSkinItemComponent::SkinClicked() {
  AudioPlayer::Instance()->PlayEffectByKey("button");
  // Nothing is redrawn here; the cell follows through OnUpdateSkin.
  if (IsOwned()) PlayerMan::Instance()->SetCurrentSkinId(skinConfig->id);
}

void PomelixSkinItemComponent::HideSelect() { Show(spSelect, false); }

void PomelixSkinItemComponent::ShowSelectedAnim() {
  Refresh();
  // Refresh frames just the worn skin, so the frame is switched on after it.
  Show(spSelect, true);
  engine::Transform& t = transform();
  t.SetLocalScale({1.15f, 1.15f, 1.0f});
  engine::tween::ScaleTo(t, {1.0f, 1.0f, 1.0f}, 0.3f).SetEase(engine::Ease::OutBack).SetLink(&sceneObject());
}

void PomelixSkinItemComponent::ShowSelectAnim(float delayTime, std::function<void()> callback) {
  Show(spSelect, true);
  const engine::Ref<PomelixSkinItemComponent> self(this);
  engine::tween::NewSequence()
      .SetLink(&sceneObject())
      .AppendInterval(delayTime)
      .AppendCallback([self, callback = std::move(callback)] {
        // The frame goes off before the callback, so a callback that frames another cell does not
        // leave two framed.
        if (PomelixSkinItemComponent* cell = self.get()) cell->HideSelect();
        if (callback) callback();
      });
}

void PomelixSkinItemComponent::OnUpdateSkin(TTEvent&) { Refresh(); }

void PomelixSkinItemComponent::OnStart() {
  TTEventDispatcher::Instance()->AddEventListener(EventNames::UpdateSkin,
                                                  TTListenerSelector::Of(this, &PomelixSkinItemComponent::OnUpdateSkin));
}

void PomelixSkinItemComponent::OnDestroy() {
  // The dispatcher may already be gone at shutdown, and then there is nothing to unregister from.
  // Otherwise the selector has to name the same object and method as in OnStart.
  if (!TTEventDispatcher::HasInstance()) return;
  TTEventDispatcher::Instance()->RemoveEventListener(
      EventNames::UpdateSkin, TTListenerSelector::Of(this, &PomelixSkinItemComponent::OnUpdateSkin));
}

}  // namespace Pomelix
