// Every material, mesh and atlas file under assets/ and every sound under Pomelix/Sounds loads
// the way the game loads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/content/ContentChecks.h"
#include "tests/content/ContentFixture.h"

namespace fs = std::filesystem;
using contenttest::ContentChecks;

namespace {

constexpr const char* kSounds = "Pomelix/Sounds";

// The size test comes first because the unsigned subtraction would wrap around when s is shorter
// than end.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Called while the parameterized tests are being registered, before a fixture exists, so it looks
// up the assets folder itself.
std::vector<std::string> AssetFiles() {
  const fs::path root = ContentChecks::FindAssets();
  std::vector<std::string> out = ContentChecks::Files(root, "", {".mat", ".gltf", ".glb", ".atlas"});
  // Everything in the sounds folder: a file the engine cannot play is a fault too.
  for (const std::string& f : ContentChecks::Files(root, kSounds, {""})) out.push_back(f);
  return out;
}

// The parameter is a file path relative to the assets folder, with its extension.
class AssetFile : public contenttest::ContentFixture, public ::testing::WithParamInterface<std::string> {};

}  // namespace

TEST_P(AssetFile, Loads) {
  const std::string& file = GetParam();
  const fs::path full = assets / file;
  const std::string path = ContentChecks::ResourcePath(file);
  std::string error;
  // The folder decides before the extension does, so a stray file of another type among the sounds
  // fails here and is not loaded as something else.
  if (file.rfind(std::string(kSounds) + "/", 0) == 0) {
    ASSERT_TRUE(EndsWith(file, ".wav") || EndsWith(file, ".ogg")) << file << ": not a WAV or Ogg Vorbis file";
    auto clip = engine::AudioClip::LoadFile(full, path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->frames(), 0u) << file << ": no samples";
  } else if (EndsWith(file, ".mat")) {
    EXPECT_TRUE(engine::Material::LoadFile(full, path, error)) << error;
  } else if (EndsWith(file, ".atlas")) {
    auto atlas = engine::SpriteAtlas::LoadFile(full, path, error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_TRUE(atlas->texture()) << file << ": no texture";
    // A frame's rect holds x, y, width and height in pixels. In a texture 256 wide, a frame 64
    // wide fits at x 192 (192 + 64 = 256) but not at 193.
    const auto w = static_cast<float>(atlas->texture()->width()), h = static_cast<float>(atlas->texture()->height());
    EXPECT_FALSE(atlas->sprites().empty()) << file << ": no frames";
    for (const auto& [name, sprite] : atlas->sprites()) {
      const glm::vec4 r = sprite->rect;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.z > 0 && r.w > 0 && r.x + r.z <= w && r.y + r.w <= h)
          << file << ": frame " << name << " lies outside its " << w << "x" << h << " texture";
    }
  } else {
    // Only .gltf and .glb files are left for this branch, given the extensions that AssetFiles
    // lists.
    auto mesh = engine::Mesh::LoadFile(full, path, error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->data().Validate(), "") << file;
    EXPECT_GT(mesh->data().TriangleCount(), 0u) << file << ": no triangles";
  }
  // Catches a loader that logs an error but still returns an object.
  EXPECT_TRUE(errors.empty()) << file << " logged errors:\n" << LoggedErrors();
}

// Test names must be unique and TestName turns all punctuation into underscores, so files named
// a-b.mat and a_b.mat in one folder would clash.
INSTANTIATE_TEST_SUITE_P(Assets, AssetFile, ::testing::ValuesIn(AssetFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return ContentChecks::TestName(p.param);
                         });
