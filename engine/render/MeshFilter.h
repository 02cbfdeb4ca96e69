#pragma once
// [SECTION] MeshFilter: which mesh an object shows (and physics and the slicer read).

#include <memory>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/templates/Field.h"

namespace engine {

/// Holds the object's mesh. GL-free; MeshRenderer on the same object draws it.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;  // shared asset or a mesh made in code; nullptr draws nothing

  static constexpr auto Fields = std::tuple{Field("mesh", &MeshFilter::mesh)};
};

}  // namespace engine
