#pragma once
// [SECTION] TermLabel: a template's fixed caption, shown in the current language.

#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Field.h"

/// Sets the Text on its own object to the translation of term when it is created, so fixed
/// captions of a template ("Settings", "Spin") follow the language like the texts set in code.
class TermLabel : public engine::Component {
 public:
  std::string term;  // localization key

  /// Writes the translation into the Text on this object (logged when there is none).
  void OnCreate() override;

  static constexpr auto Fields = std::tuple{engine::Field("term", &TermLabel::term)};
};
