#pragma once
// [SECTION] ImportComponent: the rotating cross-promotion icon.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "engine/ui/Image.h"
#include "services/PromCfg.h"

/// Shows one of the least-played promoted titles and picks another every 3 s; a click switches
/// to that title. Hidden unless the multi-title layer has cross-promotion open.
class ImportComponent : public engine::Component {
 public:
  static constexpr float kChangeSeconds = 3;

  float deltaTime = 0;       // s of game time since first active
  float lastChangeTime = 0;  // s; when the icon last changed
  engine::Ref<engine::Image> icon;
  PromCfg currentCfg;
  bool stopped = false;

  /// Hides the icon while cross-promotion is closed, else shows a first pick.
  void OnStart() override;
  /// Every 3 s of game time a new pick, unless stopped.
  void Update() override;
  /// Picks the next title (Jastrel excluded) and shows its icon from the atlas "UI".
  void RandomIcon();
  /// Keeps the current icon from now on.
  void Stop() { stopped = true; }
  /// Button handler: selects the shown title and loads the title-switch loading screen.
  void ClickIcon();

  static constexpr auto Fields = std::tuple{engine::Field("icon", &ImportComponent::icon)};
  static constexpr auto Methods = std::tuple{engine::Method("ClickIcon", &ImportComponent::ClickIcon)};
};
