/*
 * Forwards the operation name to the main camera's object without requiring an answer; with no
 * main camera nothing is sent.
 */
#include "menus/menu_sound.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"

void menu_sound(platform::World& w, std::string_view operation) {
  if (platform::Camera* cam = platform::Camera::main(w)) w.send_message(&cam->game_object(), operation, {}, false);
}
