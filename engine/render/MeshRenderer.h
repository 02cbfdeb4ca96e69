#pragma once
// [SECTION] MeshRenderer: draws the MeshFilter's mesh of its object with one material per submesh.

#include <memory>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"
#include "engine/render/Material.h"
#include "engine/templates/Field.h"

namespace engine {

class Mesh;

/// Submesh i is drawn with materials[i]; submeshes past the list (or with a null entry) are
/// skipped with one warning. The component's enabled flag hides it. Materials are shared:
/// setting a parameter on one changes every renderer using it.
class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;

  /// The first material (shared), or nullptr.
  Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
  /// Replaces the material list with one material.
  void SetMaterial(std::shared_ptr<Material> m) { materials = {std::move(m)}; }
  /// The mesh drawn (the MeshFilter's), or nullptr.
  Mesh* mesh() const;
  /// World-space box around the mesh as transformed now (rotation, scale, parents); a point at
  /// the object's position when there is no mesh. No GL involved.
  Bounds bounds() const;
  /// The mesh's own box in its local space.
  Bounds localBounds() const;

  void OnEnable() override;
  void OnDisable() override;

  static constexpr auto Fields = std::tuple{Field("materials", &MeshRenderer::materials)};

 private:
  friend class Renderer;
  bool warnedMissingMaterial_ = false;  // a submesh without material was reported once
};

/// World box of a local box under a transform matrix (exact for affine matrices).
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace engine
