#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputCapture.h"

namespace engine {
namespace {

enum class EventKind { Down, Move, Up, Cancel };

struct PendingEvent {
  int fingerId;
  EventKind kind;
  glm::vec2 position;
};

// SDL identifies a finger by (device, finger); the game sees small ids, lowest free first.
using SdlFingerKey = std::pair<int64_t, int64_t>;
// The left mouse button takes part as one more finger under this key, with the same id allocation
// and the same down, move and up path.
constexpr SdlFingerKey kMouseKey{INT64_MIN, 0};
// A flood of events (a stuck device) must not grow the queue without bound.
constexpr size_t kMaxQueuedEvents = 4096;

struct InputState {
  std::vector<Touch> touches;                  // the current frame's fingers, captured ones included
  std::vector<Touch> visible;                  // the fingers no capture holds: what readers see
  std::deque<PendingEvent> queue;              // events not yet turned into touches
  std::map<SdlFingerKey, int> sdlFingers;      // SDL finger -> our finger id, while down
  std::vector<InputCapture*> captures;         // bottom first
  std::map<int, InputCapture*> held;           // captured finger -> its capture (nullptr: removed since)
  bool warnedOverflow = false;
  bool backQueued = false;                     // back pressed since the frame began
  bool backThisFrame = false;
  bool backTaken = false;
};

InputState& S() {
  static InputState s;
  return s;
}

const char* KindName(EventKind k) {
  switch (k) {
    case EventKind::Down: return "down";
    case EventKind::Move: return "move";
    case EventKind::Up: return "up";
    case EventKind::Cancel: return "cancel";
  }
  return "?";
}

void Enqueue(int fingerId, EventKind kind, glm::vec2 position) {
  InputState& s = S();
  // When the queue is full the new event is lost and the older ones stay. The warning is given
  // once until the next BeginFrame.
  if (s.queue.size() >= kMaxQueuedEvents) {
    if (!s.warnedOverflow) Log::Warn("input: more than " + std::to_string(kMaxQueuedEvents) + " queued touch events; dropping");
    s.warnedOverflow = true;
    return;
  }
  s.queue.push_back({fingerId, kind, position});
}

// All three places count. A quick tap has already left sdlFingers while its down and up are still
// queued, and reusing its id then would mix two fingers' events.
bool IdInUse(int id) {
  InputState& s = S();
  for (const Touch& t : s.touches) {
    if (t.fingerId == id) return true;
  }
  for (const auto& [key, fid] : s.sdlFingers) {
    if (fid == id) return true;
  }
  for (const PendingEvent& e : s.queue) {
    if (e.fingerId == id) return true;
  }
  return false;
}

// With 0 and 2 in use the result is 1.
int AllocateId() {
  int id = 0;
  while (IdInUse(id)) ++id;
  return id;
}

void SdlDown(SdlFingerKey key, glm::vec2 p) {
  InputState& s = S();
  if (s.sdlFingers.count(key)) {
    Enqueue(s.sdlFingers[key], EventKind::Move, p);
    return;
  }
  // The bars beside the picture are not the game's; a finger that goes down there is ignored.
  if (!Screen::letterbox().Contains(p)) return;
  const int id = AllocateId();
  s.sdlFingers[key] = id;
  Enqueue(id, EventKind::Down, p);
}

void SdlMove(SdlFingerKey key, glm::vec2 p) {
  auto it = S().sdlFingers.find(key);
  // Unknown keys are ignored, which covers the mouse moving with no button held and fingers that
  // CancelAll has forgotten.
  if (it != S().sdlFingers.end()) Enqueue(it->second, EventKind::Move, p);
}

void SdlUp(SdlFingerKey key, glm::vec2 p, EventKind kind) {
  auto it = S().sdlFingers.find(key);
  if (it == S().sdlFingers.end()) return;
  Enqueue(it->second, kind, p);
  // The finger is forgotten at once, so its next down gets a newly allocated id; the queued event
  // keeps the old id reserved until it has been handled.
  S().sdlFingers.erase(it);
}

// Window coordinates (points, y down) to picture pixels (y up); HiDPI windows have more pixels than points.
glm::vec2 MouseToScreen(uint32_t windowId, int x, int y) {
  const Letterbox& box = Screen::letterbox();
  glm::vec2 view(float(box.surfaceWidth), float(box.surfaceHeight));
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) view = {float(ww), float(wh)};
  }
  return box.ViewToPicture({float(x), float(y)}, view);
}

glm::vec2 FingerToScreen(float nx, float ny) { return Screen::letterbox().ViewToPicture({nx, ny}, {1.0f, 1.0f}); }

bool Ends(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

bool Registered(const InputCapture* c) {
  const auto& list = S().captures;
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Splits the frame's fingers between the captures and everyone else, then hands the captures
// theirs; the back key goes to the top capture that takes it.
void Distribute() {
  InputState& s = S();
  s.visible.clear();
  std::vector<std::pair<InputCapture*, Touch>> deliveries;
  for (const Touch& t : s.touches) {
    auto held = s.held.find(t.fingerId);
    if (held == s.held.end()) {
      InputCapture* taker = nullptr;
      for (auto it = s.captures.rbegin(); it != s.captures.rend() && !taker; ++it) {
        if ((*it)->WantsTouch(t)) taker = *it;
      }
      if (!taker) {
        s.visible.push_back(t);
        continue;
      }
      held = s.held.emplace(t.fingerId, taker).first;
      if (t.phase != TouchPhase::Began) {
        // Whoever saw it begin lets it go without acting on it.
        Touch cancel = t;
        cancel.phase = TouchPhase::Canceled;
        s.visible.push_back(cancel);
      }
    }
    if (held->second) deliveries.emplace_back(held->second, t);
    if (Ends(t)) s.held.erase(held);
  }
  for (const auto& [capture, touch] : deliveries) {
    if (Registered(capture)) capture->OnCapturedTouch(touch);
  }
  s.backThisFrame = s.backQueued;
  s.backQueued = false;
  s.backTaken = false;
  if (!s.backThisFrame) return;
  const std::vector<InputCapture*> captures = s.captures;  // a capture may remove itself
  for (auto it = captures.rbegin(); it != captures.rend(); ++it) {
    if (Registered(*it) && (*it)->OnBack()) {
      s.backTaken = true;
      return;
    }
  }
}

Touch* Find(int fingerId) {
  for (Touch& t : S().touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().visible.size()); }

const Touch& Input::GetTouch(int index) {
  assert(index >= 0 && index < touchCount() && "Input::GetTouch: index out of range");
  return S().visible[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) {
  for (const Touch& t : S().visible) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made from the mouse, which we read directly
      const SdlFingerKey key{e.tfinger.touchId, e.tfinger.fingerId};
      const glm::vec2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) SdlDown(key, p);
      if (e.type == SDL_FINGERMOTION) SdlMove(key, p);
      if (e.type == SDL_FINGERUP) SdlUp(key, p, EventKind::Up);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        SdlDown(kMouseKey, MouseToScreen(e.button.windowID, e.button.x, e.button.y));
      } else {
        SdlUp(kMouseKey, MouseToScreen(e.button.windowID, e.button.x, e.button.y), EventKind::Up);
      }
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      SdlMove(kMouseKey, MouseToScreen(e.motion.windowID, e.motion.x, e.motion.y));
      return;
    case SDL_KEYDOWN:
      if (e.key.repeat == 0 && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
        PressBack();
      }
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAll();
      return;
    default:
      return;
  }
}

// The id is used exactly as given and the position must already be in screen pixels. Stationary
// queues nothing, since BeginFrame gives that phase to a touch without events.
void Input::InjectTouch(int fingerId, TouchPhase phase, float x, float y) {
  const glm::vec2 p{x, y};
  switch (phase) {
    case TouchPhase::Began: Enqueue(fingerId, EventKind::Down, p); return;
    case TouchPhase::Moved: Enqueue(fingerId, EventKind::Move, p); return;
    case TouchPhase::Stationary: return;
    case TouchPhase::Ended: Enqueue(fingerId, EventKind::Up, p); return;
    case TouchPhase::Canceled: Enqueue(fingerId, EventKind::Cancel, p); return;
  }
}

void Input::CancelAll() {
  InputState& s = S();
  // Fingers already going up keep their order; a cancel after them is ignored by BeginFrame.
  std::set<int> fingers;
  for (const Touch& t : s.touches) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) fingers.insert(t.fingerId);
  }
  // Fingers that so far exist only in the queue are included, or their waiting down would start a
  // touch after the cancel.
  for (const PendingEvent& e : s.queue) fingers.insert(e.fingerId);
  for (int id : fingers) {
    const Touch* t = Find(id);
    glm::vec2 p = t ? t->position : glm::vec2(0.0f);
    // The last queued position wins, so the cancel causes no jump: a touch at (10, 10) with a
    // queued move to (30, 10) is canceled at (30, 10).
    for (const PendingEvent& e : s.queue) {
      if (e.fingerId == id) p = e.position;
    }
    Enqueue(id, EventKind::Cancel, p);
  }
  // Later moves and ups of these fingers are ignored until they go down again.
  s.sdlFingers.clear();
}

void Input::BeginFrame() {
  InputState& s = S();
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  // A finger whose phase is settled for this frame (it began or ended) keeps its later events
  // for the next frame, so every phase is seen by a frame.
  std::set<int> settled;
  std::set<int> deferred;
  std::deque<PendingEvent> later;
  while (!s.queue.empty()) {
    const PendingEvent e = s.queue.front();
    s.queue.pop_front();
    if (deferred.count(e.fingerId) || settled.count(e.fingerId)) {
      deferred.insert(e.fingerId);
      later.push_back(e);
      continue;
    }
    Touch* t = Find(e.fingerId);
    if (!t && e.kind != EventKind::Down) {
      // A cancel after an up (CancelAll racing a release) is harmless; anything else is a fault of the sender.
      if (e.kind != EventKind::Cancel) {
        Log::Warn("input: touch " + std::string(KindName(e.kind)) + " of finger " + std::to_string(e.fingerId) +
                  " that is not down; ignored");
      }
      continue;
    }
    switch (e.kind) {
      case EventKind::Down:
        if (t) {
          Log::Warn("input: finger " + std::to_string(e.fingerId) + " went down twice; taken as a move");
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = t->deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        } else {
          Touch n;
          n.fingerId = e.fingerId;
          n.phase = TouchPhase::Began;
          n.position = n.startPosition = e.position;
          s.touches.push_back(n);
          settled.insert(e.fingerId);
        }
        break;
      case EventKind::Move:
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = t->deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        break;
      case EventKind::Up:
      case EventKind::Cancel:
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        settled.insert(e.fingerId);
        break;
    }
  }
  s.queue = std::move(later);
  s.warnedOverflow = false;
  Distribute();
}

void Input::PressBack() { S().backQueued = true; }

bool Input::ConsumeBack() {
  InputState& s = S();
  if (!s.backThisFrame || s.backTaken) return false;
  s.backTaken = true;
  return true;
}

bool Input::backPressed() { return S().backThisFrame; }

void Input::AddCapture(InputCapture* capture) {
  assert(capture && "Input::AddCapture: no capture");
  if (!Registered(capture)) S().captures.push_back(capture);
}

void Input::RemoveCapture(InputCapture* capture) {
  InputState& s = S();
  std::erase(s.captures, capture);
  for (auto& [finger, owner] : s.held) {
    if (owner == capture) owner = nullptr;
  }
}

void Input::Reset() {
  // Captures belong to their owners, which remove them; a reset forgets only fingers and keys.
  std::vector<InputCapture*> captures = std::move(S().captures);
  S() = InputState{};
  S().captures = std::move(captures);
}

}  // namespace engine
