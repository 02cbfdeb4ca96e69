/*
 * Loads a triangle mesh from glTF text or binary into MeshData and writes one back as glTF text.
 * Loading parses the input with tinygltf, then turns the primitives of mesh 0 into submeshes;
 * accessor ranges are checked before elements are read, and vertices are appended once per
 * distinct set of attribute accessors. Missing normals are computed after the last primitive, then
 * bounds are set and the result validated. A failed load leaves the mesh empty and a message in
 * error. Saving validates first, gathers all data in one buffer, and marks empty submeshes so that
 * loading restores their slots.
 */
#include "engine/mesh/MeshGltf.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <glm/geometric.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/mesh/detail/TinyGltfConfig.h"

namespace engine {
namespace {

constexpr const char* kEmptySubmeshKey = "emptySubmesh";  // primitive extras flag written by SaveMeshGltf
constexpr uint64_t kMaxFileBytes = RegularFile::kContentBinaryBytes;  // far above any fruit mesh
constexpr size_t kMaxElements = size_t{1} << 26;         // per accessor; keeps size arithmetic far from overflow

// [SECTION] tinygltf callbacks

// Textures are not mesh data: images are accepted without decoding.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  return true;
}

// Meshes must be self-contained, so a reference to another file fails instead of reading it.
bool NoFileExists(const std::string&, void*) { return false; }
std::string KeepPath(const std::string& path, void*) { return path; }
bool RefuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  // Appended rather than assigned, so messages already gathered in err survive; a null err is
  // allowed.
  if (err) *err += "external file '" + path + "' is not allowed (embed buffers as data URIs)\n";
  return false;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing files is not allowed here\n";
  return false;
}

// [SECTION] accessors

struct AccessorView {
  // Points into the model's buffer without owning it, so the view is usable only while the model
  // lives and its buffers stay unchanged.
  const unsigned char* data = nullptr;
  size_t count = 0;
  size_t stride = 0;       // bytes between elements
  size_t componentSize = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;
};

// Gives 0 for matrices and unknown types, which ResolveAccessor turns into an error.
int ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0;
  }
}

// Size in bytes; 0 marks a type this reader does not handle, such as double, and ResolveAccessor
// refuses it.
size_t ComponentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Checks that the accessor's elements lie inside its buffer view and buffer.
bool ResolveAccessor(const tinygltf::Model& model, int index, AccessorView& view, std::string& problem) {
  // tinygltf uses -1 for an absent reference, so negative indices are refused along with those
  // past the end.
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    problem = "accessor " + std::to_string(index) + " does not exist";
    return false;
  }
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
  const std::string name = "accessor " + std::to_string(index);
  // A sparse accessor replaces some elements of its base data; reading the base alone would give
  // wrong values.
  if (accessor.sparse.isSparse) {
    problem = name + " is sparse (not supported)";
    return false;
  }
  if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) {
    problem = name + " has no valid bufferView";
    return false;
  }
  const tinygltf::BufferView& bufferView = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
  if (bufferView.buffer < 0 || static_cast<size_t>(bufferView.buffer) >= model.buffers.size()) {
    problem = "bufferView " + std::to_string(accessor.bufferView) + " has no valid buffer";
    return false;
  }
  const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(bufferView.buffer)];
  const int components = ComponentCount(accessor.type);
  const size_t componentSize = ComponentSize(accessor.componentType);
  if (components == 0 || componentSize == 0) {
    problem = name + " has an unknown type or componentType";
    return false;
  }
  // Zero elements is an error here, which is why SaveMeshGltf writes no index accessor for an
  // empty submesh.
  if (accessor.count == 0 || accessor.count > kMaxElements) {
    problem = name + " has count " + std::to_string(accessor.count);
    return false;
  }
  const uint64_t elementSize = static_cast<uint64_t>(components) * componentSize;
  // A byteStride of 0 means tightly packed: a float VEC3 takes 3 * 4 = 12 bytes, so its stride is
  // 12. Interleaved data has a larger one. A stride below the element size would overlap elements,
  // and 252 is the glTF maximum.
  const uint64_t stride = bufferView.byteStride != 0 ? bufferView.byteStride : elementSize;
  if (stride < elementSize || stride > 252) {
    problem = name + ": byteStride " + std::to_string(stride) + " does not fit the element size";
    return false;
  }
  const uint64_t viewEnd = static_cast<uint64_t>(bufferView.byteOffset) + bufferView.byteLength;
  if (bufferView.byteOffset > buffer.data.size() || viewEnd > buffer.data.size()) {
    problem = "bufferView " + std::to_string(accessor.bufferView) + " overruns buffer " +
              std::to_string(bufferView.buffer) + " (" + std::to_string(buffer.data.size()) + " bytes)";
    return false;
  }
  // The last element needs only its own bytes, not a whole stride: 10 float VEC3 at offset 12 with
  // stride 32 need 12 + 9 * 32 + 12 = 312 bytes. With the limits checked above, count times stride
  // stays below 2^34.
  const uint64_t needed =
      static_cast<uint64_t>(accessor.byteOffset) + (static_cast<uint64_t>(accessor.count) - 1) * stride + elementSize;
  if (accessor.byteOffset > bufferView.byteLength || needed > bufferView.byteLength) {
    problem = name + " overruns bufferView " + std::to_string(accessor.bufferView);
    return false;
  }
  // The accessor's offset is relative to its bufferView, and that one's to the buffer, so both are
  // added. The view is filled only after the last check; a failed call leaves it as it was.
  view.data = buffer.data.data() + bufferView.byteOffset + accessor.byteOffset;
  view.count = accessor.count;
  view.stride = static_cast<size_t>(stride);
  view.componentSize = componentSize;
  view.componentType = accessor.componentType;
  view.components = components;
  view.normalized = accessor.normalized;
  return true;
}

// Reads one component as float; only float and normalized unsigned integers are passed in.
float ReadFloat(const AccessorView& view, size_t element, int component) {
  // Steps by stride between elements and by component size within one. There is no range check
  // here: callers stay below view.count and view.components.
  const unsigned char* p = view.data + element * view.stride + static_cast<size_t>(component) * view.componentSize;
  switch (view.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float value;
      // Copied with memcpy because ResolveAccessor does not check alignment, and a direct float
      // read needs an aligned address.
      std::memcpy(&value, p, sizeof value);
      return value;
    }
    // Maps 0..255 to 0..1, so 51 gives 0.2 and 255 gives 1.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(p[0]) / 255.0f;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t value;
      std::memcpy(&value, p, sizeof value);
      return static_cast<float>(value) / 65535.0f;
    }
    default: return 0.0f;
  }
}

// Widens an index to 32 bits. AppendPrimitive has already refused signed and float types, so the
// default case is unsigned int.
uint32_t ReadIndex(const AccessorView& view, size_t element) {
  const unsigned char* p = view.data + element * view.stride;
  switch (view.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t value;
      std::memcpy(&value, p, sizeof value);
      return value;
    }
    default: {
      uint32_t value;
      std::memcpy(&value, p, sizeof value);
      return value;
    }
  }
}

// Guards ReadFloat, which divides integers by their maximum without looking at the normalized
// flag; plain integers would come out wrongly scaled.
bool IsFloatOrNormalized(const AccessorView& view) {
  if (view.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return true;
  return view.normalized && (view.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                             view.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
}

// Resolves an optional vertex attribute; absent is fine, present but unusable is a problem.
bool FindAttribute(const tinygltf::Model& model, const tinygltf::Primitive& primitive, const char* name,
                   size_t vertexCount, bool& found, AccessorView& view, std::string& problem) {
  const auto it = primitive.attributes.find(name);
  // Set before the accessor is checked. An absent attribute returns true with view untouched, so
  // callers must test found before reading from it.
  found = it != primitive.attributes.end();
  if (!found) return true;
  if (!ResolveAccessor(model, it->second, view, problem)) {
    problem = std::string(name) + ": " + problem;
    return false;
  }
  // A vertexCount of 0 switches this check off. ReadVertices passes 0 for POSITION, whose own
  // count then binds the other attributes.
  if (vertexCount != 0 && view.count != vertexCount) {
    problem = std::string(name) + ": " + std::to_string(view.count) + " elements for " +
              std::to_string(vertexCount) + " positions";
    return false;
  }
  return true;
}

// True only for a boolean true under the key; extras that are missing, not an object or of another
// type leave the primitive an ordinary one.
bool IsMarkedEmpty(const tinygltf::Primitive& primitive) {
  if (!primitive.extras.IsObject() || !primitive.extras.Has(kEmptySubmeshKey)) return false;
  const tinygltf::Value& flag = primitive.extras.Get(kEmptySubmeshKey);
  return flag.IsBool() && flag.Get<bool>();
}

// Vertices read from one set of attribute accessors; primitives naming the same accessors
// share them, as exporters (and SaveMeshGltf) write it.
struct VertexGroup {
  // These four indices are the group's identity, compared in AppendPrimitive; base and count are
  // filled in by ReadVertices.
  int position = -1, normal = -1, uv = -1, color = -1;  // accessor indices, -1 when absent
  // The group's vertices are base to base + count - 1 in the mesh's vertex arrays.
  size_t base = 0;
  size_t count = 0;
};

// The -1 matches VertexGroup's default, so two primitives that both lack an attribute compare
// equal.
int AttributeIndex(const tinygltf::Primitive& primitive, const char* name) {
  const auto it = primitive.attributes.find(name);
  return it == primitive.attributes.end() ? -1 : it->second;
}

// Area-weighted normals from every triangle, for the vertices of groups that had none.
void ComputeMissingNormals(MeshData& mesh, const std::vector<VertexGroup>& groups) {
  // One sum per vertex index, not per position, so vertices split at a seam keep separate normals.
  std::vector<glm::vec3> sums(mesh.positions.size(), glm::vec3(0.0f));
  for (const std::vector<uint32_t>& tris : mesh.submeshes) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      // The cross product's length is twice the triangle's area, which gives the weighting: legs
      // of 2 and 3 at a right angle add a vector of length 6. A zero-area triangle adds nothing.
      const glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      sums[a] += n;
      sums[b] += n;
      sums[c] += n;
    }
  }
  for (const VertexGroup& group : groups) {
    // Groups that came with normals keep them, although their triangles were summed too.
    if (group.normal >= 0) continue;
    for (size_t i = group.base; i < group.base + group.count; ++i) {
      const float len = glm::length(sums[i]);
      // Unused vertices, and those whose normals cancel out, have length 0 and get +Y instead of a
      // division by zero.
      mesh.normals[i] = (len > 0.0f && std::isfinite(len)) ? sums[i] / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
  }
}

// Reads the vertices of a new attribute set into mesh.
bool ReadVertices(const tinygltf::Model& model, const tinygltf::Primitive& primitive, MeshData& mesh,
                  VertexGroup& group, bool& hasColors, std::string& problem) {
  bool found = false;
  AccessorView positions;
  if (!FindAttribute(model, primitive, "POSITION", 0, found, positions, problem)) return false;
  if (!found) {
    problem = "no POSITION attribute";
    return false;
  }
  if (positions.components != 3 || positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
    problem = "POSITION must be float VEC3";
    return false;
  }
  const size_t count = positions.count;
  // Caps the total at 2147483647 vertices, so base + index in AppendPrimitive fits 32 bits.
  if (mesh.positions.size() + count > std::numeric_limits<uint32_t>::max() / 2) {
    problem = "too many vertices";
    return false;
  }

  bool hasNormals = false, hasUvs = false, groupHasColors = false;
  AccessorView normals, uvs, colors;
  if (!FindAttribute(model, primitive, "NORMAL", count, hasNormals, normals, problem)) return false;
  if (hasNormals && (normals.components != 3 || normals.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)) {
    problem = "NORMAL must be float VEC3";
    return false;
  }
  if (!FindAttribute(model, primitive, "TEXCOORD_0", count, hasUvs, uvs, problem)) return false;
  if (hasUvs && (uvs.components != 2 || !IsFloatOrNormalized(uvs))) {
    problem = "TEXCOORD_0 must be VEC2 of float or normalized unsigned byte/short";
    return false;
  }
  if (!FindAttribute(model, primitive, "COLOR_0", count, groupHasColors, colors, problem)) return false;
  if (groupHasColors && ((colors.components != 3 && colors.components != 4) || !IsFloatOrNormalized(colors))) {
    problem = "COLOR_0 must be VEC3 or VEC4 of float or normalized unsigned byte/short";
    return false;
  }

  // Nothing above has changed the mesh. From here all four arrays grow together, whether or not
  // the file has data for them, so one vertex index is valid in each even when groups carry
  // different attributes.
  const size_t base = mesh.positions.size();
  group.base = base;
  group.count = count;
  mesh.positions.resize(base + count);
  mesh.normals.resize(base + count);
  mesh.uvs.resize(base + count);
  mesh.colors.resize(base + count);
  for (size_t i = 0; i < count; ++i) {
    mesh.positions[base + i] =
        glm::vec3(ReadFloat(positions, i, 0), ReadFloat(positions, i, 1), ReadFloat(positions, i, 2));
    mesh.uvs[base + i] = hasUvs ? glm::vec2(ReadFloat(uvs, i, 0), ReadFloat(uvs, i, 1)) : glm::vec2(0.0f);
    // Starts as opaque white: a VEC3 colour keeps alpha 1, and a group without colours is white
    // beside coloured ones.
    glm::vec4 color(1.0f);
    if (groupHasColors) {
      for (int c = 0; c < colors.components; ++c) color[c] = ReadFloat(colors, i, c);
    }
    mesh.colors[base + i] = color;
    // The zero normal is a placeholder that ComputeMissingNormals overwrites.
    mesh.normals[base + i] =
        hasNormals ? glm::vec3(ReadFloat(normals, i, 0), ReadFloat(normals, i, 1), ReadFloat(normals, i, 2))
                   : glm::vec3(0.0f);
  }
  // Once one group has colours this stays true; if it is still false at the end, the loader drops
  // the colour array.
  hasColors = hasColors || groupHasColors;
  return true;
}

// Appends one triangle primitive to mesh as a new submesh.
bool AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, MeshData& mesh,
                     std::vector<VertexGroup>& groups, bool& hasColors, std::string& problem) {
  // Added before any check so that submesh i matches primitive i; a primitive marked empty keeps
  // its slot without triangles.
  std::vector<uint32_t>& triangles = mesh.submeshes.emplace_back();
  // Must come before the mode check, since SaveMeshGltf writes marked primitives in points mode,
  // which that check refuses.
  if (IsMarkedEmpty(primitive)) return true;
  // An unset mode of -1 counts as triangles, the glTF default.
  if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) {
    problem = "mode " + std::to_string(primitive.mode) + " is not supported (triangles only)";
    return false;
  }
  VertexGroup key;
  key.position = AttributeIndex(primitive, "POSITION");
  key.normal = AttributeIndex(primitive, "NORMAL");
  key.uv = AttributeIndex(primitive, "TEXCOORD_0");
  key.color = AttributeIndex(primitive, "COLOR_0");
  const VertexGroup* group = nullptr;
  // Sharing needs all four accessors to match. Primitives that differ only in, say, COLOR_0 form
  // two groups, and their positions are stored twice.
  for (const VertexGroup& g : groups) {
    if (g.position == key.position && g.normal == key.normal && g.uv == key.uv && g.color == key.color) group = &g;
  }
  if (group == nullptr) {
    // Fills in key.base and key.count, so the key is pushed only afterwards. The pointer taken to
    // it stays valid because groups does not grow again in this call.
    if (!ReadVertices(model, primitive, mesh, key, hasColors, problem)) return false;
    groups.push_back(key);
    group = &groups.back();
  }
  const size_t base = group->base, count = group->count;

  if (primitive.indices >= 0) {
    AccessorView indices;
    if (!ResolveAccessor(model, primitive.indices, indices, problem)) {
      problem = "indices: " + problem;
      return false;
    }
    if (indices.components != 1 || indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
        indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT) {
      problem = "indices must be unsigned byte, short or int scalars";
      return false;
    }
    if (indices.count % 3 != 0) {
      problem = "indices: " + std::to_string(indices.count) + " is not a multiple of 3";
      return false;
    }
    triangles.resize(indices.count);
    for (size_t i = 0; i < indices.count; ++i) {
      const uint32_t index = ReadIndex(indices, i);
      // Compared with this group's count, not the whole mesh, so a primitive cannot reach another
      // group's vertices. With base 100 and count 24, index 5 is stored as 105 and index 24 is
      // refused.
      if (index >= count) {
        problem = "index " + std::to_string(i) + " = " + std::to_string(index) + " is out of range (" +
                  std::to_string(count) + " vertices)";
        return false;
      }
      triangles[i] = static_cast<uint32_t>(base + index);
    }
  } else {
    // Without indices the vertices are used in order, three per triangle: base 100 and count 6
    // give 100 to 105.
    if (count % 3 != 0) {
      problem = std::to_string(count) + " unindexed vertices is not a multiple of 3";
      return false;
    }
    triangles.resize(count);
    for (size_t i = 0; i < count; ++i) triangles[i] = static_cast<uint32_t>(base + i);
  }
  return true;
}

// The JSON of a .gltf file, or of a .glb's first chunk; bytes that are no glTF at all go to the
// loader whole, which refuses them.
std::string_view GltfJsonPart(std::string_view bytes) {
  // A .glb has a 12-byte header, then the first chunk's 4-byte length and 4-byte type, so its JSON
  // starts at byte 20.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) return bytes;
  uint32_t chunkLength = 0;
  std::memcpy(&chunkLength, bytes.data() + 12, sizeof chunkLength);  // little-endian, as glTF is
  // A stated length that runs past the end is cut to the bytes present.
  return bytes.substr(20, std::min<std::size_t>(chunkLength, bytes.size() - 20));
}

// Only the end is trimmed; line breaks between several problems stay.
std::string TrimTrailingNewlines(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

bool LoadMeshGltf(const std::string& path, MeshData& mesh, std::string& error) {
  std::string bytes;
  // Clears the mesh as the in-memory loader does, so a false result never leaves the previous mesh
  // behind.
  if (!RegularFile::Read(path, kMaxFileBytes, bytes, error)) {
    mesh.Clear();
    return false;
  }
  return LoadMeshGltfFromMemory(bytes, path, mesh, error);
}

// Here path only labels messages; nothing is opened from it.
bool LoadMeshGltfFromMemory(std::string_view bytes, const std::string& path, MeshData& mesh, std::string& error) {
  mesh.Clear();
  error.clear();
  auto fail = [&](const std::string& problem) {
    mesh.Clear();
    error = path + ": " + TrimTrailingNewlines(problem);
    return false;
  };
  // Repeats the file limit for callers that bring their own bytes.
  if (bytes.size() > kMaxFileBytes) return fail("size " + std::to_string(bytes.size()) + " is not supported");
  // tinygltf copies "extras" and "extensions" by recursion: bound the nesting of the JSON first.
  if (!JsonText::WithinDepth(GltfJsonPart(bytes))) return fail("malformed glTF: JSON " + JsonText::DepthError());

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&SkipImage, nullptr);
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&NoFileExists, &KeepPath, &RefuseRead, &RefuseWrite, nullptr});
  tinygltf::Model model;
  std::string err, warn;
  // The content decides, not the file name: a leading "glTF" means the binary container, anything
  // else is parsed as JSON text.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  bool ok = false;
  try {
    if (binary) {
      ok = loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned int>(bytes.size()), "");
    } else {
      ok = loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    }
  } catch (const std::exception& e) {
    // tinygltf lets some JSON type errors escape as exceptions.
    return fail(std::string("malformed glTF: ") + e.what());
  }
  if (!ok) return fail(err.empty() ? "malformed glTF" : err);
  if (!warn.empty()) Log::Warn(path + ": " + TrimTrailingNewlines(warn));

  if (model.meshes.empty()) return fail("no mesh");
  // Only the first mesh is read, in its own space: node transforms are not applied and further
  // meshes are ignored.
  const tinygltf::Mesh& source = model.meshes[0];
  if (source.primitives.empty()) return fail("mesh 0 has no primitives");

  bool hasColors = false;
  std::vector<VertexGroup> groups;
  std::string problem;
  for (size_t p = 0; p < source.primitives.size(); ++p) {
    // A failure here can leave the mesh half built; fail clears it.
    if (!AppendPrimitive(model, source.primitives[p], mesh, groups, hasColors, problem)) {
      return fail("mesh 0 primitive " + std::to_string(p) + ": " + problem);
    }
  }
  // Reached when every primitive is marked empty, since any other one adds vertices or fails.
  if (mesh.positions.empty()) return fail("mesh 0 has no triangle primitives");
  // Runs after the loop because several primitives may share a group, and all their triangles must
  // count towards its normals.
  ComputeMissingNormals(mesh, groups);
  // With no COLOR_0 in any group the array holds only the white filler, and MeshData allows it to
  // be empty.
  if (!hasColors) mesh.colors.clear();
  // Must precede Validate, which checks the bounds as well.
  mesh.RecalculateBounds();
  const std::string problems = mesh.Validate();
  if (!problems.empty()) return fail(problems);
  return true;
}

// [SECTION] writing

namespace {

// Appends raw bytes to the buffer on a 4-byte boundary and adds a bufferView for them.
int AddBufferView(tinygltf::Model& model, const void* data, size_t size, int target) {
  std::vector<unsigned char>& bytes = model.buffers[0].data;
  // Rounds the size up to a multiple of 4: after 6 bytes of short indices the next view starts at
  // 8. The offset below must be read after this padding and before the insert.
  bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = bytes.size();
  view.byteLength = size;
  view.target = target;
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes.insert(bytes.end(), begin, begin + size);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

// T must be laid out exactly as type and componentType say, because the view gets no byteStride
// and readers take its elements as tightly packed. Callers skip empty vectors, as a count of 0
// would be refused on loading.
template <class T>
int AddAccessor(tinygltf::Model& model, const std::vector<T>& values, int type, int componentType, int target) {
  tinygltf::Accessor accessor;
  accessor.bufferView = AddBufferView(model, values.data(), values.size() * sizeof(T), target);
  accessor.count = values.size();
  accessor.type = type;
  accessor.componentType = componentType;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace

bool SaveMeshGltf(const std::string& path, const MeshData& mesh, std::string& error) {
  error.clear();
  if (mesh.positions.empty()) {
    error = path + ": mesh has no vertices";
    return false;
  }
  // Checked before the file is opened, so an invalid mesh leaves an existing file alone.
  const std::string problems = mesh.Validate();
  if (!problems.empty()) {
    error = path + ": invalid mesh: " + TrimTrailingNewlines(problems);
    return false;
  }

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Pomelix mesh tools";
  // Buffer 0 must exist before the first AddBufferView, which appends to it.
  model.buffers.emplace_back();

  std::map<std::string, int> attributes;
  const int position =
      AddAccessor(model, mesh.positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
  // glTF requires min and max on the POSITION accessor. Starting from vertex 0 relies on the empty
  // check above.
  glm::vec3 lo = mesh.positions[0], hi = mesh.positions[0];
  for (const glm::vec3& p : mesh.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  model.accessors[static_cast<size_t>(position)].minValues = {lo.x, lo.y, lo.z};
  model.accessors[static_cast<size_t>(position)].maxValues = {hi.x, hi.y, hi.z};
  attributes["POSITION"] = position;
  // An empty normal or uv array does not come back empty: the loader computes the normals and
  // fills the uvs with zeros. Empty colours do stay empty.
  if (!mesh.normals.empty()) {
    attributes["NORMAL"] = AddAccessor(model, mesh.normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                       TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (!mesh.uvs.empty()) {
    attributes["TEXCOORD_0"] =
        AddAccessor(model, mesh.uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  if (!mesh.colors.empty()) {
    attributes["COLOR_0"] = AddAccessor(model, mesh.colors, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                        TINYGLTF_TARGET_ARRAY_BUFFER);
  }

  tinygltf::Mesh& out = model.meshes.emplace_back();
  // With 65535 vertices the highest index is 65534, so the short value 65535, which glTF keeps for
  // primitive restart, is not used. One vertex more switches to 32-bit indices.
  const bool shortIndices = mesh.positions.size() <= 0xFFFF;
  for (const std::vector<uint32_t>& submesh : mesh.submeshes) {
    tinygltf::Primitive& primitive = out.primitives.emplace_back();
    // Every primitive names the same accessors, so on loading AppendPrimitive finds one group and
    // reads the vertices once.
    primitive.attributes = attributes;
    if (submesh.empty()) {
      // glTF has no empty primitive; a marked point primitive keeps the material slot.
      primitive.mode = TINYGLTF_MODE_POINTS;
      tinygltf::Value::Object extras;
      extras[kEmptySubmeshKey] = tinygltf::Value(true);
      primitive.extras = tinygltf::Value(extras);
      continue;
    }
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    if (shortIndices) {
      // Narrowing loses nothing, as Validate has checked the index range against the vertex count.
      const std::vector<uint16_t> indices(submesh.begin(), submesh.end());
      primitive.indices = AddAccessor(model, indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                      TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
      primitive.indices = AddAccessor(model, submesh, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                      TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
  }
  // Pads the end too, since an odd number of short indices leaves the size 2 bytes off a multiple
  // of 4.
  model.buffers[0].data.resize((model.buffers[0].data.size() + 3) & ~size_t{3}, 0);

  // The loader above takes mesh 0 without looking at nodes; the node and default scene place the
  // mesh for other glTF readers.
  tinygltf::Node node;
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::ostringstream text;
  tinygltf::TinyGLTF writer;
  // Serialised to memory first, so a failure here leaves an existing file untouched. The flags ask
  // for indented JSON and not the binary form, whatever extension path has.
  if (!writer.WriteGltfSceneToStream(&model, text, true, false)) {
    error = path + ": glTF serialisation failed";
    return false;
  }
  // Opening empties the file, so a write that fails later can leave it short or empty.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string content = text.str();
  // The flush is tested because buffered bytes may fail only when they reach the file, and the
  // destructor would not report that.
  if (!file || !file.write(content.data(), static_cast<std::streamsize>(content.size())) || !file.flush()) {
    error = path + ": cannot write file";
    return false;
  }
  return true;
}

}  // namespace engine
