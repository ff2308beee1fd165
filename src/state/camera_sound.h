#pragma once
// Button and event sounds are played by the sound player on the scene's main
// camera, reached by sending it the sound operation's name ("Click",
// "PlayPauseClick", ...). A scene without that player stays quiet.
#include <string_view>

void play_camera_sound(std::string_view sound_operation);
