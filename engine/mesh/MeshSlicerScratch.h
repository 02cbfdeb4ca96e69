#pragma once

#include <memory>

#include "engine/mesh/MeshSlicer.h"

namespace engine {

namespace detail {
struct SliceWorkspace;
}

/// Working memory of SliceMesh, kept between cuts so a cut does not allocate once the buffers
/// have grown to the mesh size. Use one per thread; the pieces never refer to it.
class MeshSlicerScratch {
 public:
  MeshSlicerScratch();
  ~MeshSlicerScratch();
  MeshSlicerScratch(const MeshSlicerScratch&) = delete;
  MeshSlicerScratch& operator=(const MeshSlicerScratch&) = delete;

  /// Diagnostics of the last SliceMesh call that used this scratch.
  const SliceStats& LastStats() const;
  /// The buffers themselves; only SliceMesh uses them.
  detail::SliceWorkspace& Workspace() { return *workspace_; }

 private:
  std::unique_ptr<detail::SliceWorkspace> workspace_;
};

}  // namespace engine
