#pragma once
// [SECTION] GetItem3DComponent: the reward notice with a 3D model ("Prefabs/GetItem3DView").

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/templates/Field.h"
#include "screens/DialogComponent.h"

namespace engine {
class Material;
class SceneObject;
class Text;
}  // namespace engine

/// Shows "+count" and the template's model drawn with the given material.
class GetItem3DComponent : public DialogComponent {
 public:
  static inline const std::string kTemplate = "Prefabs/GetItem3DView";

  engine::Ref<engine::Text> itemCount;
  engine::Ref<engine::SceneObject> itemImage;  // carries the renderer of the model
  std::function<void()> endAction;

  static void CreateAndPop(std::shared_ptr<engine::Material> material, int count, std::function<void()> endAction);
  /// Stores the action, "+count", gives the model the material, plays "get_items".
  void InitWith(std::shared_ptr<engine::Material> material, int count, std::function<void()> action);
  /// "button", close, then the action.
  void OkClicked();

  void OnStart() override;
  void OnDestroy() override;

  static constexpr auto Fields = std::tuple{engine::Field("itemCount", &GetItem3DComponent::itemCount),
                                            engine::Field("itemImage", &GetItem3DComponent::itemImage)};
  static constexpr auto Methods = std::tuple{engine::Method("OkClicked", &GetItem3DComponent::OkClicked)};
 protected:
  /// Back takes the item, the dialog's only way out.
  std::vector<std::string> BackButtonNames() const override { return {"BtnOk"}; }
};
