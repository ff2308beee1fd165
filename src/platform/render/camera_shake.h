#pragma once
// Shakes the main camera's rig (CameraFollow) when something of a tag
// bumps into this object, or when the object is switched on (a pooled
// explosion), except for the activation that comes with its creation (a
// pool filling itself at level start).
#include <string>

#include "platform/core/object.h"

namespace platform {

class CameraShake : public Component {
  DM_COMPONENT(CameraShake)
 public:
  float strength = 0.5f;
  std::string on_contact_tag;  // empty: contacts shake nothing
  bool on_enable_shake = false;

  void awake() override { created_ = true; }
  void on_enable() override;
  void on_trigger_enter(GameObject& other) override;
  void on_collision_enter(GameObject& other) override;
  void reflect(Fields& f) override;

 private:
  bool created_ = false;
};

}  // namespace platform
