// The tables name content by id: every skin has its body template, mesh, cut-face material and
// store icon; every level has its template.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "tests/content/ContentChecks.h"
#include "tests/content/ContentFixture.h"

using contenttest::ContentChecks;
using Json = nlohmann::json;

namespace {

// Resource paths carry no extension; ReadTable adds .json when it resolves them.
constexpr const char* kSkinTable = "Pomelix/Config/SkinConfigs";
constexpr const char* kLevelTable = "Pomelix/Config/LevelConfigs";
constexpr const char* kSkinAtlas = "Pomelix/SkinsUI";  // the title prefix + "SkinsUI", as the store looks it up

class ConfigTables : public contenttest::ContentFixture {
 protected:
  // The table's records; a fatal failure naming the file when it is not a list of objects with ids.
  void ReadTable(const std::string& path, Json& records) {
    // The ASSERT macros only return from this function, so the records come back through a
    // parameter and callers wrap the call in ASSERT_NO_FATAL_FAILURE. Without that wrapper a test
    // would go on with records that were not checked.
    std::string error;
    const std::filesystem::path file = engine::Resources::Resolve(path, {".json"});
    ASSERT_FALSE(file.empty()) << path << ".json not found";
    ASSERT_TRUE(ContentChecks::ReadJson(file, records, error)) << error;
    ASSERT_TRUE(records.is_array() && !records.empty()) << path << ": not a list of records";
    std::set<int> ids;
    for (size_t i = 0; i < records.size(); ++i) {
      const Json& r = records[i];
      // The conditions run from left to right, so the id is known to exist and to be a whole
      // number before get<int>() reads it. The tests build resource names from this id.
      ASSERT_TRUE(r.is_object() && r.contains("id") && r["id"].is_number_integer() && r["id"].get<int>() > 0)
          << path << ": record " << i << " has no positive whole id";
      // insert() reports false in second when the id is already in the set.
      ASSERT_TRUE(ids.insert(r["id"].get<int>()).second) << path << ": id " << r["id"] << " appears twice";
    }
  }

  // Builds a template under an inactive holder (no hooks run); nullptr with a failure naming it.
  engine::SceneObject* Build(const std::string& path) {
    std::string error;
    auto t = engine::Resources::Load<engine::ObjectTemplate>(path, &error);
    if (!t) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    // A scene file also loads as an ObjectTemplate, so a successful load does not settle the kind.
    if (t->isScene()) {
      ADD_FAILURE() << path << ": a scene file, not an object template";
      return nullptr;
    }
    // The holder must be inactive before the copy is placed under it; switching it off afterwards
    // would be too late to keep hooks from running.
    engine::SceneObject* holder = engine::SceneObject::Create("ContentCheck");
    holder->SetActive(false);
    engine::SceneObject* root = engine::Instantiate(*t, &holder->transform(), false, &error);
    if (!root) ADD_FAILURE() << error;
    return root;
  }
};

}  // namespace

// Most checks here are non-fatal, so one run reports the faults of all skins and not just the
// first. Code that depends on a failed check is guarded by its own if.
TEST_F(ConfigTables, EverySkinHasItsTemplateMeshCutMaterialAndIcon) {
  Json skins;
  ASSERT_NO_FATAL_FAILURE(ReadTable(kSkinTable, skins));
  std::string error;
  // Loaded once for all skins. If it is missing, the template and material checks below still run
  // and only the sprite checks are skipped.
  auto atlas = engine::Resources::Load<engine::SpriteAtlas>(kSkinAtlas, &error);
  EXPECT_TRUE(atlas) << error;
  for (const Json& skin : skins) {
    const int id = skin["id"].get<int>();
    const std::string what = std::string(kSkinTable) + ": skin " + std::to_string(id);
    SCOPED_TRACE(what);

    const std::string templatePath = "Pomelix/3DModels/skin_" + std::to_string(id);
    if (engine::SceneObject* body = Build(templatePath)) {
      auto* filter = body->GetComponent<engine::MeshFilter>();
      auto* renderer = body->GetComponent<engine::MeshRenderer>();
      EXPECT_TRUE(filter && filter->mesh) << templatePath << ": no MeshFilter with a mesh on the root";
      EXPECT_TRUE(renderer) << templatePath << ": no MeshRenderer on the root";
      if (filter && filter->mesh && renderer) {
        const engine::MeshData& data = filter->mesh->data();
        EXPECT_EQ(data.Validate(), "") << filter->mesh->name();
        EXPECT_GT(data.TriangleCount(), 0u) << filter->mesh->name() << ": no triangles";
        // Spare materials are accepted: a mesh with 2 submeshes passes with 3 materials and fails
        // with 1.
        EXPECT_GE(renderer->materials.size(), data.submeshes.size())
            << templatePath << ": " << data.submeshes.size() << " submeshes but " << renderer->materials.size()
            << " materials (a submesh without one is not drawn)";
      }
    }

    // The table does not name this material; the path follows from the id, so skin 3 needs
    // SkinMaterial3.
    const std::string cutPath = "Pomelix/3DModels/SkinMaterial" + std::to_string(id);
    auto cut = engine::Resources::Load<engine::Material>(cutPath, &error);
    EXPECT_TRUE(cut) << error;
    if (cut) {
      EXPECT_TRUE(cut->GetTexture(engine::Shader::PropertyToID("_MainTex")))
          << cutPath << ": no _MainTex, the cut faces would be blank";
    }

    // Everything below in this loop needs the atlas, whose absence has already been reported.
    if (!atlas) continue;
    // A set, so that skin 3 with the image "skin_3" has that sprite checked once, while a
    // different image name adds a second one.
    std::set<std::string> names = {"skin_" + std::to_string(id)};
    if (skin.contains("image")) {
      EXPECT_TRUE(skin["image"].is_string()) << what << ": image must be a sprite name";
      if (skin["image"].is_string()) names.insert(skin["image"].get<std::string>());
    }
    for (const std::string& name : names) {
      engine::SpritePtr sprite = atlas->Get(name);
      EXPECT_TRUE(sprite) << "sprite " << name << " not found in atlas " << kSkinAtlas;
      if (!sprite || !sprite->texture) continue;
      // A frame that shows nothing is as bad as a missing one in the store.
      const engine::Texture& tex = *sprite->texture;
      bool visible = false;
      // Scans the frame's own rectangle in the texture. Both loop conditions test visible, so the
      // scan ends at the first pixel that is not fully transparent.
      for (int y = static_cast<int>(sprite->rect.y); !visible && y < static_cast<int>(sprite->rect.y + sprite->rect.w); ++y) {
        for (int x = static_cast<int>(sprite->rect.x); !visible && x < static_cast<int>(sprite->rect.x + sprite->rect.z); ++x) {
          // Pixels are stored row by row in 4 bytes, with alpha last. In a texture 256 wide, the
          // pixel at x 2, y 1 has its alpha at (256 + 2) * 4 + 3 = 1035. The casts make the
          // product size_t, which avoids int overflow.
          const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(tex.width()) + static_cast<size_t>(x)) * 4 + 3;
          // An index past the pixel data counts as transparent and is never read.
          visible = i < tex.pixels().size() && tex.pixels()[i] > 0;
        }
      }
      EXPECT_TRUE(visible) << "sprite " << name << " of atlas " << kSkinAtlas << " is fully transparent";
    }
  }
  EXPECT_TRUE(errors.empty()) << "logged errors:\n" << LoggedErrors();
}

// Failures use continue, so every level in the table is looked at even when an earlier one is
// broken.
TEST_F(ConfigTables, EveryLevelHasItsTemplate) {
  Json levels;
  ASSERT_NO_FATAL_FAILURE(ReadTable(kLevelTable, levels));
  for (const Json& level : levels) {
    // The id alone gives the path: level 3 needs Pomelix/Prefabs/Levels/Level3.
    const std::string path = "Pomelix/Prefabs/Levels/Level" + std::to_string(level["id"].get<int>());
    SCOPED_TRACE(std::string(kLevelTable) + ": level " + std::to_string(level["id"].get<int>()));
    // Existence and parsing only: building a level needs the gameplay components, which the
    // per-file template checks cover (or skip, naming them) in every build.
    if (!engine::Resources::Exists<engine::ObjectTemplate>(path)) {
      ADD_FAILURE() << path << ".json not found";
      continue;
    }
    nlohmann::json j;
    std::string error;
    if (!ContentChecks::ReadJson(engine::Resources::Resolve(path, {".json"}), j, error)) {
      ADD_FAILURE() << error;
      continue;
    }
    // Valid JSON is not enough: a file with roots counts as a scene, and one with none of the
    // object keys as a plain table, and both fail here.
    EXPECT_EQ(ContentChecks::Classify(j), contenttest::JsonKind::Template) << path << ": not an object template";
  }
}
