/*
 * Forwards the operation's name as a message to the object tagged "MainCamera"; without such an
 * object nothing is sent.
 */
#include "state/camera_sound.h"

#include "platform/core/world.h"

void play_camera_sound(std::string_view sound_operation) {
  platform::World& w = platform::world();
  if (platform::GameObject* camera = w.find_with_tag("MainCamera"))
    w.send_message(camera, sound_operation, {}, false);
}
