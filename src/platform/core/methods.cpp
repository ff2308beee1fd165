/*
 * Looks up bound methods by name and calls them with a kind-checked argument. A caller finds an
 * entry, then call() tests the value against the entry's parameter kind before the thunk casts the
 * component and converts the value. A refused value leaves the component untouched.
 */
#include "platform/core/methods.h"

#include "platform/core/world.h"

namespace platform {

const char* to_string(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "?";
}

bool MethodEntry::accepts(const Value& v) const {
  if (arg == ArgKind::None) return true;  // a method without parameter ignores the argument
  if (arg == v.kind) return true;
  // Numbers pass between int and float parameters.
  return (arg == ArgKind::Int && v.kind == ArgKind::Float) || (arg == ArgKind::Float && v.kind == ArgKind::Int);
}

bool MethodEntry::call(Component* c, const Value& v) const {
  if (!accepts(v)) return false;
  thunk(c, *this, v);
  return true;
}

const MethodEntry* Methods::find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

const MethodEntry* Methods::find(std::string_view name, const Value& arg) const {
  const MethodEntry* first = nullptr;
  for (const auto& e : entries_) {
    if (e.name != name) continue;
    // An exact kind wins whatever the binding order: with int bound before float, a float argument
    // still gets the float entry.
    if (e.arg == arg.kind) return &e;
    if (!first) first = &e;
  }
  return first;
}

GameObject* value_object(const Value& v) { return v.o.get(); }

}  // namespace platform
