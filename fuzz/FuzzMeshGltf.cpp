// Fuzz target: glTF meshes (.gltf JSON with data URIs, or .glb), read from memory as asset
// archives do (LoadMeshGltf reads the file and takes the same path). A mesh that loads must also save and load again with the same triangles: the content
// tools write meshes with the same code that reads them at start-up.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGltf.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

namespace {

[[noreturn]] void Mismatch(const std::string& what) {
  std::fprintf(stderr, "fuzz_mesh_gltf: accepted mesh does not round-trip: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("mesh_gltf");
  engine::MeshData mesh;
  std::string error;
  if (!engine::LoadMeshGltfFromMemory(FuzzEnv::Text(data, size), "input", mesh, error)) {
    FuzzEnv::Note(error);
    return 0;
  }
  FuzzEnv::Note(std::to_string(mesh.VertexCount()) + " vertices, " + std::to_string(mesh.TriangleCount()) +
                " triangles, " + std::to_string(mesh.submeshes.size()) + " submeshes");
  mesh.RecalculateNormals();
  const std::string saved = (FuzzEnv::Dir() / "saved.gltf").string();
  if (!engine::SaveMeshGltf(saved, mesh, error)) Mismatch("save failed: " + error);
  engine::MeshData again;
  if (!engine::LoadMeshGltf(saved, again, error)) Mismatch("reload failed: " + error);
  // The shape must survive, and the vertices with it: the save writes one attribute set that all
  // its primitives share, and the loader reads a shared set once.
  if (again.VertexCount() != mesh.VertexCount()) {
    Mismatch("vertex count " + std::to_string(mesh.VertexCount()) + " became " + std::to_string(again.VertexCount()));
  }
  if (again.submeshes.size() != mesh.submeshes.size()) Mismatch("submesh count changed");
  for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
    const auto& a = mesh.submeshes[s];
    const auto& b = again.submeshes[s];
    if (a.size() != b.size()) Mismatch("submesh " + std::to_string(s) + " index count changed");
    for (size_t i = 0; i < a.size(); ++i) {
      if (mesh.positions[a[i]] != again.positions[b[i]] || mesh.uvs[a[i]] != again.uvs[b[i]]) {
        Mismatch("submesh " + std::to_string(s) + " corner " + std::to_string(i) + " moved");
      }
    }
  }
  return 0;
}
