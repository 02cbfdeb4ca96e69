#pragma once
// [SECTION] TipsComponent: a short text in front of everything that removes itself; not stacked,
// no overlay ("Prefabs/TipsView", "Prefabs/TipsViewNoPlace").

#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Text;
}

/// The template's own appearance animation calls OnAnimEnd when it is over.
class TipsComponent : public engine::Component {
 public:
  static inline const std::string kTemplate = "Prefabs/TipsView";
  static inline const std::string kTemplateNoPlace = "Prefabs/TipsViewNoPlace";

  engine::Ref<engine::Text> lbTips;  // may be missing in a template

  static void CreateAndPop(const std::string& tips);
  static void CreateAndPopTrevik(const std::string& tips);
  static void CreateAndPopKelvora(const std::string& tips);

  /// Sets lbTips when the template has it.
  void InitWith(const std::string& tips);
  /// Parents the tip to "Canvas" at the centre of the screen, scale 1, in front of everything.
  void Popup();
  /// Same, placed at world (screen width / 2, screen height / 2, 0).
  void PopupTrevik();
  /// Destroys the tip.
  void OnAnimEnd();

  static constexpr auto Fields = std::tuple{engine::Field("lbTips", &TipsComponent::lbTips)};
  static constexpr auto Methods = std::tuple{engine::Method("OnAnimEnd", &TipsComponent::OnAnimEnd)};

 private:
  static TipsComponent* Make(const std::string& path);
  bool AttachToCanvas();
};
