#pragma once
// [SECTION] NoticeComponent: the OK or yes/no message box ("Prefabs/NoticeView").

#include <functional>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

/// A message with one OK button (its close button confirms too) or with yes and no buttons.
class NoticeComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/NoticeView";

  engine::Ref<engine::SceneObject> ndYesNoParent;  // holds the yes and no buttons
  engine::Ref<engine::SceneObject> ndYesParent;    // holds the single OK button
  engine::Ref<engine::Text> lbYes;
  engine::Ref<engine::Text> lbNo;
  engine::Ref<engine::Text> lbOk;
  engine::Ref<engine::Text> lbTitle;               // left as the template has it
  engine::Ref<engine::Text> lbInfo;
  engine::Ref<engine::SceneObject> ndClose;        // the close button
  std::function<void()> okCallback;
  std::function<void()> noCallback;

  /// One-button notice whose button reads the translation of "ok_title".
  static void CreateAndPopYes(const std::string& info, std::function<void()> okAction);
  /// One-button notice with the given button text.
  static void CreateAndPopYes(const std::string& info, std::function<void()> okAction, const std::string& button);
  /// Two-button notice.
  static void CreateAndPopYesNo(const std::string& info, const std::string& yesInfo, const std::string& cancelInfo,
                                std::function<void()> okAction, std::function<void()> noAction);

  /// Shows the OK group with info and the button text; the close button keeps its template state.
  void InitWithYes(const std::string& info, std::function<void()> okAction, const std::string& button);
  /// Shows the yes/no group with the texts and hides the close button.
  void InitWithYesNo(const std::string& info, const std::string& yesInfo, const std::string& cancelInfo,
                     std::function<void()> okAction, std::function<void()> noAction);

  /// OK, yes and close buttons: "button", Close(), then okCallback.
  void OkClicked();
  void ConfirmClicked();
  void CloseClicked();
  /// No button: "button", Close(), then noCallback.
  void CancelClicked();

  static constexpr auto Fields = std::tuple{
      engine::Field("ndYesNoParent", &NoticeComponent::ndYesNoParent), engine::Field("ndYesParent", &NoticeComponent::ndYesParent),
      engine::Field("lbYes", &NoticeComponent::lbYes),     engine::Field("lbNo", &NoticeComponent::lbNo),
      engine::Field("lbOk", &NoticeComponent::lbOk),       engine::Field("lbTitle", &NoticeComponent::lbTitle),
      engine::Field("lbInfo", &NoticeComponent::lbInfo),   engine::Field("ndClose", &NoticeComponent::ndClose)};
  static constexpr auto Methods = std::tuple{
      engine::Method("OkClicked", &NoticeComponent::OkClicked), engine::Method("ConfirmClicked", &NoticeComponent::ConfirmClicked),
      engine::Method("CloseClicked", &NoticeComponent::CloseClicked),
      engine::Method("CancelClicked", &NoticeComponent::CancelClicked)};

 private:
  void CloseThen(std::function<void()>& callback);
};
