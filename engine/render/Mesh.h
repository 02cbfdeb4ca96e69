#pragma once
// [SECTION] Mesh: a triangle mesh asset (MeshData) shared by filters, renderers, physics and the slicer.
//
// GL-free: the renderer keeps the GPU copy and refreshes it when version() changes.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/mesh/MeshData.h"

namespace engine {

/// A mesh asset. Loaded ones are shared through the resource store; edit through MutableData.
class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  static constexpr const char* kExtensions[] = {".gltf", ".glb"};
  /// Reads the first mesh of a glTF file; nullptr with error set when it is missing or invalid.
  static std::shared_ptr<Mesh> LoadFile(const std::filesystem::path& file, const std::string& path,
                                        std::string& error);
  /// A mesh owning data (bounds are recalculated when left empty on a non-empty mesh).
  static std::shared_ptr<Mesh> FromData(MeshData data, std::string name = "");

  /// The triangles, read-only.
  const MeshData& data() const { return data_; }
  /// Access for editing; bumps version() so the GPU copy refreshes. Call it again (or
  /// NotifyChanged) for every later batch of edits.
  MeshData& MutableData();
  /// Marks edits made through an earlier MutableData reference.
  void NotifyChanged() { ++version_; }
  /// Changes with every MutableData / NotifyChanged.
  uint64_t version() const { return version_; }
  /// The local box of the mesh (as last recalculated).
  const Bounds& bounds() const { return data_.bounds; }
  /// Resource path of a loaded mesh, or the name given in code.
  const std::string& name() const { return name_; }

 private:
  MeshData data_;
  std::string name_;
  uint64_t version_ = 1;
};

}  // namespace engine
