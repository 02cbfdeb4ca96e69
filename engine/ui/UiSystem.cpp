/*
 * Turns touches into widget callbacks and graphics into triangles, with both jobs working from one
 * flattened list. Collect walks the active canvases and lists graphics back to front;
 * BuildDrawList reads that list forwards and RaycastTop backwards, so what is drawn last is hit
 * first. Route keeps one record per finger in pointers_ from touch down to release, and Click
 * feeds made-up touches through the same path. Handlers can change the UI or clear pointers_, so
 * records are copied or looked up again around many of the calls. Hit tests use the positions of
 * the latest UpdateLayout, and items_ is scratch space refilled by each hit test and draw.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/PressHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// A negative width means "no clipping"; the helpers below test only z, so the other components
// carry no meaning then.
constexpr glm::vec4 kNoClip{0, 0, -1, -1};

// Overlap of two clips, where an unclipped side yields the other one. {0,0,100,100} with
// {50,50,100,100} gives {50,50,50,50}. Disjoint clips must end at width 0, because a negative
// width would read as unclipped and show everything.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
  if (a.z < 0) return b;
  if (b.z < 0) return a;
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InClip(const glm::vec4& clip, glm::vec2 p) {
  return clip.z < 0 || (p.x >= clip.x && p.x <= clip.x + clip.z && p.y >= clip.y && p.y <= clip.y + clip.w);
}

// Axis-aligned box around the four corners, so a rotated rect clips to its larger enclosing box
// and not to its real outline.
glm::vec4 ScreenBounds(const RectTransform& rt) {
  const auto c = rt.worldCorners();
  glm::vec2 lo = c[0], hi = c[0];
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Nearest live, enabled component implementing Handler, starting at the object itself and going up
// through its parents; on one object the component order decides. It returns the Component so that
// callers can keep it in a Ref and compare it by pointer; they cast back to Handler when calling
// it.
template <class Handler>
Component* FindHandlerUp(SceneObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->sceneObject().components()) {
      if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
    }
  }
  return nullptr;
}

// delta is the step since the last routed position, not the distance from the press; a touch that
// just began passes its own position twice and gets zero.
PointerEvent MakeEvent(const Touch& t, glm::vec2 pressPosition, glm::vec2 last) {
  PointerEvent e;
  e.pointerId = t.fingerId;
  e.position = t.position;
  e.pressPosition = pressPosition;
  e.delta = t.position - last;
  e.time = Time::unscaledTime();
  return e;
}

// "Canvas/ResultView/btnClaim" splits into root "Canvas" and the rest "ResultView/btnClaim".
// Several roots may share a name, so an active match wins and the first inactive one is only a
// fallback, which lets Click report "inactive" instead of "no such object".
SceneObject* FindByPath(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  SceneObject* inactive = nullptr;
  for (Transform* root : Engine::Get().scenes().AllRoots()) {
    if (root->sceneObject().name != rootName || !root->sceneObject().IsAlive()) continue;
    Transform* t = rest.empty() ? root : root->Find(rest);
    if (!t) continue;
    if (t->sceneObject().activeInHierarchy()) return &t->sceneObject();
    if (!inactive) inactive = &t->sceneObject();
  }
  return inactive;
}

}  // namespace

void UiSystem::UpdateLayout() {
  for (Canvas* c : Canvas::ActiveRootCanvases()) c->Refresh();
}

// Depth-first walk with its own stack. Each Frame carries the inherited state by value, so
// siblings cannot affect each other: a group of alpha 0.5 inside another of 0.5 gives its graphics
// 0.25, and one group that does not block raycasts turns touches off for its whole subtree.
void UiSystem::Collect(std::vector<Item>& out) {
  out.clear();
  struct Frame {
    Transform* t;
    float alpha;
    bool blocks;
    glm::vec4 clip;
  };
  for (Canvas* canvas : Canvas::ActiveRootCanvases()) {
    const float ppu = canvas->scaleFactor();
    std::vector<Frame> stack{{&canvas->transform(), 1.0f, true, kNoClip}};
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      SceneObject& o = f.t->sceneObject();
      // Skipping here also drops the subtree, since the children are pushed further down. That is
      // why activeSelf is enough: an inactive parent has already ended the walk.
      if (!o.IsAlive() || !o.activeSelf()) continue;
      for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        f.alpha *= g->alpha;
        f.blocks = f.blocks && g->blocksRaycasts;
      }
      // Set before the graphics are collected, so the clip applies to the scroll view's own
      // graphics as well as its descendants; nested views shrink it further.
      if (PagedScrollView* v = o.GetComponent<PagedScrollView>(); v && v->clipContent && v->enabled()) {
        f.clip = Intersect(f.clip, ScreenBounds(RectTransform::Ensure(o)));
      }
      for (Graphic* g : o.GetComponents<Graphic>()) {
        if (g->enabled()) out.push_back({g, f.alpha, f.blocks, f.clip, ppu});
      }
      const auto& kids = f.t->children();
      // Pushed in reverse because the stack pops the last entry first: the first child and its
      // whole subtree must be listed before the second child to be drawn beneath it.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, f.alpha, f.blocks, f.clip});
    }
  }
}

// The first graphic that passes ends the search, even if no handler sits above it, which is how a
// plain image blocks the widgets behind it. Every call walks all canvases again, so the result
// follows changes made by handlers.
Graphic* UiSystem::RaycastTop(glm::vec2 p) {
  Collect(items_);
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    Graphic* g = it->graphic;
    if (it->blocks && g->raycastTarget && g->isActiveAndEnabled() && InClip(it->clip, p) && g->Raycast(p)) return g;
  }
  return nullptr;
}

Component* UiSystem::PressHandlerUnder(glm::vec2 p) {
  Graphic* g = RaycastTop(p);
  return g ? FindHandlerUp<PressHandler>(&g->sceneObject()) : nullptr;
}

// Ends a finger's hold. A drag gets only OnEndDrag and can never click; a press gets OnPointerUp,
// then OnPointerClick if the finger is still over the same handler. Cancelled and vanished fingers
// pass click as false.
void UiSystem::Release(Pointer& p, const PointerEvent& e, bool click) {
  if (p.dragging) {
    if (Component* d = p.drag.get()) dynamic_cast<DragHandler*>(d)->OnEndDrag(e);
    return;
  }
  Component* press = p.press.get();
  if (!press) return;
  // Tested before OnPointerUp, since that callback may move or hide widgets and change what lies
  // under the finger.
  const bool over = click && PressHandlerUnder(e.position) == press;
  if (!press->IsAlive()) return;
  dynamic_cast<PressHandler*>(press)->OnPointerUp(e);
  // OnPointerUp may have destroyed the widget, so it is checked again before the click.
  if (over && press->IsAlive()) dynamic_cast<PressHandler*>(press)->OnPointerClick(e);
}

void UiSystem::Route(const Touch& t) {
  if (t.phase == TouchPhase::Began) {
    Pointer p;
    p.pressPosition = p.lastPosition = t.position;
    Graphic* g = RaycastTop(t.position);
    p.beganOnUi = g != nullptr;
    if (g) {
      p.hit = &g->sceneObject();
      if (Component* h = FindHandlerUp<PressHandler>(&g->sceneObject())) {
        p.press = h;
        p.over = true;
      }
    }
    // Stored before OnPointerDown runs, so if the handler unloads the scene, the clearing of
    // pointers_ also removes this record. The call below uses the local copy for the same reason.
    pointers_[t.fingerId] = p;
    if (Component* h = p.press.get()) dynamic_cast<PressHandler*>(h)->OnPointerDown(MakeEvent(t, t.position, t.position));
    return;
  }
  auto it = pointers_.find(t.fingerId);
  if (it == pointers_.end()) return;  // went down before the UI was there
  Pointer& p = it->second;
  const PointerEvent e = MakeEvent(t, p.pressPosition, p.lastPosition);
  p.lastPosition = t.position;

  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
    // Copied and erased first: p refers into the map, and a handler called by Release may change
    // the map.
    Pointer done = p;
    pointers_.erase(it);
    Release(done, e, t.phase == TouchPhase::Ended);
    return;
  }
  if (t.phase != TouchPhase::Moved) return;
  if (p.dragging) {
    if (Component* d = p.drag.get()) dynamic_cast<DragHandler*>(d)->OnDrag(e);
    return;
  }
  // Converts canvas units to pixels: on a screen twice as wide as the reference width, a threshold
  // of 12 becomes 24 pixels.
  const float thresholdPx = dragThreshold_ * float(Screen::width()) / Canvas::kReferenceWidth;
  if (p.hit && glm::length(t.position - p.pressPosition) >= thresholdPx) {
    // Offer the drag to the handlers above the touched graphic, nearest first.
    for (Transform* tr = &p.hit->transform(); tr && !p.dragging; tr = tr->parent()) {
      for (const auto& c : tr->sceneObject().components()) {
        auto* d = dynamic_cast<DragHandler*>(c.get());
        if (!d || !c->IsAlive() || !c->isActiveAndEnabled()) continue;
        Component* taker = c.get();
        // A handler may decline by returning false, and the search then goes on upwards. If all
        // decline, the press stays and the drag is offered again on the next move beyond the
        // threshold.
        if (!d->OnBeginDrag(e)) continue;
        p.dragging = true;
        p.drag = taker;
        break;
      }
    }
    if (p.dragging) {
      // Local copies, because OnPointerUp may clear the map that p lives in. The press is emptied
      // first so that lifting the finger later cannot click.
      Ref<Component> drag = p.drag;
      Ref<Component> press = p.press;
      p.press = nullptr;
      if (Component* h = press.get()) dynamic_cast<PressHandler*>(h)->OnPointerUp(e);
      if (Component* d = drag.get()) dynamic_cast<DragHandler*>(d)->OnDrag(e);
      return;
    }
  }
  if (Component* press = p.press.get()) {
    const bool over = PressHandlerUnder(t.position) == press;
    // The record is looked up again after the hit test. Enter and exit fire only when the state
    // flips, and the new state is stored before the handler is called.
    auto again = pointers_.find(t.fingerId);
    if (again == pointers_.end() || over == again->second.over) return;
    again->second.over = over;
    if (over) {
      dynamic_cast<PressHandler*>(press)->OnPointerEnter(e);
    } else {
      dynamic_cast<PressHandler*>(press)->OnPointerExit(e);
    }
  }
}

void UiSystem::OnInput() {
  UpdateLayout();
  // Fingers that vanished without an end (input reset) release what they hold.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // Scripted clicks have no touch in Input, so their id is exempt from this sweep.
    if (it->first != kClickPointerId && !Input::FindTouch(it->first)) {
      Pointer p = it->second;
      PointerEvent e;
      e.pointerId = it->first;
      e.position = e.pressPosition = p.pressPosition;
      e.time = Time::unscaledTime();
      it = pointers_.erase(it);
      Release(p, e, false);
    } else {
      ++it;
    }
  }
  overUi_.clear();
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);  // a copy: handlers may inject touches
    bool beganOnUi = false;
    // Read both before and after Route: a touch that ends loses its record there, and one that
    // begins gets its record there.
    if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) beganOnUi = it->second.beganOnUi;
    Route(t);
    if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) beganOnUi = beganOnUi || it->second.beganOnUi;
    overUi_[t.fingerId] = beganOnUi || RaycastTop(t.position) != nullptr;
  }
}

// Answers from this frame's table when the finger is in it, otherwise hit-tests the finger's
// current position; an unknown finger gives false.
bool UiSystem::IsPointerOverUi(int fingerId) {
  auto it = overUi_.find(fingerId);
  if (it != overUi_.end()) return it->second;
  const Touch* t = Input::FindTouch(fingerId);
  return t && RaycastTop(t->position) != nullptr;
}

bool UiSystem::IsPointerOverUi(glm::vec2 screenPoint) { return RaycastTop(screenPoint) != nullptr; }

void UiSystem::OnPreRender() {
  UpdateLayout();
  BuildDrawList();
}

void UiSystem::BuildDrawList() {
  drawList_.Clear();
  // The renderer empties its overlay as the frame starts and draws it over the scene.
  Renderer* renderer = Renderer::Get();
  DrawList2D* overlay = renderer ? &renderer->overlay() : nullptr;
  Collect(items_);
  UiMesh mesh;
  std::vector<Vertex2D> vertices;
  for (const Item& item : items_) {
    Graphic* g = item.graphic;
    if (!g->isActiveAndEnabled()) continue;
    const Color& tint = g->stateTint();
    const glm::vec4 multiply(tint.r, tint.g, tint.b, tint.a * item.alpha);
    // Nothing visible would be drawn, so the mesh is not built. RaycastTop itself makes no such
    // alpha test, so fading a graphic out does not by itself stop it taking touches.
    if (multiply.a * g->color.a <= 0) continue;
    mesh.Clear();
    g->PopulateMesh(mesh, item.ppu);
    if (mesh.indices.empty()) continue;
    const glm::mat4& m = g->transform().localToWorld();
    vertices = mesh.vertices;
    for (Vertex2D& v : vertices) {
      v.position = glm::vec2(m * glm::vec4(v.position, 0.0f, 1.0f));
      v.color *= multiply;
    }
    drawList_.AddTriangles(mesh.texture, vertices, mesh.indices, item.clip);
    if (overlay) overlay->AddTriangles(mesh.texture, vertices, mesh.indices, item.clip);
  }
}

// Records are dropped without any release callbacks. A finger still down is then ignored by Route
// until it goes down again.
void UiSystem::OnSceneUnloading() { pointers_.clear(); }

// Does not lay out first, unlike Click, so it judges by the latest layout. A label on top of the
// button still counts, because the handler search climbs from the label to the button.
bool UiSystem::TapReaches(SceneObject& o) {
  Selectable* target = o.GetComponent<Selectable>();
  if (!o.activeInHierarchy() || !target || !target->isActiveAndEnabled() || !target->IsInteractable()) return false;
  Graphic* top = RaycastTop(RectTransform::Ensure(o).screenCenter());
  return top && FindHandlerUp<PressHandler>(&top->sceneObject()) == target;
}

// Checks run from the object outwards, so the error names the first obstacle. Press and release
// are both routed before it returns, so the click's listeners have already run; true means the tap
// was delivered.
bool UiSystem::Click(const std::string& objectPath, std::string* error) {
  auto fail = [&](const std::string& why) {
    const std::string message = "click " + objectPath + ": " + why;
    if (error) {
      *error = message;
    } else {
      Log::Error(message);
    }
    return false;
  };
  UpdateLayout();
  SceneObject* o = FindByPath(objectPath);
  if (!o) return fail("no such object");
  if (!o->activeInHierarchy()) return fail("the object is inactive");
  Selectable* target = o->GetComponent<Selectable>();
  if (!target) return fail("not a button or toggle");
  if (!target->isActiveAndEnabled()) return fail("the button is disabled");
  if (!target->IsInteractable()) return fail("the button is not interactable");
  if (!Canvas::Of(*o) || !Canvas::Of(*o)->isActiveAndEnabled()) return fail("not under an active canvas");
  const glm::vec2 centre = RectTransform::Ensure(*o).screenCenter();
  const std::string at = " at (" + FormatFloat(centre.x) + ", " + FormatFloat(centre.y) + ")";
  Graphic* top = RaycastTop(centre);
  if (!top) return fail("nothing takes touches" + at + " (no raycast target on the button)");
  if (FindHandlerUp<PressHandler>(&top->sceneObject()) != target) {
    return fail("covered by " + top->sceneObject().Path() + at);
  }
  Touch t;
  t.fingerId = kClickPointerId;
  t.position = t.startPosition = centre;
  t.phase = TouchPhase::Began;
  Route(t);
  t.phase = TouchPhase::Ended;
  Route(t);
  return true;
}

std::optional<glm::vec2> UiSystem::ScreenCenterOf(const std::string& objectPath) {
  UpdateLayout();
  SceneObject* o = FindByPath(objectPath);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  return RectTransform::Ensure(*o).screenCenter();
}

}  // namespace engine
