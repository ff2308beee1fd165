#pragma once
// A call set up in a scene: the method `method`, by name, on the components
// of `target`, with a fixed argument (or, for sliders, the new value). It
// reaches the target's components whether or not the target is active, so a
// button can call into a hidden panel. The name "set_active" with a bool,
// when no component answers it, switches the target object itself.
#include <string>
#include <string_view>

#include "platform/core/reflect.h"
#include "platform/core/value.h"

namespace platform {

struct SceneBinding {
  static constexpr const char* kSetActive = "set_active";

  Ref<GameObject> target;
  std::string method;
  Value argument;
  bool pass_value = false;  // sliders: pass the new value instead of `argument`

  // Calls the method on every component of the target that has it. `arg` is
  // what is passed; `owner` names the widget in log lines. Returns how many
  // answered; logs an error when none did.
  int call(const Value& arg, std::string_view owner) const;
  int call(std::string_view owner) const { return call(argument, owner); }

  void reflect(Fields& f);
};

}  // namespace platform
