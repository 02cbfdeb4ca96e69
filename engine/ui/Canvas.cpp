/*
 * Fits a UI tree to the screen and keeps track of the enabled canvases. Refresh derives position,
 * scale and size from the screen through scaleFactor, while OnEnable and OnDisable maintain a
 * process-wide registry from which ActiveRootCanvases picks and sorts the roots.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Registry {
  std::vector<Ref<Canvas>> canvases;
  uint64_t serial = 0;
};

Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

float Canvas::scaleFactor() const { return float(Screen::width()) / kReferenceWidth; }

// On a 1080 x 1920 screen the scale is 1.5, which gives 720 x 1280 units.
glm::vec2 Canvas::size() const { return {kReferenceWidth, float(Screen::height()) / scaleFactor()}; }

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(sceneObject()); }

void Canvas::Refresh() {
  RectTransform& rt = rectTransform();
  rt.SetDrivenByCanvas(true);
  const float s = scaleFactor();
  Transform& t = transform();
  // The screen's centre, to go with the centred pivot set below; z is kept as it was.
  const glm::vec3 position(float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f, t.position().z);
  if (t.position() != position) t.SetPosition(position);
  if (t.localScale() != glm::vec3(s, s, 1.0f)) t.SetLocalScale({s, s, 1.0f});
  if (rt.pivot() != glm::vec2(0.5f)) rt.SetPivot(glm::vec2(0.5f));
  rt.SetSizeDelta(size());  // lays out the tree
}

void Canvas::OnCreate() { Refresh(); }

void Canvas::OnEnable() {
  Registry& r = R();
  enableSerial_ = ++r.serial;
  // Drops empty entries along with an earlier one for this canvas, so it is listed once.
  std::erase_if(r.canvases, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
  r.canvases.push_back(this);
}

void Canvas::OnDisable() {
  std::erase_if(R().canvases, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : R().canvases) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const Transform* parent = c->transform().parent();
    // Of passes over disabled canvases, so a canvas whose ancestors are all disabled counts as a
    // root.
    if (parent && Of(parent->sceneObject())) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

Canvas* Canvas::Of(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (Canvas* c = t->sceneObject().GetComponent<Canvas>(); c && c->IsAlive() && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace engine
