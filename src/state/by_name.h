#pragma once
// Reaching a component of another subsystem by its type name, for the few
// places where the game talks to a class it does not include.
#include <string_view>
#include <vector>

namespace platform {
class Component;
class GameObject;
}  // namespace platform

// The first live component of that type on the object, or nullptr.
platform::Component* component_by_type(const platform::GameObject& obj, std::string_view type_name);

// Sets a bool field listed in the component's reflect(); false when it has none of that name.
bool set_bool_field(platform::Component& c, std::string_view field, bool value);

// Every live component of that type on the active objects of the scene (and
// the kept ones), in hierarchy order: for the rare lookups of a class of
// another subsystem across the whole scene, never per frame.
void components_by_type(std::string_view type_name, std::vector<platform::Component*>& out);
