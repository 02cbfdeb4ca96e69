#pragma once
// [SECTION] glTF 2.0 reading and writing of MeshData.

#include <string>
#include <string_view>

#include "engine/mesh/MeshData.h"

namespace engine {

/// Reads the first mesh of a .gltf (buffers embedded as data URIs) or .glb file into mesh; each
/// primitive becomes one submesh, node transforms are ignored, images are not read.
/// Returns false with error naming the file and the problem (mesh is then cleared); never throws.
bool LoadMeshGltf(const std::string& path, MeshData& mesh, std::string& error);

/// Same as LoadMeshGltf for file content already in memory (e.g. from an asset archive);
/// `name` stands for the file in error texts.
bool LoadMeshGltfFromMemory(std::string_view bytes, const std::string& name, MeshData& mesh, std::string& error);

/// Writes mesh as a self-contained .gltf (one embedded buffer, one primitive per submesh).
/// An empty submesh is kept as a marked primitive so material slots survive a round trip.
/// Returns false with error when the mesh is invalid or the file cannot be written.
bool SaveMeshGltf(const std::string& path, const MeshData& mesh, std::string& error);

}  // namespace engine
