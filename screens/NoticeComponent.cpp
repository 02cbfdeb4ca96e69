/*
 * Shows a message box in one of two forms and reports the player's answer. A CreateAndPop call
 * makes the box, an InitWith call switches on the matching button group and stores the callbacks,
 * and the box pops up already filled. Every button handler then ends in CloseThen, which lets one
 * answer through.
 */
#include "screens/NoticeComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

}  // namespace

// The default caption is translated at the moment of the call, then the overload below does the
// work.
void NoticeComponent::CreateAndPopYes(const std::string& info, std::function<void()> okAction) {
  CreateAndPopYes(info, std::move(okAction), engine::Localization::Translate("ok_title"));
}

void NoticeComponent::CreateAndPopYes(const std::string& info, std::function<void()> okAction,
                                      const std::string& button) {
  NoticeComponent* notice = Make<NoticeComponent>(kTemplate);
  if (!notice) return;
  notice->InitWithYes(info, std::move(okAction), button);
  notice->Popup();
}

void NoticeComponent::CreateAndPopYesNo(const std::string& info, const std::string& yesInfo,
                                        const std::string& cancelInfo, std::function<void()> okAction,
                                        std::function<void()> noAction) {
  NoticeComponent* notice = Make<NoticeComponent>(kTemplate);
  if (!notice) return;
  notice->InitWithYesNo(info, yesInfo, cancelInfo, std::move(okAction), std::move(noAction));
  notice->Popup();
}

void NoticeComponent::InitWithYes(const std::string& info, std::function<void()> okAction, const std::string& button) {
  SetActive(ndYesNoParent, false);
  SetActive(ndYesParent, true);
  SetText(lbInfo, info);
  SetText(lbOk, button);
  okCallback = std::move(okAction);
}

void NoticeComponent::InitWithYesNo(const std::string& info, const std::string& yesInfo,
                                    const std::string& cancelInfo, std::function<void()> okAction,
                                    std::function<void()> noAction) {
  SetActive(ndYesNoParent, true);
  SetActive(ndYesParent, false);
  SetText(lbYes, yesInfo);
  SetText(lbNo, cancelInfo);
  SetText(lbInfo, info);
  okCallback = std::move(okAction);
  noCallback = std::move(noAction);
  // With two answers the close button would be ambiguous, since CloseClicked runs okCallback: it
  // would count as yes.
  SetActive(ndClose, false);
}

void NoticeComponent::OkClicked() { CloseThen(okCallback); }
void NoticeComponent::ConfirmClicked() { CloseThen(okCallback); }
void NoticeComponent::CloseClicked() { CloseThen(okCallback); }
void NoticeComponent::CancelClicked() { CloseThen(noCallback); }

void NoticeComponent::CloseThen(std::function<void()>& callback) {
  PlayButtonSound();
  // Taken out first: a second tap in the same frame must not run it twice.
  std::function<void()> action = std::move(callback);
  // callback refers to one of these two members, so clearing comes after the move. Clearing both
  // also means that a later tap on the other button finds no action.
  okCallback = nullptr;
  noCallback = nullptr;
  // Past this call only the local action is used, so it does not depend on the dialog's members.
  Close();
  if (action) action();
}
