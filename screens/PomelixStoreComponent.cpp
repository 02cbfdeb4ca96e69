/*
 * Builds the skin store's pages, lets the player swipe between them and runs the random unlock on
 * the page in view. OnPageChanged, the diamond event and the end of an unlock all lead to
 * OnUpdateBottomButton, which redraws the bottom bar from BottomState. During an unlock animating_
 * holds that redraw back and the buttons are off, until OnGetSkinCallback releases both. The worn
 * skin's picture follows the UpdateSkin event.
 */
#include "screens/PomelixStoreComponent.h"

#include <algorithm>
#include <cmath>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "data/ScreenArt.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameMan.h"
#include "flow/StoreMan.h"
#include "screens/GetItemComponent.h"
#include "screens/PomelixSkinPageComponent.h"
#include "shell/EventNames.h"
#include "shell/TTEventDispatcher.h"

namespace Pomelix {
namespace {

void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->interactable = on;
}

}  // namespace

void PomelixStoreComponent::CreateAndPop() {
  PomelixStoreComponent* store = Make<PomelixStoreComponent>(kTemplate);
  if (!store) return;
  store->InitWith();
  store->Popup();
}

void PomelixStoreComponent::InitWith() {
  const auto& skins = ConfigMan::Instance()->skinConfigs;
  const int n = static_cast<int>(skins.size());
  // Rounds up so that a partly filled last page still counts. If PageSkinCount were 9, 20 skins
  // would give 3 pages, the last holding 2; no skins give 0 pages.
  const int pages = static_cast<int>(std::ceil(static_cast<double>(n) / static_cast<double>(PageSkinCount)));
  engine::SceneObject* content = skinPageContent.get();
  if (!content) engine::Log::Error("skin store: no skinPageContent; the pages are not shown");

  for (int i = 0; i < pages; ++i) {
    std::string error;
    engine::SceneObject* page = engine::InstantiatePath(TemplatePath(kPageTemplate), nullptr, false, &error);
    auto* pageComponent = page ? page->GetComponent<PomelixSkinPageComponent>() : nullptr;
    if (!pageComponent) {
      engine::Log::Error("skin store: page " + std::to_string(i) + " could not be made" +
                         (error.empty() ? "" : ": " + error));
      if (page) engine::Destroy(page);
      continue;
    }
    page->name = "Page" + std::to_string(i);
    const int first = i * PageSkinCount;
    // The last page takes what is left over, which keeps the iterator range below within skins.
    const int size = std::min(PageSkinCount, n - first);
    pageComponent->InitWith({skins.begin() + first, skins.begin() + first + size});
    if (content) page->transform().SetParent(&content->transform(), false);
    // Spreads the pages evenly around the middle of the content. With 3 pages the factors are -1,
    // 0 and 1, so at a spacing of 700 they sit at -700, 0 and 700.
    engine::RectTransform::Ensure(*page).SetAnchoredPosition(
        {(static_cast<float>(i) - static_cast<float>(pages - 1) * 0.5f) * kPageSpacing, 0.0f});
    page->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    skinPageViews.emplace_back(page);
  }
  // The paged view rests page i at content x = -i × 700; the content's pivot sits on the first
  // page's centre so that the centred layout above lines up with it.
  if (content && pages > 0) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(*content);
    // With 3 pages at a spacing of 700 the content is 2100 wide and the pivot is 0.5 / 3, or 350
    // from the left edge: half a page in, the centre of page 0. The height and the vertical pivot
    // are kept.
    rect.SetSizeDelta({static_cast<float>(pages) * kPageSpacing, rect.sizeDelta().y});
    rect.SetPivot({0.5f / static_cast<float>(pages), rect.pivot().y});
  }
  // A mismatch is just logged; UpdateIndicators walks the indicators that exist, whatever the
  // number of pages.
  if (static_cast<int>(indicators.size()) != pages) {
    engine::Log::Warn("skin store: " + std::to_string(indicators.size()) + " page indicators for " +
                      std::to_string(pages) + " pages");
  }
  currentPageIndex = 0;
  // Without pages this Ref is empty, CurrentPage returns nullptr and the unlock button cannot
  // become Ready.
  currentSkinPageView = skinPageViews.empty() ? engine::Ref<engine::SceneObject>() : skinPageViews.front();
  UpdateIndicators();
  OnUpdateBottomButton();
}

void PomelixStoreComponent::OnStart() {
  if (engine::PagedScrollView* view = pageView.get()) {
    view->onPageChanged.AddListener([this](int index) { OnPageChanged(index); }, this);
  }
  TTEventDispatcher* bus = TTEventDispatcher::Instance();
  bus->AddEventListener(EventNames::UpdateDiamonds, TTListenerSelector::Of(this, &PomelixStoreComponent::OnUpdateDiamonds));
  bus->AddEventListener(EventNames::UpdateSkin, TTListenerSelector::Of(this, &PomelixStoreComponent::OnUpdateSkin));
  // The listeners report later changes only, so the current state is drawn once by hand.
  OnUpdateBottomButton();
  ShowCurrentSkin();
}

// Both pulses loop without end and are linked to their groups, not to this component, so they are
// stopped explicitly. The listeners go as well, because they point at this object.
void PomelixStoreComponent::OnDestroy() {
  freeDiamondSequence.Kill();
  randomSequence.Kill();
  if (engine::PagedScrollView* view = pageView.get()) view->onPageChanged.RemoveAllListeners();
  if (!TTEventDispatcher::HasInstance()) return;
  TTEventDispatcher* bus = TTEventDispatcher::Instance();
  bus->RemoveEventListener(EventNames::UpdateDiamonds, TTListenerSelector::Of(this, &PomelixStoreComponent::OnUpdateDiamonds));
  bus->RemoveEventListener(EventNames::UpdateSkin, TTListenerSelector::Of(this, &PomelixStoreComponent::OnUpdateSkin));
}

void PomelixStoreComponent::OnUpdateDiamonds(TTEvent&) { OnUpdateBottomButton(); }

void PomelixStoreComponent::OnUpdateSkin(TTEvent&) { ShowCurrentSkin(); }

// An index outside the built pages is refused before it can reach the vector. The bottom bar is
// redrawn because being Ready depends on the page in view.
void PomelixStoreComponent::OnPageChanged(int index) {
  if (index < 0 || index >= static_cast<int>(skinPageViews.size())) {
    engine::Log::Warn("skin store: page " + std::to_string(index) + " does not exist");
    return;
  }
  currentPageIndex = index;
  currentSkinPageView = skinPageViews[static_cast<size_t>(index)];
  UpdateIndicators();
  OnUpdateBottomButton();
}

// Owning everything is tested first, so it wins whatever the balance. Ready needs both enough
// diamonds and a locked skin on the current page: at a cost of 100, a balance of 100 is enough and
// 99 is Blocked. A fully owned page is Blocked too, even while other pages still have locked
// skins.
StoreBottomState PomelixStoreComponent::BottomState() const {
  if (IsAllSkinUnlocked()) return StoreBottomState::AllOwned;
  const int cost = StoreMan::Instance()->GetRandomCostDiamonds();
  if (PlayerMan::Instance()->GetDiamonds() >= cost && !IsThisPageSkinUnlocked()) return StoreBottomState::Ready;
  return StoreBottomState::Blocked;
}

void PomelixStoreComponent::OnUpdateBottomButton() {
  // A running random unlock owns the buttons; its end updates them.
  if (animating_) return;
  const StoreBottomState state = BottomState();
  SetInteractable(btnRandomUnlock, state == StoreBottomState::Ready);
  // Exactly one group is chosen to pulse: the unlock button when it can be used, otherwise the
  // free diamonds. The old sequence is killed before its handle is overwritten; otherwise that
  // endless loop would run on with no handle to stop it, and two loops would drive the same scale.
  if (state == StoreBottomState::Ready) {
    randomSequence.Kill();
    randomSequence = Pulse(ndRandomUnlock.get());
    StopPulse(freeDiamondSequence, ndFreeDiamonds);
    SetActive(ndFreeDiamonds, true);
  } else {
    freeDiamondSequence.Kill();
    freeDiamondSequence = Pulse(ndFreeDiamonds.get());
    StopPulse(randomSequence, ndRandomUnlock);
  }
  SetActive(ndRandomUnlockNormal, state != StoreBottomState::AllOwned);
  SetActive(ndRandomUnlockAllUnlocked, state == StoreBottomState::AllOwned);
  if (engine::Text* price = lbGetSkinDiamonds.get()) price->text = std::to_string(StoreMan::Instance()->GetRandomCostDiamonds());
  if (engine::Text* free = lbFreeDiamonds.get()) free->text = std::to_string(StoreMan::Instance()->GetWatchAdsDiamonds());
}

void PomelixStoreComponent::DiamondGetSkinClicked() {
  PlayButtonSound();
  PomelixSkinPageComponent* page = CurrentPage();
  // The button is only interactable when Ready; a press that arrives otherwise must not charge.
  if (animating_ || !page || BottomState() != StoreBottomState::Ready) {
    engine::Log::Warn("skin store: random unlock pressed while it is not available; ignored");
    return;
  }
  // Picked before anything is locked, so returning without a skin leaves the buttons and the
  // scrolling as they were.
  std::shared_ptr<SkinConfig> skin = GameMan::Instance()->GetRandomSkinCfg(page->skinConfigs);
  if (!skin) return;
  // Swiping is turned off so that the page with the hopping frame stays in view.
  if (engine::PagedScrollView* view = pageView.get()) view->horizontal = false;
  // Keeps a diamond event during the animation from switching the unlock button back on through
  // OnUpdateBottomButton.
  animating_ = true;
  const engine::Ref<PomelixStoreComponent> self(this);
  SetButtonsInteractable(false);
  randomSequence.Pause();
  // The pulse may have been paused mid-step, for example at 1.05, so the group is put back to its
  // normal size.
  if (engine::SceneObject* group = ndRandomUnlock.get()) group->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  page->ShowRandomSkinAnim(skin, [self](std::shared_ptr<SkinConfig> landed) {
    if (PomelixStoreComponent* store = self.get()) store->OnGetSkinCallback(std::move(landed));
  });
}

// Undoes the locks before looking at skin, so a landing without one still leaves the store usable.
// animating_ has to be false before OnUpdateBottomButton, which would otherwise return early; that
// call also corrects the unlock button, which was just enabled regardless of state.
// OnRandomSkinOwned runs ahead of both redraws so that they show its outcome.
void PomelixStoreComponent::OnGetSkinCallback(std::shared_ptr<SkinConfig> skin) {
  if (engine::PagedScrollView* view = pageView.get()) view->horizontal = true;
  SetButtonsInteractable(true);
  animating_ = false;
  if (!skin) return;
  GameMan::Instance()->OnRandomSkinOwned(*skin);
  OnUpdateBottomButton();
  ShowCurrentSkin();
  // The callback holds its own shared pointer to the skin, which keeps the config alive through
  // the delay.
  engine::tween::NewSequence().SetLink(&sceneObject()).AppendInterval(kItemDialogDelay).AppendCallback([skin] {
    GetItemComponent::CreateAndPop(ScreenArt::SkinSprite(*skin), "+1", nullptr);
  });
}

void PomelixStoreComponent::WatchAdsGetDiamondsClicked() {
  PlayButtonSound();
  // No callback is needed, as a changed balance reaches the bottom bar through the UpdateDiamonds
  // event.
  StoreMan::Instance()->CheckAndShowRewardVideo("skin_store", nullptr);
}

void PomelixStoreComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

bool PomelixStoreComponent::IsThisPageSkinUnlocked() const {
  PomelixSkinPageComponent* page = CurrentPage();
  // A missing page counts as unlocked, which keeps BottomState from reporting Ready with nothing
  // to draw from.
  return !page || GameMan::Instance()->IsSkinAllUnlocked(page->skinConfigs);
}

bool PomelixStoreComponent::IsAllSkinUnlocked() const {
  return GameMan::Instance()->IsSkinAllUnlocked(ConfigMan::Instance()->skinConfigs);
}

PomelixSkinPageComponent* PomelixStoreComponent::CurrentPage() const {
  engine::SceneObject* page = currentSkinPageView.get();
  return page ? page->GetComponent<PomelixSkinPageComponent>() : nullptr;
}

void PomelixStoreComponent::UpdateIndicators() {
  for (size_t i = 0; i < indicators.size(); ++i) SetActive(indicators[i], static_cast<int>(i) == currentPageIndex);
}

void PomelixStoreComponent::ShowCurrentSkin() {
  // If the worn id has no config, the picture already shown stays.
  if (auto skin = ConfigMan::Instance()->GetSkinConfig(PlayerMan::Instance()->GetCurrentSkinId())) {
    ScreenArt::ShowSkin(spCurrentSkin.get(), *skin);
  }
}

void PomelixStoreComponent::SetButtonsInteractable(bool on) {
  SetInteractable(btnRandomUnlock, on);
  SetInteractable(btnWatchAds, on);
  SetInteractable(btnBack, on);
}

// Swings the scale through 1.05, 1, 0.95 and back to 1 in four equal steps. Ending on 1 lets the
// loop restart without a jump. The caller keeps the handle and must kill it before starting
// another pulse on the same group; a null group gives an empty handle.
engine::SequenceHandle PomelixStoreComponent::Pulse(engine::SceneObject* group) {
  if (!group) return {};
  engine::Transform& t = group->transform();
  return engine::tween::NewSequence()
      .SetLink(group)
      .Append(engine::tween::ScaleTo(t, {1.05f, 1.05f, 1.0f}, kPulseStep))
      .Append(engine::tween::ScaleTo(t, {1.0f, 1.0f, 1.0f}, kPulseStep))
      .Append(engine::tween::ScaleTo(t, {0.95f, 0.95f, 1.0f}, kPulseStep))
      .Append(engine::tween::ScaleTo(t, {1.0f, 1.0f, 1.0f}, kPulseStep))
      .SetLoops(-1);
}

// Killing the sequence leaves the group at whatever scale it had reached, so the scale is reset
// here. The handle is cleared as well, so it no longer refers to the dead pulse.
void PomelixStoreComponent::StopPulse(engine::SequenceHandle& pulse, const engine::Ref<engine::SceneObject>& group) {
  pulse.Kill();
  pulse = {};
  if (engine::SceneObject* g = group.get()) g->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace Pomelix
