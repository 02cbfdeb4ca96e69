#pragma once
// [SECTION] ObjectSlicer: cuts a mesh object of the scene by a plane into new scene objects.

#include <memory>
#include <vector>

#include "engine/mesh/MeshSlicer.h"

namespace engine {

class Material;
class SceneObject;

/// The scene-level slicer. The object's MeshFilter mesh is cut by a plane given in the object's
/// own coordinates; each piece becomes a new active scene object placed like the cut object
/// (same parent, local position, rotation and scale, name and tag) with a MeshFilter holding
/// its own mesh, a MeshRenderer whose materials are the cut object's followed by capMaterial for
/// the cut face, and a copy of the cut object's BlobShadow if it has one. The cut object itself
/// is left as it was.
class ObjectSlicer {
 public:
  /// The two pieces (the side the normal points to first), or an empty list when the plane
  /// misses or only touches the mesh, or the object has no mesh (logged). Main thread only.
  static std::vector<SceneObject*> Slice(SceneObject& object, const SlicePlane& plane, const SliceCap& cap,
                                         std::shared_ptr<Material> capMaterial);
};

}  // namespace engine
