#pragma once
// [SECTION] TermLabel: a template's fixed caption, shown in the current language.

#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

namespace engine {

/// Sets the Text on its own object to the translation of term when it is created, and again
/// whenever the language has changed since (a switch in Settings relabels what is on screen).
class TermLabel : public Component {
 public:
  std::string term;  // localization key

  /// Writes the translation into the Text on this object (logged when there is none).
  void OnCreate() override;
  /// Writes it again if the language changed while the object was inactive.
  void OnEnable() override;
  /// Writes it again if the language changed.
  void Update() override;

  static constexpr auto Fields = std::tuple{Field("term", &TermLabel::term)};

 private:
  void Apply();
  std::string shownLanguage_;  // the language the Text was last written in; "" before the first
};

}  // namespace engine
