/*
 * Creates mesh assets from glTF files or from ready data, and counts edits so that holders of a
 * copy can tell when it is stale.
 */
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include "engine/mesh/MeshGltf.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::LoadFile(const std::filesystem::path& file, const std::string& path, std::string& error) {
  MeshData data;
  if (!LoadMeshGltf(file.string(), data, error)) return nullptr;
  const std::string problems = data.Validate();
  if (!problems.empty()) {
    error = file.string() + ": invalid mesh: " + problems;
    return nullptr;
  }
  return FromData(std::move(data), path);
}

std::shared_ptr<Mesh> Mesh::FromData(MeshData data, std::string name) {
  auto mesh = std::make_shared<Mesh>();
  // Only a box with both centre and size at zero counts as unset; any other box from the caller is
  // kept.
  if (!data.positions.empty() && data.bounds.size == glm::vec3(0.0f) && data.bounds.center == glm::vec3(0.0f)) {
    data.RecalculateBounds();
  }
  mesh->data_ = std::move(data);
  mesh->name_ = std::move(name);
  return mesh;
}

// The bounds are not updated here, so edits that move vertices need RecalculateBounds on the data.
MeshData& Mesh::MutableData() {
  ++version_;
  return data_;
}

}  // namespace engine
