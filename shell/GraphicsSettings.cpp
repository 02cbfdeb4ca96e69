/*
 * Keeps the requested quality settings in variables private to this source file, shared by all
 * callers through static methods. Setters store the value as given and apply nothing themselves.
 */
#include "shell/GraphicsSettings.h"

namespace {
int g_quality = -1;
bool g_expensive = false;
int g_antiAliasing = 4;  // samples; the project default until a title turns it off
}  // namespace

void GraphicsSettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  g_quality = level;
  g_expensive = applyExpensiveChanges;
}

int GraphicsSettings::QualityLevel() { return g_quality; }

bool GraphicsSettings::ExpensiveChangesAllowed() { return g_expensive; }

void GraphicsSettings::SetAntiAliasing(int samples) { g_antiAliasing = samples; }

int GraphicsSettings::AntiAliasing() { return g_antiAliasing; }

// Repeats the initial values above; a changed default must be changed in both places.
void GraphicsSettings::Reset() {
  g_quality = -1;
  g_expensive = false;
  g_antiAliasing = 4;
}
