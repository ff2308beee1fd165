#pragma once
// Front ends: headless at a fixed frame time, a window, and an offscreen
// screenshot. Each returns the process exit code.
#include <cstdio>

#include "app/runtime.h"

namespace app {

int run_headless(Runtime& runtime, std::FILE* out);
// Opens a window; without one (no display, no OpenGL) says so and runs headless.
int run_windowed(Runtime& runtime, std::FILE* out);
// Renders offscreen and writes frame N (--frames, default 120) to --screenshot.
int run_screenshot(Runtime& runtime, std::FILE* out);

}  // namespace app
