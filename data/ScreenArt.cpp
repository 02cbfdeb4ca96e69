/*
 * Resolves pictures by atlas path and sprite name, falling back to shapes from the "UI" atlas.
 * Lookups go through Find, which returns nullptr for absent art, so callers chain a second Find or
 * pass the null on. ShowSkin also changes a live image, giving it a highlight child that later
 * calls reuse. The set of reported keys is the only state this code keeps between calls.
 */
#include "data/ScreenArt.h"

#include <set>

#include "data/Configs.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/AppConstant.h"

namespace {

std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}

// insert reports true only for a key not yet in the set, so a dialog that asks for the same
// missing picture at each opening logs one line.
void ReportOnce(const std::string& key, const std::string& text) {
  if (Reported().insert(key).second) engine::Log::Warn(text);
}

}  // namespace

engine::SpritePtr ScreenArt::Find(const std::string& atlasPath, const std::string& sprite) {
  // Checked before loading so that a missing atlas is keyed by its path alone: ten sprites wanted
  // from it give one warning, not ten.
  if (!engine::Resources::Exists<engine::SpriteAtlas>(atlasPath)) {
    ReportOnce(atlasPath, "art: atlas " + atlasPath + " is missing; its pictures are drawn as stand-ins");
    return nullptr;
  }
  auto atlas = engine::Resources::Load<engine::SpriteAtlas>(atlasPath);
  engine::SpritePtr found = atlas ? atlas->Get(sprite) : nullptr;
  if (!found) ReportOnce(atlasPath + ":" + sprite, "art: " + atlasPath + " has no sprite " + sprite + "; drawn as a stand-in");
  return found;
}

engine::SpritePtr ScreenArt::SkinSprite(const Pomelix::SkinConfig& skin) {
  // A skin with id 7 and no image name is looked up as "skin_7".
  const std::string name = skin.image.empty() ? "skin_" + std::to_string(skin.id) : skin.image;
  if (engine::SpritePtr picture = Find(AppConstant::GamePrefix + "SkinsUI", name)) return picture;
  return Find("UI", "circle");
}

void ScreenArt::ShowSkin(engine::Image* image, const Pomelix::SkinConfig& skin) {
  if (!image) return;
  const std::string name = skin.image.empty() ? "skin_" + std::to_string(skin.id) : skin.image;
  engine::Transform* gloss = image->transform().Find(kGlossName);
  if (engine::SpritePtr picture = Find(AppConstant::GamePrefix + "SkinsUI", name)) {
    // A real picture keeps the template's tint (a shadow copy stays a shadow).
    image->sprite = std::move(picture);
    // Hidden rather than destroyed: an image reused for another skin loses the highlight now and
    // can get it back below.
    if (gloss) gloss->sceneObject().SetActive(false);
    return;
  }
  // Stand-in: a glossy ball in the skin's colour, with the template's opacity.
  image->sprite = Find("UI", "circle");
  engine::Color tint = skin.color.size() >= 3 ? skin.GetColor() : engine::Color::White();
  // Must be read before the next line overwrites the image's colour, or the template's opacity is
  // lost.
  tint.a = image->color.a;
  image->color = tint;
  if (!gloss) {
    engine::SceneObject* shine = engine::SceneObject::Create(kGlossName, &image->transform());
    auto& rect = engine::RectTransform::Ensure(*shine);
    // Anchors are fractions of the parent and the size delta is zero, so the highlight scales with
    // the picture: on a 100 by 100 image it is 38 by 38.
    rect.SetAnchors({0.14f, 0.48f}, {0.52f, 0.86f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto* highlight = shine->AddComponent<engine::Image>();
    highlight->sprite = Find("UI", "glow");
    highlight->raycastTarget = false;
    gloss = &shine->transform();
  }
  gloss->sceneObject().SetActive(true);
  if (auto* highlight = gloss->sceneObject().GetComponent<engine::Image>()) {
    // Set on each call because the child may come from an earlier one; a template opacity of 0.4
    // gives 0.3 here.
    highlight->color = engine::Color(1.0f, 1.0f, 1.0f, 0.75f * tint.a);
  }
}

engine::SpritePtr ScreenArt::BoxSprite(const Pomelix::BoxConfig& box) {
  if (box.type == Pomelix::ItemType::SKIN && box.skinConfig) return SkinSprite(*box.skinConfig);
  if (box.type == Pomelix::ItemType::DIAMOND) {
    if (engine::SpritePtr own = Find(AppConstant::GamePrefix + "UI", "icon_coin")) return own;
    return Find("UI", "icon_coin");
  }
  // Other reward types, and a skin reward without its config, have no icon here, so callers must
  // handle nullptr.
  return nullptr;
}

engine::SpritePtr ScreenArt::BigDiamond() {
  if (engine::SpritePtr own = Find(AppConstant::GamePrefix + "UI", "diamond_2")) return own;
  return Find("UI", "icon_coin");
}
