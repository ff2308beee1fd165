#include "scenes/game_scenes.h"

#include <algorithm>
#include <filesystem>

#include "ads/house_games.h"
#include "platform/audio/clip_library.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace scenes {

namespace fs = std::filesystem;

std::vector<std::string> scene_names(const std::string& assets_dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(assets_dir) / "scenes", ec))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string scene_path(const std::string& assets_dir, const std::string& name) {
  return (fs::path(assets_dir) / "scenes" / (name + ".json")).string();
}

void register_game_scenes(platform::World& world, const std::string& assets_dir) {
  set_house_assets_dir(assets_dir);  // the text and picture files scenes name
  for (const std::string& name : scene_names(assets_dir)) {
    std::string path = scene_path(assets_dir, name);
    world.register_scene(
        name,
        [path](platform::World& w) {
          // Every sound is made before the scene runs, so none is synthesized mid-level.
          platform::ClipLibrary::shared().preload();
          if (std::string error = platform::build_scene_file(w, path); !error.empty()) platform::log_error(error);
        },
        // Checked before the running scene is torn down, so a broken file keeps it.
        [path] { return platform::check_scene_file(path); });
  }
}

}  // namespace scenes
