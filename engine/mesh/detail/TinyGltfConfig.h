#pragma once
// The one place that configures tinygltf: every TU including it must see the same macros.
// Meshes are all we read, so images are neither decoded nor written.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
