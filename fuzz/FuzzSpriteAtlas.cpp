// Fuzz target: sprite atlas frame tables. The texture comes from a scratch assets folder made
// once per process (a 64x32 image "UI", a 1x1 "Dot" and an unreadable "Bad").

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/SpriteAtlas.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    FuzzEnv::Init("sprite_atlas");
    FuzzEnv::WritePng("UI.png", 64, 32);
    FuzzEnv::WritePng("Atlases/Dot.png", 1, 1);
    FuzzEnv::WriteFile("Atlases/Bad.png", "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR");
    engine::Resources::SetRoot(FuzzEnv::Dir());
    return true;
  }();
  (void)ready;
  std::string error;
  auto atlas = engine::SpriteAtlas::Parse(std::string(FuzzEnv::Text(data, size)), "UI", error);
  if (!atlas) {
    FuzzEnv::Note(error);
    return 0;
  }
  FuzzEnv::Note(std::to_string(atlas->sprites().size()) + " sprites");
  // What image components do with a sprite.
  for (const auto& [name, sprite] : atlas->sprites()) {
    const glm::vec2 a = sprite->uvTopLeft();
    const glm::vec2 b = sprite->uvBottomRight();
    (void)(a + b + sprite->size() + sprite->pivot);
    (void)atlas->Get(name);
  }
  return 0;
}
