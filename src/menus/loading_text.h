#pragma once
// The loading panel of the menu and level scenes. Sent "start_loading" with a
// scene name (or "start_loading_loaded" to reload the current scene), it
// loads that scene in the background behind a percentage and a bar, hides
// the banner near the end, and holds the new scene at "90%" for a short
// fixed number of frames before releasing it at "99%".
#include <string>

#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class loading_text : public platform::Component {
  DM_COMPONENT(loading_text)

  platform::Ref<platform::Text> percentage_loaded;
  platform::Ref<platform::Image> loading_bar;
  bool loaded = false;
  bool next_pressed = false;
  int counter = 0;  // frames held at "90%"; never reset
  platform::Ref<platform::GameObject> ads_obj;

  void on_enable() override;
  void start() override;

  void start_loading(const std::string& scene_name);
  void start_loading_loaded();
  void onlick_next_pressed();
  void Hide_Banner();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  platform::Routine load_scene(std::string scene_name);
  void show(const char* text);
};
