/*
 * Cuts an object's mesh in two and wraps each half in a new scene object. Slice does the mesh cut
 * first, so with no mesh or no cut it returns before the scene is touched. Otherwise it prepares
 * one material list and hands it to MakePiece twice, once per half. All calls share the same
 * scratch buffers, so two cuts must not overlap.
 */
#include "engine/render/ObjectSlicer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshSlicerScratch.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// One scratch for the main thread: repeated cuts reuse its buffers.
MeshSlicerScratch& Scratch() {
  static MeshSlicerScratch scratch;
  return scratch;
}

SceneObject* MakePiece(SceneObject& original, MeshData&& data, const char* suffix,
                       const std::vector<std::shared_ptr<Material>>& materials) {
  Transform& from = original.transform();
  // Built inactive so that every component is in place before any hook runs.
  SceneObject* piece = SceneObject::CreateIn(*original.scene(), original.name + suffix, false);
  // Parent first, local values after: the copied position, rotation and scale then have the last
  // word on placement.
  if (from.parent()) piece->transform().SetParent(from.parent(), false);
  piece->tag = original.tag;
  piece->transform().SetLocalPosition(from.localPosition());
  piece->transform().SetLocalRotation(from.localRotation());
  piece->transform().SetLocalScale(from.localScale());
  piece->transform().SetSiblingIndex(from.GetSiblingIndex() + 1);
  piece->AddComponent<MeshFilter>()->mesh = Mesh::FromData(std::move(data), original.name + suffix);
  // The list is copied but its Material objects are shared, so a parameter changed on one piece
  // also shows on the other and on the original.
  piece->AddComponent<MeshRenderer>()->materials = materials;
  if (const BlobShadow* shadow = original.GetComponent<BlobShadow>()) {
    BlobShadow* copy = piece->AddComponent<BlobShadow>();
    copy->sizeMultiplier = shadow->sizeMultiplier;
    copy->opacity = shadow->opacity;
    copy->groundHeight = shadow->groundHeight;
    copy->fadeHeight = shadow->fadeHeight;
  }
  piece->SetActive(true);
  return piece;
}

}  // namespace

std::vector<SceneObject*> ObjectSlicer::Slice(SceneObject& object, const SlicePlane& plane, const SliceCap& cap,
                                              std::shared_ptr<Material> capMaterial) {
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) {
    Log::Error("slice " + object.Path() + ": no mesh to cut");
    return {};
  }
  const MeshData& in = filter->mesh->data();
  MeshData front, back;
  if (!SliceMesh(in, plane, cap, front, back, &Scratch())) return {};

  std::vector<std::shared_ptr<Material>> materials;
  if (const MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) materials = renderer->materials;
  // Forces one entry per input submesh so that capMaterial lands right behind them. With 2
  // submeshes and 1 material the list becomes material, null, cap.
  materials.resize(in.submeshes.size());
  materials.push_back(std::move(capMaterial));

  std::vector<SceneObject*> pieces;
  pieces.push_back(MakePiece(object, std::move(front), "_front", materials));
  pieces.push_back(MakePiece(object, std::move(back), "_back", materials));
  return pieces;
}

}  // namespace engine
