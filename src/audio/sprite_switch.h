#pragma once
// The on and off pictures of a mute toggle: ON while playing, OFF while muted.
#include <string_view>

#include "platform/core/world.h"

class sprite_switch : public platform::Component {
  DM_COMPONENT(sprite_switch)

  platform::Ref<platform::GameObject> ON;
  platform::Ref<platform::GameObject> OFF;
  bool isMusic = false;

  void start() override;
  // The music toggles send "sprite_swap", the sound toggles "sprite_swap2",
  // whichever toggle this is.
  void sprite_swap();
  void sprite_swap2();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void show_for(std::string_view key);
};
