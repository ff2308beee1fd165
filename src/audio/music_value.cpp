/*
 * Sets up the shared volume slider with the music key and mirror.
 */
#include "audio/music_value.h"

#include "state/game_manager1.h"

music_value::music_value() : VolumeSlider("music_value", &GameManager1::music_volume) {}
