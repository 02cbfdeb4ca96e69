// Fuzz target: the mesh slicer, cutting fixed closed meshes (two fruit skins from assets/, a box,
// a sphere and a cylinder) by planes taken from the input, the pieces cut again as the game does.
// Planes come in four kinds: raw floats (NaN and infinities included), any plane near the mesh,
// planes through a vertex, and axis planes level with a vertex (through whole rings of them).
// Every piece a cut returns must be a valid mesh with the cap submesh added.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGltf.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "engine/render/MeshPrimitives.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

namespace {

constexpr int kMaxCuts = 3;  // a body is sliced a few times before it is gone

const std::vector<engine::MeshData>& Meshes() {
  static const std::vector<engine::MeshData> meshes = [] {
    std::vector<engine::MeshData> out;
    for (const char* skin : {"skin_1", "skin_4"}) {
      engine::MeshData mesh;
      std::string error;
      if (!engine::LoadMeshGltf(std::string(POMELIX_FUZZ_ASSETS "/Pomelix/3DModels/Meshes/") + skin + ".gltf", mesh,
                                error)) {
        std::fprintf(stderr, "fuzz harness: %s\n", error.c_str());
        std::abort();
      }
      out.push_back(std::move(mesh));
    }
    out.push_back(engine::MeshPrimitives::Box(glm::vec3(1, 2, 3)));
    out.push_back(engine::MeshPrimitives::Sphere(0.5f, 12, 8));
    out.push_back(engine::MeshPrimitives::Cylinder(0.5f, 1.0f, 10));
    return out;
  }();
  return meshes;
}

[[noreturn]] void BadPiece(const char* which, const std::string& problems) {
  std::fprintf(stderr, "fuzz_mesh_slicer: %s piece is not a valid mesh: %s\n", which, problems.c_str());
  std::abort();
}

float RawFloat(FuzzedDataProvider& in) {
  const uint32_t bits = in.ConsumeIntegral<uint32_t>();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

engine::SlicePlane ReadPlane(FuzzedDataProvider& in, const engine::MeshData& mesh) {
  static const glm::vec3 kDirections[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}, {0, -1, 0.001f}};
  engine::SlicePlane plane;
  const glm::vec3 lo = mesh.bounds.Min() - mesh.bounds.size, hi = mesh.bounds.Max() + mesh.bounds.size;
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      plane.point = {RawFloat(in), RawFloat(in), RawFloat(in)};
      plane.normal = {RawFloat(in), RawFloat(in), RawFloat(in)};
      break;
    case 1:
      for (int i = 0; i < 3; ++i) {
        plane.point[i] = in.ConsumeFloatingPointInRange(lo[i], hi[i]);
        plane.normal[i] = in.ConsumeFloatingPointInRange(-1.0f, 1.0f);
      }
      break;
    case 2:
      plane.point = mesh.positions[in.ConsumeIntegralInRange<size_t>(0, mesh.positions.size() - 1)];
      for (int i = 0; i < 3; ++i) plane.normal[i] = in.ConsumeFloatingPointInRange(-1.0f, 1.0f);
      break;
    default: {
      const glm::vec3 v = mesh.positions[in.ConsumeIntegralInRange<size_t>(0, mesh.positions.size() - 1)];
      plane.normal = kDirections[in.ConsumeIntegralInRange<size_t>(0, std::size(kDirections) - 1)];
      plane.point = v;
      break;
    }
  }
  return plane;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("mesh_slicer");
  static engine::MeshSlicerScratch scratch;  // reused across cuts, as the game keeps one
  FuzzedDataProvider in(data, size);
  const auto& meshes = Meshes();
  engine::MeshData current = meshes[in.ConsumeIntegralInRange<size_t>(0, meshes.size() - 1)];
  const int cuts = in.ConsumeIntegralInRange(1, kMaxCuts);
  for (int c = 0; c < cuts && !current.positions.empty(); ++c) {
    const engine::SlicePlane plane = ReadPlane(in, current);
    engine::SliceCap cap;
    cap.uvMin = {in.ConsumeFloatingPointInRange(-2.0f, 2.0f), in.ConsumeFloatingPointInRange(-2.0f, 2.0f)};
    cap.uvMax = {in.ConsumeFloatingPointInRange(-2.0f, 2.0f), in.ConsumeFloatingPointInRange(-2.0f, 2.0f)};
    engine::MeshData front, back;
    if (!engine::SliceMesh(current, plane, cap, front, back, &scratch)) {
      if (!front.positions.empty() || !back.positions.empty()) BadPiece("refused cut left a", "not empty");
      return 0;
    }
    for (const auto* piece : {&front, &back}) {
      const char* which = piece == &front ? "front" : "back";
      if (piece->submeshes.size() != current.submeshes.size() + 1) BadPiece(which, "no cap submesh");
      const std::string problems = piece->Validate();
      if (!problems.empty()) BadPiece(which, problems);
    }
    FuzzEnv::Note("cut " + std::to_string(c) + ": " + std::to_string(front.TriangleCount()) + " + " +
                  std::to_string(back.TriangleCount()) + " triangles, " +
                  std::to_string(scratch.LastStats().capLoops) + " cap loops, " +
                  std::to_string(scratch.LastStats().openChains) + " open chains, " +
                  std::to_string(scratch.LastStats().droppedHoles) + " dropped holes");
    current = in.ConsumeBool() ? std::move(front) : std::move(back);
  }
  return 0;
}
