#pragma once
// The menu scene as the game loads it from assets/scenes/main_menu.json,
// with the shipped weapon and store catalogues and terms, pressed by a finger
// on each button's rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/fixture.h"
#include "menus/economy_catalogue.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/input/touches.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"
#include "scenes/game_scenes.h"

namespace test {

using platform::GameObject;

struct MenuScene : GameFixture {
  float dt = kFrame;  // the frame time taps are pressed at
  platform::DesktopApplication app{no_browser()};
  platform::Localization languages;
  platform::Application* saved_app = platform::services().app;
  platform::Localization* saved_languages = platform::services().localization;

  EconomyCatalogue saved_catalogue = economy_catalogue();

  MenuScene() {
    languages.load_file(DROVENMARK_SOURCE_DIR "/assets/localization.csv");
    set_economy_catalogue(load_economy_catalogue(DROVENMARK_SOURCE_DIR "/assets"));
    platform::services().app = &app;
    platform::services().localization = &languages;
  }
  ~MenuScene() {
    set_economy_catalogue(saved_catalogue);
    platform::services().app = saved_app;
    platform::services().localization = saved_languages;
  }

  // Loads the menu the way the game does (every scene registered, so the
  // loading panel can reach the level).
  void open_menu() {
    scenes::register_game_scenes(world, DROVENMARK_SOURCE_DIR "/assets");
    ASSERT_TRUE(world.load_scene_now("main_menu")) << log_text();
    frames(2);
  }
  std::string log_text() const {
    std::string s;
    for (const auto& l : log.lines()) s += l.text + "\n";
    return s;
  }
  // "Canvas/MainPanel/PlayButton" and the like.
  GameObject* at(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* root = nullptr;
    std::vector<GameObject*> roots;
    world.roots(roots);
    for (GameObject* r : roots)
      if (r->name() == path.substr(0, slash)) root = r;
    if (!root || slash == std::string::npos) return root;
    return root->find_child(path.substr(slash + 1));
  }
  bool up(const std::string& path) {
    GameObject* o = at(path);
    return o && o->active_in_hierarchy();
  }
  // A finger down and up on the centre of the button's rectangle.
  void tap(const std::string& path) {
    GameObject* o = at(path);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << path << " is not on screen";
    const platform::Vec2 p = o->get_component<platform::RectElement>()->screen_rect().center();
    auto& touches = platform::Touches::of(world);
    touches.press(0, p);
    frames(2, dt);
    touches.release(0, p);
    frames(3, dt);
  }
  int plays_of(const std::string& clip) {
    auto* out = world.system<platform::AudioSystem>().backend_as<platform::NullAudioBackend>();
    int n = 0;
    for (const auto& r : out->records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
  void second_visit(int levels_unlocked) {
    prefs.set_int("language_selected", 1);
    prefs.set_int("levels_unlocked", levels_unlocked);
  }

 private:
  static platform::DesktopApplicationSettings no_browser() {
    platform::DesktopApplicationSettings s;
    s.launch_browser = false;
    return s;
  }
};

}  // namespace test
