/*
 * Shows one of two pictures by a stored mute answer: "yes" shows OFF, anything else shows ON.
 * start picks the key by isMusic, while the two bound operations each have a fixed key.
 */
#include "audio/sprite_switch.h"

#include "state/prefs.h"

void sprite_switch::show_for(std::string_view key) {
  const bool muted = prefs().get_string(key) == "yes";
  // Either reference may be empty; the other picture is still switched.
  if (platform::GameObject* on = ON.get()) on->set_active(!muted);
  if (platform::GameObject* off = OFF.get()) off->set_active(muted);
}

void sprite_switch::start() { show_for(isMusic ? "Music" : "Sound"); }
void sprite_switch::sprite_swap() { show_for("Music"); }
void sprite_switch::sprite_swap2() { show_for("Sound"); }

void sprite_switch::reflect(platform::Fields& f) {
  f("ON", ON);
  f("OFF", OFF);
  f("isMusic", isMusic);
}

void sprite_switch::bind(platform::Methods& m) {
  m("sprite_swap", &sprite_switch::sprite_swap);
  m("sprite_swap2", &sprite_switch::sprite_swap2);
}
