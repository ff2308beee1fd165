// Scenes: the registry of builders and the switch from one scene to the next.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

void World::register_scene(std::string name, SceneBuilder builder, SceneCheck check) {
  for (auto& s : scenes_)
    if (s.name == name) {
      s.builder = std::move(builder);
      s.check = std::move(check);
      return;
    }
  scenes_.push_back({std::move(name), std::move(builder), std::move(check)});
}

bool World::has_scene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == name; });
}

void World::load_scene(std::string_view name) {
  pending_scene_ = std::string(name);
  scene_switch_pending_ = true;
}

std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = std::string(name);
  return async_;
}

bool World::load_scene_now(std::string_view name) { return switch_scene(std::string(name)); }

bool World::switch_scene(const std::string& name) {
  const SceneEntry* entry = nullptr;
  for (auto& s : scenes_)
    if (s.name == name) entry = &s;
  if (!entry) {
    log_error("Scene \"" + name + "\" is not registered; staying in \"" + active_scene_ + "\"");
    return false;
  }
  // Copies: the check and the builder may register scenes.
  SceneBuilder builder = entry->builder;
  if (SceneCheck check = entry->check) {
    // Asked while the running scene is whole: a scene that cannot be built
    // must not leave the game with none.
    if (std::string error = check(); !error.empty()) {
      log_error("Scene \"" + name + "\" cannot be built: " + error +
                (active_scene_.empty() ? std::string() : "; staying in \"" + active_scene_ + "\""));
      return false;
    }
  }
  std::vector<GameObject*> old;
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && o->scene_ != 0 && !o->dead_) old.push_back(o);
  for (GameObject* o : old) destroy_now(o);
  flush_destroys();
  compact_lists();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->scene_unloaded(*this);

  ++scene_serial_;
  active_scene_ = name;
  LayoutChanges::bump();  // a new interface, whatever was watched before
  ++building_;
  builder(*this);
  --building_;
  // Wake the new scene's roots in creation order.
  std::vector<GameObject*> roots_now;
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && !o->template_ && !o->in_scene_ && !o->dead_) roots_now.push_back(o);
  for (GameObject* o : roots_now) wake_tree(o);
  return true;
}

}  // namespace platform
