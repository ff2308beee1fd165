#pragma once
// Scene objects: name, tag, own active flag, parent and children, a transform
// and an ordered list of components. Objects are owned by the World; code
// keeps Ref<GameObject> across frames, never a raw pointer.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_cast.h"
#include "platform/core/transform.h"

namespace platform {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // keep_world: the object stays where it is in the world.
  void set_parent(GameObject* parent, bool keep_world = true);
  // A direct child by name, or a path "a/b/c" below this object.
  GameObject* find_child(std::string_view path) const;
  // Path from the root, names joined by '/'.
  std::string path() const;

  const std::vector<Component*>& components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (Component* c : components_)
      if (!c->destroyed())
        if (auto* t = component_cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  void get_components(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (!c->destroyed())
        if (auto* t = component_cast<T>(c)) out.push_back(t);
  }
  // This object first, then the children depth first; inactive ones only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    get_components<T>(out);
    for (GameObject* c : children_) c->get_components_in_children<T>(out, include_inactive);
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  // Adds a component; on an object active in the scene it wakes at once.
  template <class T, class... A>
  T* add_component(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* add_component_instance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
  }

  World& world() const { return *world_; }
  Ref<GameObject> ref() const { return Ref<GameObject>(this); }
  Handle handle() const { return handle_; }
  // Held outside the running scene: never woken, found, drawn or simulated.
  bool is_template() const { return template_; }
  bool destroyed() const { return destroy_pending_ || dead_; }
  int scene_id() const { return scene_; }

  // The interface layout reads this object: from now on a change of its
  // parent, children, activity or components (added, enabled, destroyed)
  // bumps LayoutChanges (watched.h). Kept once set; a stale mark only costs
  // a look.
  void watch_layout() { layout_watched_ = true; }
  bool layout_watched() const { return layout_watched_; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World* w, std::string name);
  void attach(std::unique_ptr<Component> c);

  World* world_;
  Handle handle_{};
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool template_ = false;
  bool in_scene_ = false;       // woken into the scene (not a template, not still being built)
  bool destroy_pending_ = false;
  bool dead_ = false;
  bool layout_watched_ = false;
  int scene_ = 0;               // 0: kept alive across scene loads
  uint64_t order_ = 0;
  Transform transform_{this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Component*> components_;
};

// Activity first: most components asked sit switched off in pools.
inline bool Component::is_active_and_enabled() const {
  return owner_ && owner_->active_in_hierarchy() && enabled_ && !destroyed_ && !owner_->destroyed() &&
         !owner_->is_template();
}

}  // namespace platform
