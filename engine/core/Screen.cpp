/*
 * Keeps the current picture and its DPI for the whole process; both Set forms replace the two
 * together.
 */
#include "engine/core/Screen.h"

namespace engine {
namespace {
Letterbox g_box = Letterbox::Whole(720, 1280);
float g_dpi = 0.0f;
}  // namespace

int Screen::width() { return g_box.width; }
int Screen::height() { return g_box.height; }
float Screen::dpi() { return g_dpi; }
const Letterbox& Screen::letterbox() { return g_box; }

void Screen::Set(int width, int height, float dpi) {
  // On the initial picture, Set(0, 800) gives 720 x 800.
  g_box = Letterbox::Whole(width > 0 ? width : g_box.width, height > 0 ? height : g_box.height);
  g_dpi = dpi;
}

void Screen::Set(const Letterbox& picture, float dpi) {
  g_box = picture;
  g_dpi = dpi;
}

}  // namespace engine
