#pragma once
// The active scene as JSON: every object by path with its tag, activity,
// world transform and components with their fields (references as paths),
// and the templates the same way ("template:Name/child"). The scene reader
// builds a dump again (platform::build_scene).
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace app {

nlohmann::json dump_scene(platform::World& world);
// Writes the dump; false (and a logged error) when the file cannot be written.
bool write_scene_dump(platform::World& world, const std::string& path);

}  // namespace app
