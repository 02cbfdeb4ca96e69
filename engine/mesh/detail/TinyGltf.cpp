// Compiles the tinygltf implementation once, outside the module's warning flags.
#define TINYGLTF_IMPLEMENTATION
#include "engine/mesh/detail/TinyGltfConfig.h"
