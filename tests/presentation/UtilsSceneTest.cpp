// Sprites set from atlases by name (the title's prefix or none) and the debugging line.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "presentation/Utils.h"
#include "shell/AppConstant.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

// Calls the Utils helpers on live scene objects and checks what they leave behind. The sprite
// tests share one Image made in SetUp and compare its sprite by pointer with what
// engine::FindSprite returns for the full atlas path, so they rely on repeated lookups giving the
// same pointer. The line test reads the new object's transform, renderer and material back
// instead.
class UtilsScene : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
    // The trailing slash matters: "Pomelix/" in front of "UI" has to give "Pomelix/UI", the path
    // the tests look up.
    AppConstant::GamePrefix = "Pomelix/";
    image = engine::SceneObject::Create("Picture")->AddComponent<engine::Image>();
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::Resources::Clear();
  }
  engine::Image* image = nullptr;
};

}  // namespace

TEST_F(UtilsScene, SetSpriteFrameTakesTheAtlasWithOrWithoutTheTitlesPrefix) {
  // Both atlases hold an "icon_coin"; which one is used shows which path was taken.
  const engine::SpritePtr shared = engine::FindSprite("UI", "icon_coin");
  const engine::SpritePtr title = engine::FindSprite("Pomelix/UI", "icon_coin");
  ASSERT_TRUE(shared && title);
  // If the two lookups gave one sprite, both cases below would pass whichever path was taken.
  ASSERT_NE(shared, title);
  const struct {
    bool ignoreProject;
    engine::SpritePtr expected;
    const char* why;
  } cases[] = {
      {true, shared, "ignoring the project: the atlas path as given"},
      {false, title, "otherwise under the title's prefix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Both expected sprites are non-null, so a call that assigns nothing fails here instead of
    // passing on an earlier picture.
    image->sprite = nullptr;
    Utils::SetSpriteFrame(*image, "UI", "icon_coin", c.ignoreProject);
    EXPECT_EQ(image->sprite, c.expected);
  }
}

TEST_F(UtilsScene, AMissingSpriteIsNamedAndTheImageKeepsItsPicture) {
  Utils::SetSpriteFrame(*image, "UI", "icon_coin", true);
  const engine::SpritePtr before = image->sprite;
  // With no picture to start from, the later comparison would hold as null against null.
  ASSERT_TRUE(before);
  // Drops what the first call logged, so that entry 0 below comes from the failing lookup.
  logLines.clear();
  Utils::SetSpriteFrame(*image, "UI", "no_such_sprite", true);
  EXPECT_EQ(image->sprite, before);
  ASSERT_FALSE(LinesStarting("E ").empty());
  EXPECT_NE(LinesStarting("E ")[0].find("no_such_sprite"), std::string::npos) << LinesStarting("E ")[0];
}

TEST_F(UtilsScene, UpdateSkinShowsTheSkinsPictureFromTheTitlesSkinAtlas) {
  for (int id : {1, 3}) {
    SCOPED_TRACE(id);
    Utils::UpdateSkin(*image, id);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite, engine::FindSprite("Pomelix/SkinsUI", "skin_" + std::to_string(id)));
  }
  // Were the two icons the same sprite, the loop would also pass for a helper that ignored the id.
  EXPECT_NE(engine::FindSprite("Pomelix/SkinsUI", "skin_1"), engine::FindSprite("Pomelix/SkinsUI", "skin_3"));
}

TEST_F(UtilsScene, DrawLineMakesAThinUnlitBlendedLineUnderItsParent) {
  engine::SceneObject* parent = engine::SceneObject::Create("Debug");
  // Off the origin so that world and local coordinates differ: (1, 2, 3) taken as local to this
  // parent would land at (6, 2, 3).
  parent->transform().SetPosition({5, 0, 0});
  const glm::vec3 start{1, 2, 3}, end{4, 2, -1};
  const engine::Color red{1, 0, 0, 0.5f};
  engine::SceneObject* line = Utils::DrawLine(start, end, red, parent);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->transform().parent(), &parent->transform());
  EXPECT_EQ(line->transform().position(), start) << "the object stands at the start";
  auto* r = line->GetComponent<engine::LineRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->positionCount(), 2);
  // The points are absolute; in local space the object's own position would be added to them a
  // second time.
  EXPECT_TRUE(r->useWorldSpace);
  EXPECT_EQ(r->GetPosition(0), start);
  EXPECT_EQ(r->GetPosition(1), end);
  EXPECT_FLOAT_EQ(r->startWidth, 0.1f);
  EXPECT_FLOAT_EQ(r->endWidth, 0.1f);
  EXPECT_EQ(r->startColor, red);
  EXPECT_EQ(r->endColor, red);
  ASSERT_TRUE(r->material);
  EXPECT_EQ(r->material->shader().blend(), engine::BlendMode::Alpha);
  EXPECT_FALSE(r->material->shader().depthWrite());
  EXPECT_EQ(r->material->shader().cull(), engine::CullMode::Off);
  EXPECT_EQ(r->material->shader().FindProperty(engine::Shader::PropertyToID("_Glossiness")), nullptr)
      << "unlit: none of the lit shaders' parameters";
  Utils::DrawLine(start, end, red, nullptr);
  EXPECT_NE(engine::Engine::Get().scenes().FindObject("Line"), nullptr) << "without a parent: a root of the scene";
}
