/*
 * Finds the given world's main camera and sends it the operation's name as a message.
 */
#include "audio/sound_player.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"

void play_sound(platform::World& world, std::string_view operation) {
  if (platform::Camera* cam = platform::Camera::main(world))
    world.send_message(&cam->game_object(), operation, {}, false);
}
