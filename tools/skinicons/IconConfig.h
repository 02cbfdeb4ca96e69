#pragma once
// [SECTION] IconConfig: the look of the skin icons, read from icons.json (see docs/content-tools.md).

#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace skinicons {

/// How one skin is turned in front of the camera (degrees).
struct SkinPose {
  float yaw = 0;    // turn of the fruit around its own up axis; positive turns its front to the right
  float pitch = 0;  // camera elevation above the fruit's equator
};

/// Everything that decides the pictures. Distances in world units, sizes in icon pixels.
struct IconConfig {
  std::string atlas = "Pomelix/SkinsUI";  // resource path (and texture) of the atlas written
  int iconSize = 256;            // square canvas each fruit is framed in
  int supersample = 4;           // frames are rendered this many times larger, then reduced
  int msaa = 4;                  // samples of the renderer's 3D framebuffer
  int fitMargin = 12;            // pixels kept clear around the largest fruit (and its shadow)
  int trimMargin = 4;            // transparent pixels kept around each trimmed icon
  float sizeExponent = 0.5f;     // 1: one scale for all fruits; 0: every fruit as large as the largest
  float fieldOfView = 20;        // vertical, degrees; narrow, so the fruit is barely distorted
  SkinPose pose{-30, 22};        // default turn and elevation
  glm::vec3 lightDirection{0.55f, -0.65f, 0.55f};  // travel direction in camera space (x right, y up, z away)
  engine::Color lightColor = engine::Color(1, 0.97f, 0.92f);
  float lightIntensity = 1;
  engine::Color ambientSky = engine::Color(0.9f, 0.92f, 1);
  engine::Color ambientGround = engine::Color(0.8f, 0.72f, 0.7f);
  float ambientIntensity = 0.6f;
  engine::Color rimColor = engine::Color(1, 0.97f, 0.92f);
  float rimPower = 3;
  float rimIntensity = 0.45f;
  float shadowOpacity = 0;       // contact shadow at the fruit's foot; 0 = none
  float shadowSize = 1.1f;       // shadow diameter / the fruit's larger horizontal side
  std::map<int, SkinPose> skins; // per-skin poses (the defaults filled in)

  /// The pose of skin id.
  SkinPose PoseOf(int id) const;
  /// Reads the file; false with error naming the file and the key when it is missing or wrong.
  static bool Load(const std::string& file, IconConfig& out, std::string& error);
  /// Parses the text of such a file; name is used in errors.
  static bool Parse(const std::string& text, const std::string& name, IconConfig& out, std::string& error);
};

}  // namespace skinicons
