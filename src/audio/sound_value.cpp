/*
 * Sets up the shared volume slider with the sound key and mirror.
 */
#include "audio/sound_value.h"

#include "state/game_manager1.h"

sound_value::sound_value() : VolumeSlider("sound_value", &GameManager1::sound_volume) {}
