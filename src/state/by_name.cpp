/*
 * Finds components by comparing type names and changes their fields through reflect(), so callers
 * need no class definition. The scene-wide lookups share walk_world, which starts walk_type at
 * each root; the visitor passed in decides by its return value whether the walk goes on. Field
 * changes go through FieldSetter, which reflect() visits field by field.
 */
#include "state/by_name.h"

#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"

platform::Component* component_by_type(const platform::GameObject& obj, std::string_view type_name) {
  for (platform::Component* c : obj.components())
    if (!c->destroyed() && type_name == c->type_name()) return c;
  return nullptr;
}

namespace {
// The overload for T receives only fields of that type, so a FieldSetter<int> given the name of a
// bool field leaves `found` false.
template <class T>
class FieldSetter : public platform::Fields {
 public:
  FieldSetter(std::string_view name, T value) : name_(name), value_(value) {}
  void field(std::string_view name, T& v) override {
    if (depth_ == 0 && name == name_) {
      v = value_;
      found = true;
    }
  }
  // Only the component's own fields, not those of its records or lists.
  void begin_list(std::string_view, size_t) override { ++depth_; }
  void end_list() override { --depth_; }
  void begin_record(std::string_view) override { ++depth_; }
  void end_record() override { --depth_; }
  bool found = false;

 private:
  std::string_view name_;
  T value_;
  int depth_ = 0;
};

// Visits the live components of that type below an active object (only the
// enabled ones when asked), parents first, until `visit` returns false;
// returns false when it was stopped.
template <class Visit>
bool walk_type(platform::GameObject& o, std::string_view type_name, Visit& visit, bool enabled_only) {
  // True means "carry on": a skipped object drops its whole subtree, but its siblings are still
  // visited.
  if (o.destroyed() || !o.active_in_hierarchy()) return true;
  for (platform::Component* c : o.components())
    if (!c->destroyed() && (c->enabled() || !enabled_only) && type_name == c->type_name() && !visit(c)) return false;
  // A false from any depth is handed straight up, so one refusal by the visitor ends the entire
  // walk.
  for (platform::GameObject* child : o.children())
    if (!walk_type(*child, type_name, visit, enabled_only)) return false;
  return true;
}

// The visitor is taken by value here and by reference in walk_type, so one copy serves all roots;
// the callers' lambdas capture by reference to get their results out.
template <class Visit>
void walk_world(platform::World& w, std::string_view type_name, Visit visit, bool enabled_only = true) {
  std::vector<platform::GameObject*> roots;
  w.roots(roots);
  for (platform::GameObject* r : roots)
    if (!walk_type(*r, type_name, visit, enabled_only)) return;
}
}  // namespace

bool set_bool_field(platform::Component& c, std::string_view field, bool value) {
  FieldSetter<bool> s(field, value);
  c.reflect(s);
  return s.found;
}

// Appends to `out` without clearing it, and takes disabled components too, unlike the other two
// scene-wide lookups.
void components_by_type(std::string_view type_name, std::vector<platform::Component*>& out) {
  walk_world(
      platform::world(), type_name,
      [&](platform::Component* c) {
        out.push_back(c);
        return true;
      },
      /*enabled_only=*/false);
}

bool set_int_field(platform::Component& c, std::string_view field, int value) {
  FieldSetter<int> s(field, value);
  c.reflect(s);
  return s.found;
}

platform::Component* find_component_by_type(platform::World& w, std::string_view type_name) {
  platform::Component* found = nullptr;
  walk_world(w, type_name, [&](platform::Component* c) {
    found = c;
    return false;
  });
  return found;
}

int call_on_every(platform::World& w, std::string_view type_name, std::string_view method) {
  int n = 0;
  walk_world(w, type_name, [&](platform::Component* c) {
    // Counts only calls that call_method reports as made: three components with one refusal give
    // 2.
    n += w.call_method(c, method) ? 1 : 0;
    return true;
  });
  return n;
}
