#pragma once
// Reaching a component of another subsystem by its type name, for the few
// places where the game talks to a class it does not include.
#include <string_view>
#include <vector>

namespace platform {
class Component;
class GameObject;
class World;
}  // namespace platform

// The first live component of that type on the object, or nullptr.
platform::Component* component_by_type(const platform::GameObject& obj, std::string_view type_name);

// Sets a bool or int field listed in the component's reflect(); false when it has none of that name.
bool set_bool_field(platform::Component& c, std::string_view field, bool value);

// Every live component of that type on the active objects of the scene (and
// the kept ones), in hierarchy order: for the rare lookups of a class of
// another subsystem across the whole scene, never per frame.
void components_by_type(std::string_view type_name, std::vector<platform::Component*>& out);

bool set_int_field(platform::Component& c, std::string_view field, int value);

// The first active, enabled component of that type in the running scene (and
// the kept objects), parents before children; nullptr when there is none.
platform::Component* find_component_by_type(platform::World& w, std::string_view type_name);

// Calls the bound method on every active, enabled component of that type in
// the running scene (and the kept objects); returns how many were called.
int call_on_every(platform::World& w, std::string_view type_name, std::string_view method);
