#include "app/ViewState.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StateDump.h"
#include "engine/native/StandInSdk.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StandInAdOverlay.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "services/AndroidUtils.h"

namespace pomelix_app {
namespace {

using nlohmann::json;

json Rect(const glm::vec4& r) { return json::array({r.x, r.y, r.z, r.w}); }

const char* ScreenName(engine::StandInScreen s) {
  switch (s) {
    case engine::StandInScreen::None: return "None";
    case engine::StandInScreen::Interstitial: return "Interstitial";
    case engine::StandInScreen::RewardedVideo: return "RewardedVideo";
    case engine::StandInScreen::VideoEndCard: return "VideoEndCard";
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can still
  // warn about an unhandled one.
  return "?";
}

json ScreenPart() {
  const engine::Letterbox& box = engine::Screen::letterbox();
  json window = json::array({0, 0});
  bool fullscreen = false;
  if (const engine::Window* w = engine::Platform::window()) {
    window = json::array({w->width(), w->height()});
    fullscreen = w->fullscreen();
  }
  return {{"surface", {box.surfaceWidth, box.surfaceHeight}},
          {"picture", {box.x, box.y, box.width, box.height}},
          {"window", window},
          {"fullscreen", fullscreen}};
}

json AdPart() {
  auto* sdk = dynamic_cast<engine::StandInSdk*>(AndroidUtils::InstalledBridge());
  // The cast also yields null when another kind of bridge is installed, and the whole part is then
  // JSON null.
  if (!sdk) return nullptr;
  const engine::StandInAdView view = sdk->AdView();
  // Without the overlay (headless) nothing draws the ad's buttons, so they have no place to press.
  const bool drawn = engine::Engine::Get().GetSystem<engine::StandInAdOverlay>() != nullptr;
  // A null button means either disabled or not drawn. Wrapping nullptr in json gives both branches
  // of each conditional one type.
  return {{"screen", ScreenName(view.screen)},
          {"placement", view.placement},
          {"close", drawn && view.closeEnabled ? Rect(engine::StandInAdOverlay::closeRect()) : json(nullptr)},
          {"skip", drawn && view.skipEnabled ? Rect(engine::StandInAdOverlay::skipRect()) : json(nullptr)},
          {"banner", view.bannerShown ? json(view.bannerPlacement) : json(nullptr)},
          {"videoReady", view.videoLoaded},
          {"interstitialReady", view.interstitialLoaded}};
}

json ButtonsPart() {
  json list = json::array();
  auto* ui = engine::Engine::Get().GetSystem<engine::UiSystem>();
  if (!ui) return list;
  // Layout comes first because the corners read below depend on it.
  ui->UpdateLayout();
  std::vector<engine::Transform*> stack;
  for (engine::Canvas* canvas : engine::Canvas::ActiveRootCanvases()) {
    stack.assign(1, &canvas->transform());
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      engine::SceneObject& o = t->sceneObject();
      // Skipping here drops the whole subtree, as children are pushed only at the end of the loop
      // body.
      if (!o.IsAlive() || !o.activeSelf()) continue;
      if (o.GetComponent<engine::Selectable>() && ui->TapReaches(o)) {
        const auto c = engine::RectTransform::Ensure(o).worldCorners();
        // Min and max over the corners give an upright box even for a turned rectangle: corners
        // spanning (10, 20) to (110, 60) become [10, 20, 100, 40].
        glm::vec2 lo = c[0], hi = c[0];
        for (const glm::vec2& p : c) {
          lo = glm::min(lo, p);
          hi = glm::max(hi, p);
        }
        list.push_back({{"path", o.Path()}, {"rect", Rect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y})}});
      }
      const auto& kids = t->children();
      // Pushed in reverse so the first child is popped first: for children A and B, A's whole
      // subtree is listed before B.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }
  return list;
}

// Indent -1 keeps the text on one line; the replace handler substitutes invalid UTF-8, where the
// default would throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

void ViewState::Register() {
  engine::StateDump::Register("screen", [] { return Dump(ScreenPart()); });
  engine::StateDump::Register("ad", [] { return Dump(AdPart()); });
  engine::StateDump::Register("buttons", [] { return Dump(ButtonsPart()); });
}

void ViewState::Unregister() {
  for (const char* name : {"screen", "ad", "buttons"}) engine::StateDump::Unregister(name);
}

std::string ViewState::Summary() {
  json summary;
  summary["scene"] = engine::Engine::Get().scenes().activeScene().name();
  for (const auto& [name, provider] : engine::StateDump::Providers()) {
    // With exceptions off, malformed provider text gives a discarded value instead of throwing.
    if (name == "gameStep" || name == "dialogs") summary[name] = json::parse(provider(), nullptr, false);
  }
  summary["screen"] = ScreenPart();
  summary["ad"] = AdPart();
  json paths = json::array();
  for (const json& b : ButtonsPart()) paths.push_back(b["path"]);
  summary["buttons"] = std::move(paths);
  return Dump(summary);
}

}  // namespace pomelix_app
