/*
 * Binds component types to the strings templates use; renaming a class must leave its string
 * unchanged.
 */
#include "presentation/RegisterPresentation.h"

#include "engine/templates/Register.h"
#include "engine/ui/Text.h"
#include "presentation/DiamondsComponent.h"
#include "presentation/NumberAnimation.h"

void RegisterPresentationComponents() {
  engine::RegisterComponent<NumberAnimation>("NumberAnimation");
  engine::RegisterComponent<DiamondsComponent>("DiamondsComponent");
}
