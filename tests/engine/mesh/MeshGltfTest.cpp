/*
 * Writes meshes and hand-made glTF bytes to a temporary directory, loads them back and compares
 * the result with the source mesh or with values worked out by hand. Small builders put together
 * GLB files with packed attributes or shared accessors, forms that the saver's own output would
 * not exercise. The failure tests start from good data, damage it, and expect an error that begins
 * with the source name and, where checked, a mesh left empty. Files are written before they are
 * loaded, and the fixture removes them after the test.
 */
#include "engine/mesh/MeshGltf.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "tests/engine/mesh/TestMeshes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class MeshGltfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name is part of the directory, so tests of this fixture running side by side do not
    // overwrite each other's files.
    dir_ = fs::temp_directory_path() /
           ("pomelix_mesh_gltf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = PathOf(name);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is handed to a loader. Binary mode keeps newline bytes from being translated on
    // some platforms.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, which then fails in the JSON parser of
    // the caller.
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  fs::path dir_;
};

// A small mesh with every attribute, two filled submeshes and an empty one between them.
MeshData SampleMesh() {
  MeshData mesh = test::MakeEllipsoid({1.0f, 0.7f, 0.5f}, 12, 8, true);
  std::vector<uint32_t> all = mesh.submeshes[0];
  // The cut at 60 is a multiple of 3, so no triangle is split: the first submesh holds 20
  // triangles and the last one the rest.
  mesh.submeshes = {std::vector<uint32_t>(all.begin(), all.begin() + 60), {},
                    std::vector<uint32_t>(all.begin() + 60, all.end())};
  return mesh;
}

TEST_F(MeshGltfFiles, RoundTripKeepsEveryValue) {
  struct Case {
    const char* reason;
    MeshData mesh;
  };
  MeshData noColors = test::MakeTorus(1.0f, 0.3f, 12, 8);
  // The last row has 301 * 241 = 72541 vertices, more than a 16-bit index can address.
  const Case cases[] = {
      {"all attributes, an empty submesh in the middle", SampleMesh()},
      {"no colors stays without colors", noColors},
      {"more than 65535 vertices needs 32-bit indices", test::MakeEllipsoid(glm::vec3(1.0f), 300, 240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string path = PathOf("round.gltf");
    std::string error;
    ASSERT_TRUE(SaveMeshGltf(path, c.mesh, error)) << error;
    MeshData loaded;
    ASSERT_TRUE(LoadMeshGltf(path, loaded, error)) << error;
    // Compared exactly and without a tolerance, so a writer that rounded floats on the way to the
    // file would fail here.
    EXPECT_EQ(loaded.positions, c.mesh.positions);
    EXPECT_EQ(loaded.normals, c.mesh.normals);
    EXPECT_EQ(loaded.uvs, c.mesh.uvs);
    EXPECT_EQ(loaded.colors, c.mesh.colors);
    // The empty submesh must come back too, otherwise the third one would move to slot 1.
    EXPECT_EQ(loaded.submeshes, c.mesh.submeshes);
    EXPECT_EQ(loaded.bounds.Min(), c.mesh.bounds.Min());
    EXPECT_EQ(loaded.bounds.Max(), c.mesh.bounds.Max());
  }
}

TEST_F(MeshGltfFiles, SavedFileIsSelfContained) {
  const std::string path = PathOf("self.gltf");
  std::string error;
  ASSERT_TRUE(SaveMeshGltf(path, SampleMesh(), error)) << error;
  const nlohmann::json doc = nlohmann::json::parse(Read(path));
  ASSERT_EQ(doc["buffers"].size(), 1u);
  // rfind with position 0 is a test for the beginning of the string. A data URI holds the buffer
  // inside the JSON, so no second file has to travel along.
  EXPECT_EQ(doc["buffers"][0]["uri"].get<std::string>().rfind("data:", 0), 0u);
  // The empty submesh is written as a primitive of its own, which makes three.
  EXPECT_EQ(doc["meshes"][0]["primitives"].size(), 3u);
  EXPECT_EQ(doc["asset"]["version"], "2.0");
}

TEST_F(MeshGltfFiles, SaveRejectsInvalidMeshAndUnwritablePath) {
  std::string error;
  MeshData broken = SampleMesh();
  // Far beyond the 13 * 9 = 117 vertices of the sample, so the save has to fail on the mesh
  // itself, not on the path.
  broken.submeshes[0][0] = 99999;
  EXPECT_FALSE(SaveMeshGltf(PathOf("broken.gltf"), broken, error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  // The parent directories do not exist, and saving is expected to report that instead of creating
  // them.
  EXPECT_FALSE(SaveMeshGltf(PathOf("no/such/dir/x.gltf"), SampleMesh(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(SaveMeshGltf(PathOf("empty.gltf"), MeshData{}, error));
}

// GLB container around a JSON text and a binary chunk.
std::string MakeGlb(std::string json, std::string bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin += '\0';
  // Both chunks were padded to a multiple of 4 above, as the container requires: spaces keep the
  // JSON valid, zero bytes follow the binary data. The lengths written below therefore include the
  // padding.
  std::string out;
  // Copies the integer as it lies in memory, so the little-endian order that GLB requires comes
  // from a little-endian host.
  auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  out += "glTF";
  u32(2);
  // The total counts the 12-byte file header, 8 bytes of chunk header per chunk and the padded
  // contents. For 124 binary bytes the second chunk adds 132; without binary data that chunk is
  // left out entirely.
  u32(static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
  u32(static_cast<uint32_t>(json.size()));
  u32(0x4E4F534Au);
  out += json;
  if (!bin.empty()) {
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942u);
    out += bin;
  }
  return out;
}

// Callers name T explicitly, as it decides the bytes per value: twelve numbers take 48 bytes as
// float but 12 as uint8_t. Nothing is padded, so offsets are plain running sums.
template <class T>
void Append(std::string& bin, std::initializer_list<T> values) {
  for (T v : values) bin.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A tetrahedron with byte indices, 16-bit normalised uvs and 8-bit rgb colors, no normals; and
// a second, unindexed primitive with float attributes only.
std::string SampleGlb() {
  // The parts add up to 48 + 16 + 12 + 12 + 36 = 124, the byteLength in the JSON. Changing an
  // array means changing its view, the offsets after it, the accessor count and that total.
  std::string bin;
  Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});       // 0: positions, 48 bytes
  Append<uint16_t>(bin, {0, 0, 65535, 0, 0, 65535, 32768, 32768});  // 48: uvs, 16 bytes
  Append<uint8_t>(bin, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});  // 64: colors, 12 bytes
  Append<uint8_t>(bin, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});      // 76: indices, 12 bytes
  Append<float>(bin, {0, 0, 5, 1, 0, 5, 0, 1, 5});                // 88: positions, 36 bytes
  // Accessor n reads view n here. The second primitive has no indices entry, so the loader has to
  // number its vertices itself.
  const std::string json = R"({
    "asset": {"version": "2.0"},
    "buffers": [{"byteLength": 124}],
    "bufferViews": [
      {"buffer": 0, "byteOffset": 0, "byteLength": 48},
      {"buffer": 0, "byteOffset": 48, "byteLength": 16},
      {"buffer": 0, "byteOffset": 64, "byteLength": 12},
      {"buffer": 0, "byteOffset": 76, "byteLength": 12},
      {"buffer": 0, "byteOffset": 88, "byteLength": 36}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
      {"bufferView": 1, "componentType": 5123, "normalized": true, "count": 4, "type": "VEC2"},
      {"bufferView": 2, "componentType": 5121, "normalized": true, "count": 4, "type": "VEC3"},
      {"bufferView": 3, "componentType": 5121, "count": 12, "type": "SCALAR"},
      {"bufferView": 4, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "meshes": [{"primitives": [
      {"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "COLOR_0": 2}, "indices": 3},
      {"attributes": {"POSITION": 4}}]}]
  })";
  return MakeGlb(json, bin);
}

TEST_F(MeshGltfFiles, LoadsGlbWithPackedAttributes) {
  const std::string path = Write("tetra.glb", SampleGlb());
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(LoadMeshGltf(path, mesh, error)) << error;
  // Four vertices of the tetrahedron and three of the second primitive, whose attributes differ,
  // so nothing is shared.
  ASSERT_EQ(mesh.VertexCount(), 7u);
  ASSERT_EQ(mesh.submeshes.size(), 2u);
  EXPECT_EQ(mesh.submeshes[0], (std::vector<uint32_t>{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}));
  // The generated indices 0, 1, 2 are shifted by the four vertices already loaded.
  EXPECT_EQ(mesh.submeshes[1], (std::vector<uint32_t>{4, 5, 6}));
  EXPECT_EQ(mesh.uvs[1], glm::vec2(1.0f, 0.0f));
  // Normalised 16-bit values are divided by 65535, not 65536, so 32768 lands slightly above one
  // half and 65535 reaches exactly 1.
  EXPECT_NEAR(mesh.uvs[3].x, 32768.0f / 65535.0f, 1e-7f);
  EXPECT_EQ(mesh.colors[0], glm::vec4(1, 0, 0, 1));   // rgb gets alpha 1
  EXPECT_EQ(mesh.colors[4], glm::vec4(1.0f));         // primitive without colors gets white
  EXPECT_EQ(mesh.uvs[5], glm::vec2(0.0f));            // and no uvs gets zeros
  // Missing normals are computed: the tetrahedron's corner at the origin points away from it.
  EXPECT_NEAR(glm::length(mesh.normals[0]), 1.0f, 1e-6f);
  EXPECT_LT(glm::dot(mesh.normals[0], glm::vec3(1, 1, 1)), 0.0f);
  // The edges from the first corner are (1, 0, 0) and (0, 1, 0), and their cross product points
  // along +z.
  EXPECT_EQ(mesh.normals[4], glm::vec3(0, 0, 1));
  // The 5 comes from the second primitive, so the bounds must cover both.
  EXPECT_EQ(mesh.bounds.Max(), glm::vec3(1, 1, 5));
  EXPECT_EQ(mesh.Validate(), "");
}

// A tetrahedron split into two primitives on one position accessor, no normals; the second
// primitive's attributes are given, so a row can name the same set or a different one.
std::string SplitTetraGlb(const std::string& secondAttributes) {
  std::string bin;
  Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});  // 0: positions, 48 bytes
  Append<uint8_t>(bin, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});  // 48: indices, two primitives of 6
  Append<uint8_t>(bin, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});  // 60: colors, 12 bytes
  // One view of 12 bytes holds both index lists; accessors 1 and 2 start at bytes 0 and 6 in it.
  // Accessor 3, the colors, is present either way but is read only if secondAttributes names it.
  const std::string json = R"({
    "asset": {"version": "2.0"},
    "buffers": [{"byteLength": 72}],
    "bufferViews": [
      {"buffer": 0, "byteOffset": 0, "byteLength": 48},
      {"buffer": 0, "byteOffset": 48, "byteLength": 12},
      {"buffer": 0, "byteOffset": 60, "byteLength": 12}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
      {"bufferView": 1, "byteOffset": 0, "componentType": 5121, "count": 6, "type": "SCALAR"},
      {"bufferView": 1, "byteOffset": 6, "componentType": 5121, "count": 6, "type": "SCALAR"},
      {"bufferView": 2, "componentType": 5121, "normalized": true, "count": 4, "type": "VEC3"}],
    "meshes": [{"primitives": [
      {"attributes": {"POSITION": 0}, "indices": 1},
      {"attributes": )" + secondAttributes + R"(, "indices": 2}]}]
  })";
  return MakeGlb(json, bin);
}

TEST_F(MeshGltfFiles, PrimitivesOnOneAttributeSetShareTheirVertices) {
  struct Case {
    const char* reason;
    const char* secondAttributes;
    size_t vertices;
    // 0 when the vertices are shared, 4 when the second primitive gets its own copy behind the
    // first four.
    uint32_t secondBase;  // first vertex the second primitive indexes
  };
  const Case cases[] = {
      {"same accessors: read once, both submeshes index them", R"({"POSITION": 0})", 4, 0},
      {"same positions but a color set: its own vertices, as the attributes differ",
       R"({"POSITION": 0, "COLOR_0": 3})", 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    MeshData mesh;
    std::string error;
    ASSERT_TRUE(LoadMeshGltf(Write("split.glb", SplitTetraGlb(c.secondAttributes)), mesh, error)) << error;
    ASSERT_EQ(mesh.VertexCount(), c.vertices);
    ASSERT_EQ(mesh.submeshes.size(), 2u);
    EXPECT_EQ(mesh.submeshes[0], (std::vector<uint32_t>{0, 2, 1, 0, 1, 3}));
    const uint32_t b = c.secondBase;
    // The file stores 0, 3, 2, 1, 2, 3 for this primitive. With a base of 4 that becomes 4, 7, 6,
    // 5, 6, 7.
    EXPECT_EQ(mesh.submeshes[1], (std::vector<uint32_t>{b + 0, b + 3, b + 2, b + 1, b + 2, b + 3}));

    // Saving must not undo the sharing: writing the vertices once per submesh would turn 4 into 8
    // on the next load, and 8 into 16.
    const std::string saved = PathOf("split.gltf");
    ASSERT_TRUE(SaveMeshGltf(saved, mesh, error)) << error;
    MeshData again;
    ASSERT_TRUE(LoadMeshGltf(saved, again, error)) << error;
    EXPECT_EQ(again.VertexCount(), mesh.VertexCount());
    EXPECT_EQ(again.submeshes, mesh.submeshes);
    EXPECT_EQ(again.positions, mesh.positions);
  }
  // Shared vertices get their computed normals from the triangles of both primitives, as if the
  // tetrahedron were one primitive: each corner points away from the opposite face.
  MeshData mesh, whole;
  std::string error;
  ASSERT_TRUE(LoadMeshGltf(Write("split.glb", SplitTetraGlb(R"({"POSITION": 0})")), mesh, error)) << error;
  ASSERT_EQ(mesh.VertexCount(), 4u);
  whole = mesh;
  // Joins both index lists into one submesh over the same four vertices, which gives the reference
  // normals for the comparison.
  whole.submeshes = {mesh.submeshes[0]};
  whole.submeshes[0].insert(whole.submeshes[0].end(), mesh.submeshes[1].begin(), mesh.submeshes[1].end());
  whole.RecalculateNormals();
  for (size_t v = 0; v < 4; ++v) {
    SCOPED_TRACE("vertex " + std::to_string(v));
    // Vertex 0 lies in two triangles of the first primitive and one of the second, so normals
    // computed for one primitive alone would point elsewhere.
    EXPECT_NEAR(glm::distance(mesh.normals[v], whole.normals[v]), 0.0f, 1e-6f);
  }
  EXPECT_LT(glm::dot(mesh.normals[0], glm::vec3(1, 1, 1)), 0.0f);
}

// The fruit skins are written with two primitives (skin, parts) on one attribute set.
TEST_F(MeshGltfFiles, ShippedSkinLoadsWithTheVerticesOfItsFileAndKeepsThemOnSave) {
  const std::string path = std::string(POMELIX_ASSETS_DIR) + "/Pomelix/3DModels/Meshes/skin_4.gltf";
  const nlohmann::json doc = nlohmann::json::parse(Read(path));
  const nlohmann::json& primitives = doc["meshes"][0]["primitives"];
  // These two checks guard the premise: with one primitive, or with differing attributes, the
  // vertex counts below would say nothing about sharing.
  ASSERT_EQ(primitives.size(), 2u);
  ASSERT_EQ(primitives[0]["attributes"], primitives[1]["attributes"]);
  // Taken straight from the JSON, so the expected count does not depend on the loader under test.
  // Reading the set once per primitive would give twice as many vertices.
  const size_t inFile = doc["accessors"][primitives[0]["attributes"]["POSITION"].get<size_t>()]["count"];

  MeshData mesh;
  std::string error;
  ASSERT_TRUE(LoadMeshGltf(path, mesh, error)) << error;
  EXPECT_EQ(mesh.VertexCount(), inFile);
  const std::string saved = PathOf("skin.gltf");
  ASSERT_TRUE(SaveMeshGltf(saved, mesh, error)) << error;
  MeshData again;
  ASSERT_TRUE(LoadMeshGltf(saved, again, error)) << error;
  EXPECT_EQ(again.VertexCount(), inFile);
  EXPECT_EQ(again.submeshes, mesh.submeshes);
}

TEST_F(MeshGltfFiles, MemoryLoadMatchesFileLoadAndNamesTheSource) {
  const std::string glb = SampleGlb();
  MeshData fromFile, fromMemory;
  std::string error;
  ASSERT_TRUE(LoadMeshGltf(Write("tetra.glb", glb), fromFile, error)) << error;
  ASSERT_TRUE(LoadMeshGltfFromMemory(glb, "Pomelix/3DModels/tetra", fromMemory, error)) << error;
  EXPECT_EQ(fromMemory.positions, fromFile.positions);
  EXPECT_EQ(fromMemory.normals, fromFile.normals);
  EXPECT_EQ(fromMemory.submeshes, fromFile.submeshes);
  // 30 bytes hold the 12-byte header, the 8-byte chunk header and only 10 bytes of JSON, far less
  // than the chunk length announces.
  EXPECT_FALSE(LoadMeshGltfFromMemory(glb.substr(0, 30), "Pomelix/3DModels/tetra", fromMemory, error));
  // Memory has no path, so the name passed by the caller has to stand at the front of the message.
  EXPECT_EQ(error.rfind("Pomelix/3DModels/tetra: ", 0), 0u) << error;
}

TEST_F(MeshGltfFiles, MalformedJsonFieldsGiveErrorsNamingFileAndProblem) {
  std::string error;
  // A box in spite of its name: 24 vertices and 36 indices, which is why a count of 35 below
  // breaks the multiple of 3.
  MeshData tetra = test::MakeBox(glm::vec3(0.0f), glm::vec3(1.0f));
  ASSERT_TRUE(SaveMeshGltf(PathOf("good.gltf"), tetra, error)) << error;
  const nlohmann::json good = nlohmann::json::parse(Read(PathOf("good.gltf")));
  // Accessors as written: 0 POSITION, 1 NORMAL, 2 TEXCOORD_0, 3 COLOR_0, 4 indices; views alike.
  struct Case {
    const char* reason;
    // Receives a private copy of the good document, so the damage of one row does not reach the
    // next.
    void (*spoil)(nlohmann::json&);
    const char* expected;
  };
  const Case cases[] = {
      {"accessor longer than its view", [](nlohmann::json& d) { d["accessors"][0]["count"] = 1000; },
       "overruns bufferView"},
      {"view longer than the buffer", [](nlohmann::json& d) { d["bufferViews"][0]["byteLength"] = 1 << 20; },
       "overruns buffer"},
      {"signed indices", [](nlohmann::json& d) { d["accessors"][4]["componentType"] = 5122; }, "indices must be"},
      {"indices read from float data", [](nlohmann::json& d) {
         d["accessors"][4]["bufferView"] = 1;  // normals: -1.0f has huge bits
         d["accessors"][4]["componentType"] = 5125;
         // Three indices fit in the view and form a whole triangle, so only the range check can
         // reject this row.
         d["accessors"][4]["count"] = 3;
       }, "out of range"},
      {"no POSITION", [](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
       "no POSITION"},
      {"POSITION as VEC2", [](nlohmann::json& d) { d["accessors"][0]["type"] = "VEC2"; }, "POSITION must be"},
      {"NORMAL count differs", [](nlohmann::json& d) { d["accessors"][1]["count"] = 3; }, "NORMAL: 3 elements"},
      {"attribute names a missing accessor",
       [](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 42; }, "42"},
      {"line primitive", [](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }, "mode 1"},
      {"index count not a multiple of 3", [](nlohmann::json& d) { d["accessors"][4]["count"] = 35; },
       "not a multiple of 3"},
      {"stride shorter than an element", [](nlohmann::json& d) { d["bufferViews"][0]["byteStride"] = 4; },
       "byteStride"},
      {"sparse accessor", [](nlohmann::json& d) {
         d["accessors"][0]["sparse"] = {{"count", 1},
                                        {"indices", {{"bufferView", 4}, {"componentType", 5123}}},
                                        {"values", {{"bufferView", 0}}}};
       }, "sparse"},
      {"external buffer file", [](nlohmann::json& d) { d["buffers"][0]["uri"] = "mesh.bin"; }, "mesh.bin"},
      {"corrupt base64", [](nlohmann::json& d) { d["buffers"][0]["uri"] = "data:application/octet-stream;base64,@@"; },
       "decode"},
      {"no meshes", [](nlohmann::json& d) { d["meshes"] = nlohmann::json::array(); }, "no mesh"},
      {"mesh without primitives", [](nlohmann::json& d) { d["meshes"][0]["primitives"] = nlohmann::json::array(); },
       "primitives"},
      {"accessors of the wrong JSON type", [](nlohmann::json& d) { d["accessors"] = "nope"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    nlohmann::json doc = good;
    c.spoil(doc);
    const std::string path = Write("bad.gltf", doc.dump(1));
    // Starts out filled on purpose: the final check for zero vertices then proves that a failed
    // load empties the target instead of leaving old data in it.
    MeshData mesh = tetra;
    EXPECT_FALSE(LoadMeshGltf(path, mesh, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    // An empty expected text matches any message, so the last row checks only the failure, the
    // path prefix and the emptied mesh.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(mesh.VertexCount(), 0u);
  }
}

TEST_F(MeshGltfFiles, BrokenFilesGiveErrorsNotCrashes) {
  const std::string glb = SampleGlb();
  std::string glbBadChunk = glb;
  // The length of the JSON chunk occupies bytes 12 to 15 with the lowest byte first. Setting byte
  // 15 to 0x7f makes it at least 0x7f000000, about 2.1 billion.
  glbBadChunk[15] = '\x7f';  // JSON chunk length far past the end
  struct Case {
    const char* reason;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"empty file", "", "JSON string too short"},
      {"not JSON", "this is not a mesh", "parse"},
      {"JSON cut in half", R"({"asset": {"version": "2.0"}, "meshes": [{"prim)", "parse"},
      {"GLB cut in half", glb.substr(0, glb.size() / 2), "glTF binary"},
      {"GLB header only", glb.substr(0, 12), "Too short"},
      {"GLB with a chunk length past the end", glbBadChunk, "Invalid glTF binary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The rows share a .glb name, yet some expect messages from the JSON parser, so the loader has
    // to tell the format from the bytes and not from the extension.
    const std::string path = Write("broken.glb", c.bytes);
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(LoadMeshGltf(path, mesh, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  MeshData mesh;
  std::string error;
  EXPECT_FALSE(LoadMeshGltf(PathOf("missing.gltf"), mesh, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(MeshGltfFiles, RandomlyDamagedFilesNeverCrash) {
  std::string error;
  ASSERT_TRUE(SaveMeshGltf(PathOf("good.gltf"), SampleMesh(), error)) << error;
  const std::string sources[] = {SampleGlb(), Read(PathOf("good.gltf"))};
  // The fixed seed repeats the same sequence of numbers on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(1234);
  int loaded = 0, rejected = 0;
  for (const std::string& source : sources) {
    for (int round = 0; round < 150; ++round) {
      std::string bytes = source;
      // Between 1 and 4 bytes are replaced. Positions may repeat and a new byte may equal the old
      // one, so a round can leave the data unchanged.
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      // Rounds 0, 5, 10 and so on, 30 per source, are also cut to a random shorter length, which
      // may be zero.
      if (round % 5 == 0) bytes.resize(rng() % bytes.size());
      const std::string path = Write("fuzz.bin", bytes);
      MeshData mesh;
      if (LoadMeshGltf(path, mesh, error)) {
        ++loaded;
        // Damage may hit plain vertex values and still load, so success is allowed, but the mesh
        // must then pass full validation, with indices in range and finite numbers.
        ASSERT_EQ(mesh.Validate(), "");
      } else {
        ++rejected;
        ASSERT_FALSE(error.empty());
        ASSERT_EQ(mesh.VertexCount(), 0u);
      }
    }
  }
  // Makes sure the damage was strong enough to reach the error paths at least once; the number of
  // successful loads is left open.
  EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace engine
