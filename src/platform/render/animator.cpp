/*
 * Keeps named booleans in a flat list searched from the front, so with duplicate names the first
 * entry is both read and written.
 */
#include "platform/render/animator.h"

namespace platform {

void Animator::set_bool(std::string_view name, bool value) {
  for (auto& b : bools)
    if (b.name == name) {
      b.value = value;
      return;
    }
  bools.push_back({std::string(name), value});
}

bool Animator::get_bool(std::string_view name) const {
  for (const auto& b : bools)
    if (b.name == name) return b.value;
  return false;
}

// Tells a parameter written as false from one never written.
bool Animator::has_bool(std::string_view name) const {
  for (const auto& b : bools)
    if (b.name == name) return true;
  return false;
}

void Animator::reflect(Fields& f) {
  f("bools", bools);
  f("state", state);
}

}  // namespace platform
