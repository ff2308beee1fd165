#include "platform/core/component_registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform {

namespace {
// Function-local so registration from other libraries' static initializers
// never meets an unconstructed table.
std::vector<ComponentType>& table() {
  static std::vector<ComponentType> t;
  return t;
}
}  // namespace

bool register_component_type(std::string_view name, ComponentFactory make) {
  auto& t = table();
  auto it = std::lower_bound(t.begin(), t.end(), name,
                             [](const ComponentType& e, std::string_view n) { return e.name < n; });
  if (it != t.end() && it->name == name) {
    // The log may not exist yet during static initialization.
    std::fprintf(stderr, "component type %.*s registered twice; the first one is kept\n",
                 static_cast<int>(name.size()), name.data());
    return true;
  }
  t.insert(it, ComponentType{name, make});
  return true;
}

const ComponentType* find_component_type(std::string_view name) {
  auto& t = table();
  auto it = std::lower_bound(t.begin(), t.end(), name,
                             [](const ComponentType& e, std::string_view n) { return e.name < n; });
  return it != t.end() && it->name == name ? &*it : nullptr;
}

std::vector<ComponentType> component_types() { return table(); }

}  // namespace platform
