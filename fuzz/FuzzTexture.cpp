// Fuzz target: PNG images through Texture::LoadFile (stb_image, compiled into engine_render),
// read from a file holding the input as the resource store does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Texture.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("texture");
  const auto file = FuzzEnv::WriteFile("input.png", FuzzEnv::Text(data, size));
  std::string error;
  auto texture = engine::Texture::LoadFile(file, "input", error);
  if (!texture) {
    FuzzEnv::Note(error);
    return 0;
  }
  FuzzEnv::Note(std::to_string(texture->width()) + "x" + std::to_string(texture->height()));
  return 0;
}
