/*
 * Holds one process-wide pixel size behind static accessors. Every change, reset included, goes
 * through set_size, which validates it and marks layouts changed only when the size differs.
 */
#include "platform/render/screen.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/watched.h"

namespace platform {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
Vec2 Screen::size() { return {static_cast<float>(g_width), static_cast<float>(g_height)}; }

void Screen::set_size(int width, int height) {
  // Both sides are checked before either is stored, so refusing 0x1280 leaves the old pair intact.
  if (width < 1 || height < 1) {
    log_warning("Screen: refused size " + std::to_string(width) + "x" + std::to_string(height) + ", keeping " +
                std::to_string(g_width) + "x" + std::to_string(g_height));
    return;
  }
  // Every canvas's area follows the screen.
  if (width != g_width || height != g_height) LayoutChanges::bump();
  g_width = width;
  g_height = height;
}

void Screen::reset() { set_size(kDefaultWidth, kDefaultHeight); }

}  // namespace platform
