#pragma once
// [SECTION] PagedScrollView: pages side by side, swiped horizontally, snapping to a page.
//
// The pages are the active children of content; with layoutPages they are placed pageWidth
// apart (page i at anchoredPosition.x = i * pageWidth). The view drives content's
// anchoredPosition.x: 0 shows page 0, -pageWidth page 1, and so on. A release snaps to the
// nearest page, or to the next one in the swipe's direction when the finger was faster than
// flickSpeed. Touches only reach the view through a raycast target on it or under it (give the
// view an Image, transparent if need be, so empty areas can be swiped).

#include <deque>
#include <tuple>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// A horizontally paged view (skin store pages).
class PagedScrollView : public Component, public DragHandler {
 public:
  Ref<RectTransform> content;   // parent of the pages
  float pageWidth = 720;        // canvas units between pages
  bool horizontal = true;       // false: swipes are ignored (SetPage still works)
  float snapDuration = 0.25f;   // seconds (unscaled) of the snap ease
  float flickSpeed = 600;       // canvas units per second; a faster release goes on a page
  bool clipContent = true;      // pages outside the view's rect are not drawn and take no touches
  bool layoutPages = true;      // place page i at x = i * pageWidth
  int startPage = 0;            // page shown when the view is created
  UiEvent<int> onPageChanged;   // new page index, as soon as the view heads for it

  /// The page shown, or being snapped to.
  int currentPage() const { return current_; }
  /// Active children of content.
  int pageCount() const;
  /// Goes to page index (clamped, logged when out of range); animate eases there.
  void SetPage(int index, bool animate = true);
  /// One page on or back, eased; nothing past the ends (templates can bind these).
  void NextPage();
  void PreviousPage();
  /// How far the pages are scrolled, canvas units (page i rests at i * pageWidth).
  float scrollOffset() const { return offset_; }
  /// A finger moves the pages / the pages ease to a page.
  bool isDragging() const { return dragging_; }
  bool isSnapping() const { return snapping_; }

  // Drags: mostly horizontal ones are taken while horizontal is on.
  bool OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  // Component hooks: lays out the pages and shows startPage; Update eases the snap.
  void OnCreate() override;
  void OnStart() override;
  void Update() override;

  static constexpr auto Fields = std::tuple{
      Field("content", &PagedScrollView::content),         Field("pageWidth", &PagedScrollView::pageWidth),
      Field("horizontal", &PagedScrollView::horizontal),   Field("snapDuration", &PagedScrollView::snapDuration),
      Field("flickSpeed", &PagedScrollView::flickSpeed),   Field("clipContent", &PagedScrollView::clipContent),
      Field("layoutPages", &PagedScrollView::layoutPages), Field("startPage", &PagedScrollView::startPage),
      Field("onPageChanged", &PagedScrollView::onPageChanged)};
  static constexpr auto Methods =
      std::tuple{Method("NextPage", &PagedScrollView::NextPage), Method("PreviousPage", &PagedScrollView::PreviousPage)};

 private:
  void Initialise();
  float UnitsPerPixel() const;
  void LayOutPages();
  void ApplyOffset();
  void SetCurrent(int page);
  void SnapTo(int page);
  void Track(const PointerEvent& e);

  bool initialised_ = false;
  int current_ = 0;
  float offset_ = 0;                               // canvas units
  bool dragging_ = false;
  float dragStartOffset_ = 0;
  float dragStartX_ = 0;                           // screen pixels, where the finger went down
  std::deque<std::pair<double, float>> samples_;   // (unscaled time, offset) for the release speed
  bool snapping_ = false;
  float snapFrom_ = 0;
  float snapTo_ = 0;
  float snapTime_ = 0;
};

}  // namespace engine
