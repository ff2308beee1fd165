#pragma once
// Plays one of the sound player's operations ("Click", "play_back_sound",
// ...) by sending its name to the scene's main camera. Dropped quietly when
// the scene has no main camera or no sound player on it.
#include <string_view>

namespace platform {
class World;
}

void play_sound(platform::World& world, std::string_view operation);
