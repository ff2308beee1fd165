#include "state/by_name.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

platform::Component* component_by_type(const platform::GameObject& obj, std::string_view type_name) {
  for (platform::Component* c : obj.components())
    if (!c->destroyed() && type_name == c->type_name()) return c;
  return nullptr;
}

namespace {
class BoolSetter : public platform::Fields {
 public:
  BoolSetter(std::string_view name, bool value) : name_(name), value_(value) {}
  void field(std::string_view name, bool& v) override {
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
  bool value_;
  int depth_ = 0;
};
}  // namespace

bool set_bool_field(platform::Component& c, std::string_view field, bool value) {
  BoolSetter s(field, value);
  c.reflect(s);
  return s.found;
}

namespace {
void collect(const platform::GameObject& obj, std::string_view type_name, std::vector<platform::Component*>& out) {
  if (obj.destroyed() || !obj.active_in_hierarchy()) return;
  for (platform::Component* c : obj.components())
    if (!c->destroyed() && type_name == c->type_name()) out.push_back(c);
  for (const platform::GameObject* child : obj.children()) collect(*child, type_name, out);
}
}  // namespace

void components_by_type(std::string_view type_name, std::vector<platform::Component*>& out) {
  std::vector<platform::GameObject*> roots;
  platform::world().roots(roots);
  for (const platform::GameObject* root : roots) collect(*root, type_name, out);
}
