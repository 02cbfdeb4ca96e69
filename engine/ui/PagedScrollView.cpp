/*
 * Keeps one scroll offset in canvas units and writes its negative to content's anchored x, whether
 * it comes from a finger, a snap or a direct jump. An accepted drag turns finger travel into an
 * offset and timed samples; the release picks a page from position and speed, and Update eases the
 * offset there. The current page changes as soon as a target is chosen, not when the ease ends.
 * Set-up runs once, from OnCreate, OnStart or an earlier SetPage, whichever first finds content.
 */
#include "engine/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr double kSpeedWindow = 0.1;  // seconds of finger movement that make the release speed

// Fast at first, then settling: t = 0.5 already gives 1 - 0.125 = 0.875 of the way.
float OutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}

}  // namespace

int PagedScrollView::pageCount() const {
  RectTransform* c = content.get();
  if (!c) return 0;
  int n = 0;
  for (Transform* t : c->transform().children()) n += t->sceneObject().activeSelf() ? 1 : 0;
  return n;
}

// Content moves in its parent's space, so the parent's world scale converts finger travel: at
// scale 1.5, 90 pixels are 60 units. A scale near zero gives 1 instead of a division by zero.
float PagedScrollView::UnitsPerPixel() const {
  const Transform* parent = content ? content->transform().parent() : nullptr;
  const float s = (parent ? parent->lossyScale() : transform().lossyScale()).x;
  return std::abs(s) > 1e-6f ? 1.0f / s : 1.0f;
}

void PagedScrollView::LayOutPages() {
  RectTransform* c = content.get();
  if (!c || !layoutPages) return;
  int i = 0;
  for (Transform* t : c->transform().children()) {
    if (!t->sceneObject().activeSelf()) continue;
    if (RectTransform* page = RectTransform::Of(t->sceneObject())) {
      const glm::vec2 p = page->anchoredPosition();
      // Written only on a difference, because Update calls this every frame.
      if (p.x != float(i) * pageWidth) page->SetAnchoredPosition({float(i) * pageWidth, p.y});
    }
    // Active children without a RectTransform use up a slot too, which keeps the indices in step
    // with pageCount().
    ++i;
  }
}

void PagedScrollView::ApplyOffset() {
  RectTransform* c = content.get();
  if (!c) return;
  const glm::vec2 p = c->anchoredPosition();
  if (p.x != -offset_) c->SetAnchoredPosition({-offset_, p.y});
}

void PagedScrollView::SetCurrent(int page) {
  if (page == current_) return;
  // Stored before the event, so a listener that asks for currentPage() gets the new page.
  current_ = page;
  onPageChanged.Invoke(page);
}

// Starts from wherever the pages are now, so a snap can replace another one midway. With no
// distance to cover there is no ease, and with no duration the offset jumps.
void PagedScrollView::SnapTo(int page) {
  snapFrom_ = offset_;
  snapTo_ = float(page) * pageWidth;
  snapTime_ = 0;
  snapping_ = snapFrom_ != snapTo_;
  if (snapping_ && snapDuration <= 0) {
    offset_ = snapTo_;
    snapping_ = false;
    ApplyOffset();
  }
}

void PagedScrollView::SetPage(int index, bool animate) {
  if (!initialised_ && content) {
    // Without this, OnStart would still run Initialise and replace the requested page with
    // startPage.
    initialised_ = true;  // an explicit page wins over startPage
    LayOutPages();
  }
  const int n = pageCount();
  if (n == 0) {
    Log::Warn("PagedScrollView " + sceneObject().Path() + ": SetPage(" + std::to_string(index) + ") with no pages");
    return;
  }
  if (index < 0 || index >= n) {
    Log::Warn("PagedScrollView " + sceneObject().Path() + ": page " + std::to_string(index) + " out of 0.." +
              std::to_string(n - 1) + "; clamped");
    index = std::clamp(index, 0, n - 1);
  }
  // Later OnDrag and OnEndDrag calls for the same finger then do nothing, so they can't undo the
  // jump.
  dragging_ = false;  // the finger no longer moves the pages
  if (animate) {
    SnapTo(index);
  } else {
    snapping_ = false;
    offset_ = float(index) * pageWidth;
    ApplyOffset();
  }
  SetCurrent(index);
}

void PagedScrollView::NextPage() {
  if (current_ + 1 < pageCount()) SetPage(current_ + 1, true);
}

void PagedScrollView::PreviousPage() {
  if (current_ > 0) SetPage(current_ - 1, true);
}

bool PagedScrollView::OnBeginDrag(const PointerEvent& e) {
  if (!horizontal || !content || pageCount() == 0 || !isActiveAndEnabled()) return false;
  const glm::vec2 d = e.position - e.pressPosition;
  if (std::abs(d.x) < std::abs(d.y)) return false;  // a vertical swipe is for someone else
  dragging_ = true;
  snapping_ = false;
  dragStartOffset_ = offset_;
  // From where the finger went down: "past half a page" means the finger's whole travel.
  dragStartX_ = e.pressPosition.x;
  samples_.clear();
  samples_.emplace_back(e.time, offset_);
  return true;
}

void PagedScrollView::Track(const PointerEvent& e) {
  const float maxOffset = float(std::max(0, pageCount() - 1)) * pageWidth;
  float raw = dragStartOffset_ - (e.position.x - dragStartX_) * UnitsPerPixel();
  // Past the first or last page the pages follow the finger at half speed.
  if (raw < 0) raw *= 0.5f;
  // With three pages of 720 the limit is 1440, so a raw offset of 1540 shows as 1490.
  if (raw > maxOffset) raw = maxOffset + (raw - maxOffset) * 0.5f;
  offset_ = raw;
  ApplyOffset();
  // Sampled after the half-speed rule, so the release speed is that of the pages, not of the
  // finger.
  samples_.emplace_back(e.time, offset_);
  while (samples_.size() > 2 && samples_.back().first - samples_[1].first >= kSpeedWindow) samples_.pop_front();
}

void PagedScrollView::OnDrag(const PointerEvent& e) {
  if (dragging_) Track(e);
}

void PagedScrollView::OnEndDrag(const PointerEvent& e) {
  if (!dragging_) return;
  Track(e);
  dragging_ = false;
  const int n = pageCount();
  if (n == 0 || pageWidth <= 0) return;
  while (samples_.size() > 1 && samples_.back().first - samples_.front().first > kSpeedWindow) samples_.pop_front();
  const double dt = samples_.back().first - samples_.front().first;
  // A finger that rested longer than the window leaves only the release sample: dt is 0 and so is
  // the speed.
  const float speed = dt > 1e-6 ? float((samples_.back().second - samples_.front().second) / dt) : 0.0f;
  const float pos = offset_ / pageWidth;
  int target = int(std::lround(pos));
  if (std::abs(speed) >= flickSpeed) {
    // The next page boundary in the flick's direction, from where the pages are now.
    target = speed > 0 ? int(std::floor(pos)) + 1 : int(std::ceil(pos)) - 1;
  }
  // A flick on the last page, or a release beyond either end, can aim at a page that doesn't
  // exist.
  target = std::clamp(target, 0, n - 1);
  SnapTo(target);
  SetCurrent(target);
}

void PagedScrollView::OnCreate() {
  if (content) Initialise();
}

void PagedScrollView::OnStart() {
  // Code sets content after adding the view; by the first frame it must be there.
  if (!content) Log::Warn("PagedScrollView " + sceneObject().Path() + ": no content; it shows no pages");
  if (!initialised_ && content) Initialise();
}

void PagedScrollView::Initialise() {
  initialised_ = true;
  LayOutPages();
  const int n = pageCount();
  // Assigned directly, so showing startPage does not raise onPageChanged.
  current_ = n > 0 ? std::clamp(startPage, 0, n - 1) : 0;
  offset_ = float(current_) * pageWidth;
  ApplyOffset();
}

void PagedScrollView::Update() {
  LayOutPages();
  const int n = pageCount();
  // Pages were removed or hidden and the current one is gone. During a drag this waits, since the
  // release clamps its own target.
  if (n > 0 && current_ >= n && !dragging_) SetPage(n - 1, true);
  if (!snapping_) return;
  snapTime_ += Time::unscaledDeltaTime();
  const float t = snapDuration > 0 ? std::min(1.0f, snapTime_ / snapDuration) : 1.0f;
  offset_ = snapFrom_ + (snapTo_ - snapFrom_) * OutCubic(t);
  if (t >= 1.0f) {
    offset_ = snapTo_;
    snapping_ = false;
  }
  ApplyOffset();
}

}  // namespace engine
