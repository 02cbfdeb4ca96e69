#pragma once
// [SECTION] RegisterRender: the render module's components in the component registry.

namespace engine {

/// Registers MeshFilter, MeshRenderer, Camera, Light, RenderSettings, BlobShadow, TrailRenderer,
/// LineRenderer and ParticleSystem under those names. Safe to call more than once.
void RegisterRenderComponents();

}  // namespace engine
