/*
 * Turns contacts and activations into calls of CameraFollow::shake_main with this component's
 * strength.
 */
#include "platform/render/camera_shake.h"

#include "platform/core/world.h"
#include "platform/render/camera_follow.h"

namespace platform {

// awake() sets created_ and the first on_enable() after it uses the flag up, so only later
// activations can shake.
void CameraShake::on_enable() {
  if (created_) {
    created_ = false;
    return;
  }
  if (on_enable_shake) CameraFollow::shake_main(world(), strength);
}

void CameraShake::on_trigger_enter(GameObject& other) {
  if (!on_contact_tag.empty() && other.tag() == on_contact_tag) CameraFollow::shake_main(world(), strength);
}

void CameraShake::on_collision_enter(GameObject& other) { on_trigger_enter(other); }

void CameraShake::reflect(Fields& f) {
  f("strength", strength, FieldRange{0, 10});
  f("on_contact_tag", on_contact_tag);
  f("on_enable_shake", on_enable_shake);
}

}  // namespace platform
