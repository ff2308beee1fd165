/*
 * A tagged value: each one-argument constructor sets kind and its matching field, leaving the
 * other fields at their defaults.
 */
#pragma once
// The one optional argument that messages, delayed calls and button bindings carry.
#include <string>

#include "platform/core/handle.h"

namespace platform {

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct Value {
  ArgKind kind = ArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<GameObject> o;

  Value() = default;
  Value(bool v) : kind(ArgKind::Bool), b(v) {}
  Value(int v) : kind(ArgKind::Int), i(v) {}
  Value(float v) : kind(ArgKind::Float), f(v) {}
  // Without this overload a string literal would turn into a bool, which C++ prefers over
  // std::string.
  Value(const char* v) : kind(ArgKind::String), s(v) {}
  Value(std::string v) : kind(ArgKind::String), s(std::move(v)) {}
  // A null pointer still gives kind Object, not None.
  Value(GameObject* v) : kind(ArgKind::Object), o(v) {}
  Value(Ref<GameObject> v) : kind(ArgKind::Object), o(v) {}
};

const char* to_string(ArgKind k);

}  // namespace platform
