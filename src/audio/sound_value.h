#pragma once
// The sound-effect volume slider: "sound_value" and GameManager1.sound_volume.
#include "audio/volume_slider.h"

class sound_value : public VolumeSlider {
  DM_COMPONENT(sound_value)

  sound_value();
  static void bind(platform::Methods& m) { bind_volume<sound_value>(m); }
};
