#pragma once
// Look-ups the bot and the level's watch make every frame, from lists kept
// while the scene and the World's component (or object) serial hold. Each entry is
// tested at every look as the World's look-ups test it, so the answers are
// theirs.
#include <vector>

#include "platform/core/world.h"

namespace app {

// What World::find_object_of_type and find_all_with_tag test at each call,
// for an entry of a list from World::scene_objects_of_type or _with_tag.
inline bool live_entry(const platform::GameObject& o) { return !o.destroyed() && o.active_in_hierarchy(); }
inline bool live_entry(const platform::Component& c) { return !c.destroyed() && live_entry(c.game_object()); }

// The first live component of type T, as World::find_object_of_type finds it.
template <class T>
class KeptFirst {
 public:
  KeptFirst() { all_.reserve(8); }
  T* get(const platform::World& world) {
    if (scene_ != world.active_scene_id() || serial_ != world.component_serial()) {
      scene_ = world.active_scene_id();
      serial_ = world.component_serial();
      all_.clear();
      world.scene_objects_of_type(all_);
    }
    for (T* c : all_)
      if (live_entry(*c)) return c;
    return nullptr;
  }

 private:
  std::vector<T*> all_;
  uint64_t serial_ = 0;
  int scene_ = -1;
};

// The first live object of a name, as World::find finds it.
class KeptNamed {
 public:
  explicit KeptNamed(const char* name) : name_(name) { all_.reserve(4); }
  platform::GameObject* get(const platform::World& world) {
    if (scene_ != world.active_scene_id() || serial_ != world.objects_serial()) {
      scene_ = world.active_scene_id();
      serial_ = world.objects_serial();
      all_.clear();
      world.scene_objects_named(name_, all_);
    }
    for (platform::GameObject* o : all_)
      if (live_entry(*o)) return o;
    return nullptr;
  }

 private:
  const char* name_;
  std::vector<platform::GameObject*> all_;
  uint64_t serial_ = 0;
  int scene_ = -1;
};

}  // namespace app
