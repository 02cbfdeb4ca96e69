// [SECTION] Slicer benchmark
// One cut of a body into both capped pieces, ours (SliceMesh) against CGAL 5.5's
// Polygon_mesh_processing::clip with clip_volume(true), which keeps one side, so it runs twice
// (plane and opposite plane). Same bodies and planes for both. A summary table with the
// ratio is printed after the runs. Besides the procedural spheres, every shipped skin mesh
// (assets/Pomelix/3DModels/Meshes/skin_<id>.gltf) is cut.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/mesh/MeshGltf.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "tests/engine/mesh/TestMeshes.h"

#if POMELIX_BENCH_WITH_CGAL
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

using engine::MeshData;
using engine::SlicePlane;

// A test body. For procedural ones segments and rows tell RingY how the vertices are laid out; a
// segments value of 0 sends it to a search over the heights instead.
struct Body {
  std::string name;
  MeshData mesh;
  int segments;  // 0 for a skin mesh
  int rows;
};

// The name becomes the last part of the benchmark key. The normal need not have unit length.
struct PlaneCase {
  std::string name;
  SlicePlane plane;
};

// Built on the first call and kept for the whole run. The benchmarks hold pointers to the
// elements, so nothing may be added or removed once main has begun registering.
std::vector<Body>& Bodies() {
  static std::vector<Body> bodies = [] {
    std::vector<Body> out;
    // The number in each name is the triangle count, which fits 2 * segments * (rows - 1): 25 and
    // 11 give 500, 40 and 26 give 2000.
    auto add = [&](const std::string& name, glm::vec3 radii, int segments, int rows) {
      out.push_back({name, engine::test::MakeEllipsoid(radii, segments, rows, true), segments, rows});
    };
    add("sphere_500", glm::vec3(1.0f), 25, 11);
    add("sphere_2000", glm::vec3(1.0f), 40, 26);
    add("sphere_10000", glm::vec3(1.0f), 100, 51);
    add("sphere_50000", glm::vec3(1.0f), 250, 101);
    add("ellipsoid_2000", {0.8f, 1.2f, 1.0f}, 40, 26);
    // Ids are tried in order and the first missing file ends the search, so the numbering has to
    // be without gaps for all skins to be cut.
    for (int id = 1;; ++id) {
      const std::string file = std::string(POMELIX_ASSETS_DIR) + "/Pomelix/3DModels/Meshes/skin_" + std::to_string(id) + ".gltf";
      if (!std::filesystem::exists(file)) break;
      Body skin{"skin_" + std::to_string(id), {}, 0, 0};
      std::string error;
      // A file that exists but does not load is reported and left out; the search goes on with the
      // next id.
      if (!engine::LoadMeshGltf(file, skin.mesh, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        continue;
      }
      out.push_back(std::move(skin));
    }
    return out;
  }();
  return bodies;
}

// Height of a ring of vertices: the procedural body's middle row, or on a skin the height most
// vertices share (nearest the middle among those).
float RingY(const Body& body) {
  const MeshData& mesh = body.mesh;
  // Each row holds segments + 1 vertices, because the first one is repeated at the uv seam. For
  // sphere_2000 the index is 13 * 41 = 533.
  if (body.segments > 0) return mesh.positions[static_cast<size_t>(body.rows / 2) * static_cast<size_t>(body.segments + 1)].y;
  std::map<float, int> count;
  // Heights are grouped by exact float equality, and duplicates at seams count once per copy.
  for (const glm::vec3& p : mesh.positions) ++count[p.y];
  float best = mesh.bounds.center.y;
  int most = 0;
  for (const auto& [y, n] : count) {
    // Since most starts at 0, the first height always replaces the centre; an empty mesh returns
    // the centre itself. With the centre at 0 and counts of 8 at -0.4, 8 at 0.1 and 6 at 0.5, the
    // tie goes to 0.1. If the distances tie too, the lower height stays, as the map runs upwards.
    if (n > most || (n == most && std::abs(y - mesh.bounds.center.y) < std::abs(best - mesh.bounds.center.y))) {
      best = y;
      most = n;
    }
  }
  return best;
}

// Generic: tilted, off-centre, near no vertex. Near edge: a thin slice off the side. Through
// vertices: a whole ring of vertices lies on the plane.
std::vector<PlaneCase> PlanesFor(const Body& body) {
  const MeshData& mesh = body.mesh;
  const glm::vec3 half = mesh.bounds.Extents();
  const glm::vec3 edgeNormal = glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f));
  float support = 0.0f;
  // The reach is measured on the vertices, not the bounding box. For a unit sphere the box corner
  // lies about 1.27 along this normal, and 85% of that, 1.08, would miss the sphere; the vertices
  // give about 1, so the plane cuts near 0.85.
  for (const glm::vec3& p : mesh.positions) support = std::max(support, glm::dot(p - mesh.bounds.center, edgeNormal));
  const float ringY = RingY(body);
  // Offsets are fractions of the body's own size, so the cuts are comparable across bodies. The
  // result depends on the body alone, which lets main and PrintSummary each call this and get the
  // same names.
  return {
      {"generic", {mesh.bounds.center + half * glm::vec3(0.05f, 0.1f, -0.03f), {0.3f, 1.0f, 0.2f}}},
      {"near_edge", {mesh.bounds.center + edgeNormal * (0.85f * support), edgeNormal}},
      {"through_vertices", {{0.0f, ringY, 0.0f}, {0.0f, 1.0f, 0.0f}}},
  };
}

// Both lists of problems must be empty. This walks whole meshes, so it is kept out of the timed
// loops.
bool PiecesClosed(const MeshData& front, const MeshData& back) {
  return engine::test::ClosedManifoldProblems(front).empty() && engine::test::ClosedManifoldProblems(back).empty();
}

// The scratch lives across iterations while the pieces do not, so the time includes filling new
// pieces but not setting up the scratch each time.
void Ours(benchmark::State& state, const Body* body, SlicePlane plane) {
  engine::MeshSlicerScratch scratch;
  for (auto _ : state) {
    // Fresh pieces every cut, as the game keeps each piece: their allocation is part of the cost.
    MeshData front, back;
    const bool cut = engine::SliceMesh(body->mesh, plane, {}, front, back, &scratch);
    // Without these the compiler could treat the unused pieces as dead work and drop part of the
    // cut.
    benchmark::DoNotOptimize(cut);
    benchmark::DoNotOptimize(front.positions.data());
    benchmark::DoNotOptimize(back.positions.data());
    benchmark::ClobberMemory();
  }
  // The loop's pieces are gone by now, so one more untimed cut supplies the counters. LastStats
  // must be read after it and before any other use of the scratch.
  MeshData front, back;
  const bool cut = engine::SliceMesh(body->mesh, plane, {}, front, back, &scratch);
  state.counters["tris"] = static_cast<double>(body->mesh.TriangleCount());
  state.counters["capTris"] = scratch.LastStats().capTriangles;
  // A plane that misses the body counts as not closed.
  state.counters["closed"] = cut && PiecesClosed(front, back) ? 1 : 0;
}

// Differs from Ours in keeping the two pieces across iterations, so their storage can be used
// again. The gap between the two times shows what fresh pieces cost.
void OursReusedPieces(benchmark::State& state, const Body* body, SlicePlane plane) {
  engine::MeshSlicerScratch scratch;
  MeshData front, back;
  for (auto _ : state) {
    const bool cut = engine::SliceMesh(body->mesh, plane, {}, front, back, &scratch);
    benchmark::DoNotOptimize(cut);
    benchmark::ClobberMemory();
  }
}

// The floor any slicer pays: every triangle's three corners tested against the plane.
void ClassifyOnly(benchmark::State& state, const Body* body, SlicePlane plane) {
  // Normalised once, outside the timed loop.
  const glm::vec3 n = glm::normalize(plane.normal);
  const MeshData& mesh = body->mesh;
  for (auto _ : state) {
    size_t crossing = 0;
    for (const auto& tris : mesh.submeshes) {
      // Comparing i + 2 with the size skips an incomplete last triple and stays correct for an
      // empty list, where size() - 2 would wrap around.
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const float d0 = glm::dot(mesh.positions[tris[i]] - plane.point, n);
        const float d1 = glm::dot(mesh.positions[tris[i + 1]] - plane.point, n);
        const float d2 = glm::dot(mesh.positions[tris[i + 2]] - plane.point, n);
        // Counts triangles with corners strictly on both sides: distances -0.1, 0.2, 0.5 cross,
        // while 0, 0.2, 0.5 only touch and do not. The sum also gives the loop a result to keep.
        crossing += (std::min({d0, d1, d2}) < 0.0f && std::max({d0, d1, d2}) > 0.0f) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(crossing);
  }
}

#if POMELIX_BENCH_WITH_CGAL
namespace PMP = CGAL::Polygon_mesh_processing;

// CGAL wants one vertex per position: weld the uv seams and poles.
template <class Kernel>
CGAL::Surface_mesh<typename Kernel::Point_3> ToSurfaceMesh(const MeshData& mesh) {
  using SurfaceMesh = CGAL::Surface_mesh<typename Kernel::Point_3>;
  SurfaceMesh out;
  std::map<std::tuple<float, float, float>, typename SurfaceMesh::Vertex_index> welded;
  // Maps each index of the source mesh to its welded vertex, so the triangle lists can be used
  // unchanged.
  std::vector<typename SurfaceMesh::Vertex_index> vertex(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    // Welding has no tolerance: just vertices with equal coordinates merge. The first one at a
    // position adds the point, and later ones take its index.
    auto [it, inserted] = welded.try_emplace({p.x + 0.0f, p.y + 0.0f, p.z + 0.0f});
    if (inserted) it->second = out.add_vertex(typename Kernel::Point_3(p.x, p.y, p.z));
    vertex[i] = it->second;
  }
  for (const auto& tris : mesh.submeshes) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const auto a = vertex[tris[i]], b = vertex[tris[i + 1]], c = vertex[tris[i + 2]];
      // Welding can collapse a triangle's corners into one vertex, as at a pole. Such a triangle
      // has no area and is not a valid face, so it is dropped.
      if (a != b && b != c && a != c) out.add_face(a, b, c);
    }
  }
  return out;
}

// One body for both kernels, so the exact and inexact runs differ in arithmetic alone. Conversion
// to the CGAL mesh happens before timing starts.
template <class Kernel>
void Cgal(benchmark::State& state, const Body* body, SlicePlane plane) {
  using SurfaceMesh = CGAL::Surface_mesh<typename Kernel::Point_3>;
  const SurfaceMesh source = ToSurfaceMesh<Kernel>(body->mesh);
  const typename Kernel::Plane_3 back(typename Kernel::Point_3(plane.point.x, plane.point.y, plane.point.z),
                                      typename Kernel::Vector_3(plane.normal.x, plane.normal.y, plane.normal.z));
  const typename Kernel::Plane_3 front = back.opposite();  // clip keeps the negative side
  // Declared outside the loop so that the pieces of the last iteration can be checked after it.
  SurfaceMesh frontPiece, backPiece;
  // Gathers the results of all iterations: a single failed clip makes the closed counter 0.
  bool ok = true;
  for (auto _ : state) {
    // clip works in place: the copies are not timed.
    state.PauseTiming();
    frontPiece = source;
    backPiece = source;
    state.ResumeTiming();
    try {
      ok &= PMP::clip(frontPiece, front, CGAL::parameters::clip_volume(true));
      ok &= PMP::clip(backPiece, back, CGAL::parameters::clip_volume(true));
    } catch (const std::exception& e) {
      // Shells that touch (a stem on the body) make its cap triangulation give up.
      state.SkipWithError((std::string("CGAL threw: ") + e.what()).c_str());
      // The loop has to be left after SkipWithError. The reporter then sees the run as failed and
      // the table shows "threw".
      break;
    }
    benchmark::ClobberMemory();
  }
  // Faces of the welded mesh, so the number can be lower than the tris counter of Ours.
  state.counters["tris"] = static_cast<double>(source.number_of_faces());
  state.counters["closed"] = ok && CGAL::is_closed(frontPiece) && CGAL::is_closed(backPiece) ? 1 : 0;
}

using InexactKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
#endif

// Console output as usual, plus the times kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      // An errored run has no usable time. Its name is remembered so that the table can tell a
      // failure from a benchmark that was not run.
      if (run.error_occurred) {
        failed_.insert(run.run_name.function_name);
        continue;
      }
      // With three repetitions, each single run overwrites the stored time, then the median
      // replaces it and medianSeen_ keeps later single runs from overwriting that. Mean and other
      // aggregates are passed over.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration && medianSeen_.count(name)) continue;
      if (median) medianSeen_.insert(name);
      // The adjusted time is in the run's own unit; dividing by the multiplier gives seconds. So
      // 0.25 ms becomes 0.25 / 1e3 * 1e6 = 250 microseconds.
      microseconds_[name] = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.counters.count("closed")) closed_[name] = run.counters.at("closed").value;
    }
  }

  // Call it after the benchmarks have run. It rebuilds the keys from the same bodies and planes
  // that main registered, so the prefixes here must match the names there.
  void PrintSummary() const {
    std::printf("\nOne cut into both capped pieces, microseconds (CGAL: two clips, copies not timed)\n");
    std::printf("%-15s %-17s %9s %9s %9s %11s %11s %9s  %s\n", "body", "plane", "classify", "ours", "ours-reuse",
                "CGAL", "CGAL-exact", "CGAL/ours", "closed ours/CGAL");
    for (const Body& body : Bodies()) {
      for (const PlaneCase& plane : PlanesFor(body)) {
        const std::string key = body.name + "/" + plane.name;
        const double ours = Find(microseconds_, "ours/" + key);
        // A row needs our time as the base of the ratio, so cuts left out by a benchmark filter
        // print nothing.
        if (ours < 0.0) continue;
        const double cgal = Find(microseconds_, "cgal/" + key);
        // A recorded failure takes precedence over a stored time. The ratio uses the inexact
        // kernel: 4200 against 35 prints "120x", and a missing CGAL time prints "-".
        std::printf("%-15s %-17s %9s %9s %9s %11s %11s %9s  %s/%s\n", body.name.c_str(), plane.name.c_str(),
                    Text(Find(microseconds_, "classify_only/" + key), 2).c_str(), Text(ours, 2).c_str(),
                    Text(Find(microseconds_, "ours_reused_pieces/" + key), 2).c_str(),
                    failed_.count("cgal/" + key) ? "threw" : Text(cgal, 0).c_str(),
                    failed_.count("cgal_exact/" + key) ? "threw" : Text(Find(microseconds_, "cgal_exact/" + key), 0).c_str(),
                    Text(cgal >= 0.0 ? cgal / ours : -1.0, 0, "x").c_str(), Text(Find(closed_, "ours/" + key), 0).c_str(),
                    Text(Find(closed_, "cgal/" + key), 0).c_str());
      }
    }
  }

 private:
  static std::string Text(double value, int decimals, const char* suffix = "") {
    if (value < 0.0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, suffix);
    return text;
  }
  // Returns -1 for a missing key, which cannot clash with a time or a 0/1 closed flag. Text turns
  // it into "-".
  static double Find(const std::map<std::string, double>& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? -1.0 : it->second;
  }
  // Both maps are keyed by the full benchmark name, such as "ours/sphere_500/generic".
  std::map<std::string, double> microseconds_;
  std::map<std::string, double> closed_;
  std::set<std::string> medianSeen_;
  std::set<std::string> failed_;  // runs that stopped with an error
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);
  for (const Body& body : Bodies()) {
    for (const PlaneCase& plane : PlanesFor(body)) {
      const std::string key = body.name + "/" + plane.name;
      // The body goes by pointer, as Bodies() keeps it alive, but the plane goes by value: the
      // list from PlanesFor is gone before the benchmarks run.
      benchmark::RegisterBenchmark(("classify_only/" + key).c_str(), ClassifyOnly, &body, plane.plane)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("ours/" + key).c_str(), Ours, &body, plane.plane)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("ours_reused_pieces/" + key).c_str(), OursReusedPieces, &body, plane.plane)
          ->Unit(benchmark::kMicrosecond);
#if POMELIX_BENCH_WITH_CGAL
      benchmark::RegisterBenchmark(("cgal/" + key).c_str(), Cgal<InexactKernel>, &body, plane.plane)
          ->Unit(benchmark::kMicrosecond);
      // The exact-constructions kernel is far slower; measured on the 2 000-triangle bodies only.
      if (body.mesh.TriangleCount() == 2000) {
        benchmark::RegisterBenchmark(("cgal_exact/" + key).c_str(), Cgal<ExactKernel>, &body, plane.plane)
            ->Unit(benchmark::kMicrosecond);
      }
#endif
    }
  }
  // Takes the flags it knows out of argv, so whatever remains is an unknown argument and ends the
  // program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Passed in place of the default console reporter, so the times for the table are collected
  // while the usual output appears.
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
