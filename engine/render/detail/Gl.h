#pragma once
// The one place GL headers come in. Desktop loads entry points through libepoxy (GLX or EGL,
// whichever made the current context); Android links GLESv3 directly.

#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
