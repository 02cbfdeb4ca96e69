#pragma once
// The one place GL headers come in. Desktop loads entry points through libepoxy (GLX or EGL,
// whichever made the current context); Android links GLESv3 directly, the browser WebGL 2.

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
