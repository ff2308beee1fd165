#pragma once
// The level catalogue file (levels.json in the assets directory):
//   {"levels": [{"hurdles": [10, 20], "enemy_speed": 3.0}, ...]}
// one entry per level number, entry 0 for level 0; "hurdles" holds the
// percentage of hurdles switched on for each middle piece, "enemy_speed"
// (optional, 3.5) the enemies' navigation speed.
#include <string>
#include <string_view>
#include <vector>

#include "level/my_level_info.h"

inline constexpr const char* kLevelCatalogueFile = "levels.json";

// Parses catalogue text. On failure returns false, leaves out empty and says why in error.
bool parse_level_catalogue(std::string_view text, std::vector<MyLevelInfo>& out, std::string& error);

// A small catalogue compiled in, so a missing or broken file still gives a playable game.
std::vector<MyLevelInfo> builtin_level_catalogue();

// Reads assets_dir/levels.json; a missing or malformed file is logged and
// the built-in catalogue is returned instead.
std::vector<MyLevelInfo> load_level_catalogue(const std::string& assets_dir);
