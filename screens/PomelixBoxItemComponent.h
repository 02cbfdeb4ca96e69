#pragma once
// [SECTION] PomelixBoxItemComponent: one chest of the chest room ("Prefabs/GiftBox"); its reward
// is drawn when it is opened.

#include <memory>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/templates/Field.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pomelix {

struct BoxConfig;

/// Closed until tapped with a key in hand; then shows and grants the reward it drew.
class PomelixBoxItemComponent : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> ndItem;  // the revealed reward (hidden until opened)
  engine::Ref<engine::SceneObject> ndBox;   // the chest
  engine::Ref<engine::Image> sprItem;       // reward icon
  engine::Ref<engine::Text> lbCount;        // "X" and the amount
  int idx = 0;                              // cell index 0 .. 8
  std::shared_ptr<BoxConfig> data;          // the reward found
  bool opened = false;

  /// Index i, closed: reward hidden, chest shown. data is normally none (drawn at opening).
  void InitWith(std::shared_ptr<BoxConfig> reward, int i);
  /// Button: with a key and still closed, takes a key and opens the chest.
  void BoxClicked();
  /// Opens: draws the reward, shows it, posts "OpenKeyBox", grants it, plays the opening.
  void PlayFlyBoxAnim();

  /// Keeps the opening animation off until the chest opens.
  void OnCreate() override;

  static constexpr auto Fields = std::tuple{engine::Field("ndItem", &PomelixBoxItemComponent::ndItem),
                                            engine::Field("ndBox", &PomelixBoxItemComponent::ndBox),
                                            engine::Field("sprItem", &PomelixBoxItemComponent::sprItem),
                                            engine::Field("lbCount", &PomelixBoxItemComponent::lbCount)};
  static constexpr auto Methods = std::tuple{engine::Method("BoxClicked", &PomelixBoxItemComponent::BoxClicked)};
};

}  // namespace Pomelix
