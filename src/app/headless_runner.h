#pragma once
// Runs the game without a window at a fixed frame time: the level scene,
// the bot when asked, the transcript, and the stop conditions.
#include <cstdio>

#include "app/runtime.h"

namespace app {

// Frames a headless run without the bot lasts when --frames is not given.
inline constexpr long kDefaultHeadlessFrames = 600;

int run_headless(Runtime& runtime, std::FILE* out);

}  // namespace app
