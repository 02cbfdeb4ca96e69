// Fuzz target: material files (.mat): a built-in shader and its parameters. Textures come from
// a scratch assets folder (a readable "Tex" and an unreadable "Bad").

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    FuzzEnv::Init("material");
    FuzzEnv::WritePng("Tex.png", 4, 4);
    FuzzEnv::WriteFile("Bad.png", "not a png");
    engine::Resources::SetRoot(FuzzEnv::Dir());
    return true;
  }();
  (void)ready;
  std::string error;
  auto material = engine::Material::Parse(FuzzEnv::Text(data, size), "input.mat", error);
  if (!material) {
    FuzzEnv::Note(error);
    return 0;
  }
  // A renderer copies materials per object and reads their queue.
  auto copy = material->Clone();
  (void)copy->renderQueue();
  return 0;
}
