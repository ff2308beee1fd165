#include "level/interactive_sound.h"

#include "audio/sound_player.h"

void interactive_sound::play_mission_accomplished() { play_sound(world(), "play_mission_accomplish_sound"); }

// A failed mission sounds like the player going down.
void interactive_sound::play_generic_mission_fail() { play_sound(world(), "play_player_killed_sound"); }
