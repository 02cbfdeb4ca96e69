/*
 * Stores the screen size and density in file-wide variables that start at 720 by 1280.
 */
#include "engine/core/Screen.h"

namespace engine {
namespace {
int g_width = 720;
int g_height = 1280;
float g_dpi = 0.0f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }
void Screen::Set(int width, int height, float dpi) {
  // Non-positive sizes keep the previous value.
  if (width > 0) g_width = width;
  if (height > 0) g_height = height;
  g_dpi = dpi;
}

}  // namespace engine
