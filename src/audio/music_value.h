#pragma once
// The music volume slider: "music_value" and GameManager1.music_volume.
#include "audio/volume_slider.h"

class music_value : public VolumeSlider {
  DM_COMPONENT(music_value)

  music_value();
  static void bind(platform::Methods& m) { bind_volume<music_value>(m); }
};
