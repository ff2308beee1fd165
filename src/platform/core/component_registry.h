#pragma once
// Component classes by type name, so scene files can create them. Every class
// with DM_COMPONENT registers itself when its library is loaded (the game and
// engine libraries are linked whole for that reason, see cmake/modules.cmake).
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class Component;

using ComponentFactory = std::unique_ptr<Component> (*)();

struct ComponentType {
  std::string_view name;
  ComponentFactory make = nullptr;
};

// Returns true; a second class under a taken name keeps the first and logs.
bool register_component_type(std::string_view name, ComponentFactory make);
const ComponentType* find_component_type(std::string_view name);
// Every registered type, sorted by name.
std::vector<ComponentType> component_types();

}  // namespace platform
