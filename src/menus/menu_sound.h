#pragma once
// Menu sounds are operations of the sound player on the main camera, asked
// for by name; a scene without one stays silent.
#include <string_view>

namespace platform {
class World;
}

void menu_sound(platform::World& w, std::string_view operation);
