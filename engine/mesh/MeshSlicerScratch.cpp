/*
 * Creates, destroys and reads the workspace here, where its type is complete; the header only
 * forward-declares it.
 */
#include "engine/mesh/MeshSlicerScratch.h"

#include "engine/mesh/detail/SliceWorkspace.h"

namespace engine {

MeshSlicerScratch::MeshSlicerScratch() : workspace_(std::make_unique<detail::SliceWorkspace>()) {}
MeshSlicerScratch::~MeshSlicerScratch() = default;

const SliceStats& MeshSlicerScratch::LastStats() const { return workspace_->stats; }

}  // namespace engine
