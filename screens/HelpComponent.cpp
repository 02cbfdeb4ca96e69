/*
 * ShowGuide acts as a self-renewing timer: each call flips leftRotation, updates the hints and
 * schedules the next call. Update reads the same flag every frame to turn the figure, so hints and
 * motion stay in step.
 */
#include "screens/HelpComponent.h"

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Text.h"
#include "presentation/Utils.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& node, bool on) {
  if (engine::SceneObject* o = node.get()) o->SetActive(on);
}

}  // namespace

void HelpComponent::CreateAndPop() {
  HelpComponent* dialog = Make<HelpComponent>(kTemplate);
  if (!dialog) return;
  dialog->Popup();
}

void HelpComponent::OnStart() {
  if (Utils::IsNotchScreen() && engine::Screen::width() > 0) {
    // Measures how much taller the screen is than 16:9. At 1080 x 2400 the ratio 2.222 / 1.778
    // gives 1.25, so the trails shrink to 0.8 of their width. The width check above prevents a
    // division by zero.
    const float a = (static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width())) / kWideRatio;
    for (const auto& tail : {redTail, blueTail}) {
      if (engine::TrailRenderer* trail = tail.get()) trail->widthMultiplier /= a;
    }
  }
  ShowGuide();
}

void HelpComponent::ShowGuide() {
  // Flipped before use, so the initial false produces the left page first.
  leftRotation = !leftRotation;
  Show(ndLeftUp, !leftRotation);
  Show(ndRightDown, !leftRotation);
  Show(ndLeftDown, leftRotation);
  Show(ndRightUp, leftRotation);
  if (engine::Text* tips = lblTips.get()) {
    tips->text = engine::Localization::Translate(leftRotation ? "left_help" : "right_help");
  }
  const engine::Ref<HelpComponent> self(this);
  sequence = engine::tween::NewSequence().SetLink(&sceneObject());
  sequence.AppendInterval(kFlipSeconds);
  sequence.AppendCallback([self] {
    if (HelpComponent* help = self.get()) help->ShowGuide();
  });
}

void HelpComponent::Update() {
  engine::SceneObject* figure = ndControl.get();
  if (!figure) return;
  // Scaled by frame time, so a page of 3 seconds turns the figure 600 degrees at any frame rate.
  const float step = engine::Time::deltaTime() * (leftRotation ? kTurnSpeed : -kTurnSpeed);
  figure->transform().Rotate({0.0f, 0.0f, 1.0f}, step, engine::Space::Self);
}

void HelpComponent::CloseClicked() {
  PlayButtonSound();
  Close();
}

void HelpComponent::OnDestroy() { sequence.Kill(false); }
