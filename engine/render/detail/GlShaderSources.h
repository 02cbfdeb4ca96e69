#pragma once
// GLSL of the built-in shaders, written once for GLSL ES 3.00 and GLSL 3.30 (the window's
// preamble supplies the #version line).

#include <string>

namespace engine::detail {

struct GlShaderSource {
  std::string vertex;
  std::string fragment;
};

/// Sources of the built-in shader called name; false when there is none.
bool GetShaderSource(const std::string& name, GlShaderSource& out);

}  // namespace engine::detail
