#pragma once
// [SECTION] PauseComponent: the pause dialog ("Prefabs/PauseView"): resume, restart, home.

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Button;
}

/// Shows the bottom banner while open. A missing action is skipped.
class PauseComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/PauseView";
  static inline const std::string kHomeScene = "SelectScene";

  engine::Ref<engine::Button> btnResume;
  engine::Ref<engine::Button> btnRestart;
  std::function<void()> resumeAction;
  std::function<void()> restartAction;

  /// Makes the dialog, InitWith(resume, restart), Popup.
  static void CreateAndPop(std::function<void()> resume, std::function<void()> restart);
  /// Stores both actions.
  void InitWith(std::function<void()> resume, std::function<void()> restart);

  // Buttons (each plays "button" first).
  /// Runs resumeAction, then closes.
  void ResumeClicked();
  /// Runs restartAction, then closes.
  void RestartClicked();
  /// Closes, sets the time scale back to 1 and loads "SelectScene".
  void HomeClicked();

  /// Shows the bottom banner.
  void OnStart() override;
  /// Removes the bottom banner.
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("btnResume", &PauseComponent::btnResume),
                                            engine::Field("btnRestart", &PauseComponent::btnRestart)};
  static constexpr auto Methods = std::tuple{engine::Method("ResumeClicked", &PauseComponent::ResumeClicked),
                                             engine::Method("RestartClicked", &PauseComponent::RestartClicked),
                                             engine::Method("HomeClicked", &PauseComponent::HomeClicked)};
 protected:
  /// Back resumes, as on the phone.
  std::vector<std::string> BackButtonNames() const override { return {"BtnResume"}; }
};
