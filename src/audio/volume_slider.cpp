/*
 * Keeps one volume in step in three places: the store, the slider on screen and the mirror
 * variable. A drag or a button press writes the store first; set_value then reads it back and
 * updates the other two.
 */
#include "audio/volume_slider.h"

#include <algorithm>

#include "audio/sound_player.h"
#include "state/prefs.h"

float VolumeSlider::slider_value() const {
  const platform::Slider* s = sen_slider.get();
  return s ? s->value() : 0.0f;
}

void VolumeSlider::set_value() {
  float v = 0.5f;
  if (prefs().has_key(key_))
    v = prefs().get_float(key_);
  else
    prefs().set_float(key_, v);
  // Showing the stored value is not a change by the player.
  if (platform::Slider* s = sen_slider.get()) s->set_value_without_notify(v);
  *mirror_ = v;
}

void VolumeSlider::write_and_show(float v) {
  // A slider at 0.95 plus 0.1 gives 1.05, which is stored as 1.
  prefs().set_float(key_, std::clamp(v, 0.0f, 1.0f));
  set_value();
}

void VolumeSlider::on_slider_change() { write_and_show(slider_value()); }

void VolumeSlider::on_slider_Add() {
  play_sound(world(), "Click");
  write_and_show(slider_value() + 0.1f);
}

void VolumeSlider::on_slider_Sub() {
  play_sound(world(), "Click");
  write_and_show(slider_value() - 0.1f);
}
