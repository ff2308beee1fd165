/*
 * Sends one call by method name to the target's live components in turn and counts those that
 * accept it; only when that count is zero can the target object answer itself.
 */
#include "platform/core/scene_binding.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

int SceneBinding::call(const Value& arg, std::string_view owner) const {
  GameObject* obj = target.get();
  if (!obj) {
    log_error(std::string(owner) + ": binding \"" + method + "\" has no target object");
    return 0;
  }
  World& w = obj->world();
  int answered = 0;
  bool refused = false;
  // By index: a called method may add components to the target.
  for (size_t i = 0; i < obj->components().size(); ++i) {
    Component* c = obj->components()[i];
    // The lookup is by name alone, so a method that exists but rejects the argument counts as
    // refused, not as missing.
    if (c->destroyed() || !c->methods().find(method)) continue;
    if (w.call_method(c, method, arg))
      ++answered;
    else
      refused = true;
  }
  if (answered > 0) return answered;
  if (method == kSetActive && arg.kind == ArgKind::Bool) {
    obj->set_active(arg.b);
    return 1;
  }
  // A refused argument has been logged by the call itself.
  if (!refused)
    log_error(std::string(owner) + ": no component of \"" + obj->name() + "\" has a method \"" + method + "\"");
  return 0;
}

void SceneBinding::reflect(Fields& f) {
  // FieldReader::binding reads a scene's binding through these names only when its JSON holds
  // "argument_kind"; it parses the short form itself.
  f("target", target);
  f("method", method);
  f("argument_kind", argument.kind);
  f("argument_bool", argument.b);
  f("argument_int", argument.i);
  f("argument_float", argument.f);
  f("argument_string", argument.s);
  f("argument_object", argument.o);
  f("pass_value", pass_value);
}

}  // namespace platform
