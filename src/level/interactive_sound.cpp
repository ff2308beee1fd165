#include "level/interactive_sound.h"

#include "platform/render/camera.h"

namespace {
// Like every sound request, dropped quietly when the scene has no player for it.
void to_sound_player(platform::World& w, const char* operation) {
  if (platform::Camera* cam = platform::Camera::main(w)) w.send_message(&cam->game_object(), operation, {}, false);
}
}  // namespace

void interactive_sound::play_mission_accomplished() { to_sound_player(world(), "play_mission_accomplish_sound"); }

// A failed mission sounds like the player going down.
void interactive_sound::play_generic_mission_fail() { to_sound_player(world(), "play_player_killed_sound"); }
