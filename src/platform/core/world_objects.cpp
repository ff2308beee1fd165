// The World's objects and their slots: creation, copies of templates,
// destruction requests, the end-of-frame flush and the freeing of slots.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/world_scratch.h"

namespace platform {

using detail::g_scratch;

// Objects and components live in reusable slots addressed by handles of index and generation, and
// the code here keeps the slots, the free lists and the creation-order lists in step. New objects
// are built first and woken afterwards, unless a build is in progress or the parent is not in the
// scene yet. Destruction has stages: destroy marks and queues, flush_destroys runs the callbacks,
// and compact_lists frees the slots last, once the other lists have let go of the pointers.
GameObject* World::new_object(std::string name, GameObject* parent, bool as_template) {
  uint32_t idx;
  if (!free_objects_.empty()) {
    // The slot freed last is reused first; compact_lists has already raised its generation, so the
    // new object gets a handle that differs from the old one.
    idx = free_objects_.back();
    free_objects_.pop_back();
  } else {
    idx = static_cast<uint32_t>(objects_.size());
    objects_.push_back({});
  }
  auto& slot = objects_[idx];
  slot.obj.reset(new GameObject(this, std::move(name)));
  GameObject* o = slot.obj.get();
  // The index is stored plus one: slot 4 is handed out as index 5, and object_at subtracts the one
  // again.
  o->handle_ = {idx + 1, slot.generation};
  o->order_ = ++order_counter_;
  // Anything made below a template is a template too, whatever the caller asked for, which keeps
  // create_object from waking it.
  o->template_ = as_template || (parent && parent->template_);
  o->scene_ = parent ? parent->scene_ : scene_serial_;
  o->parent_ = parent;
  if (parent) {
    parent->children_.push_back(o);
    if (parent->layout_watched_) LayoutChanges::bump();
  }
  objects_in_order_.push_back(o);
  ++names_serial_;
  return o;
}

// When the wake is skipped, the object waits for the wake_tree of its root or ancestor, which
// walks down to it.
GameObject* World::create_object(std::string name, GameObject* parent) {
  GameObject* o = new_object(std::move(name), parent, false);
  if (!o->template_ && !building_ && (!parent || parent->in_scene_)) wake_tree(o);
  return o;
}

GameObject* World::create_template(std::string name) { return new_object(std::move(name), nullptr, true); }

// Scene 0 is the mark switch_scene passes over when it collects the roots to destroy. Objects
// created under a kept one later take the 0 from their parent in new_object.
void World::keep_alive(GameObject* obj) {
  if (!obj) return;
  if (obj->parent_) {
    log_warning("keep_alive: \"" + obj->path() + "\" is not a root object; keeping its root instead");
    while (obj->parent_) obj = obj->parent_;
  }
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = 0;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

// Copies depth first and wakes nothing. Each copied object and component adds a pair of source and
// copy handles, which instantiate needs for remapping. The template flag is not taken from src, so
// a copy of a template is a live object unless its new parent is a template.
GameObject* World::clone_tree(const GameObject& src, GameObject* parent, HandleMap& objects, HandleMap& comps,
                              std::vector<Component*>& copies) {
  GameObject* o = new_object(src.name_, parent, false);
  o->tag_ = src.tag_;
  ++names_serial_;
  o->active_self_ = src.active_self_;
  o->transform_.local_position_ = src.transform_.local_position_;
  o->transform_.local_rotation_ = src.transform_.local_rotation_;
  o->transform_.local_scale_ = src.transform_.local_scale_;
  o->transform_.identity_ = src.transform_.identity_;
  objects.push_back({src.handle_, o->handle_});
  ++building_;  // attach without waking; the whole copy wakes once remapped
  for (Component* c : src.components_) {
    // No pair is recorded for a skipped component, so a reference to it keeps its old handle in
    // the copy.
    if (c->destroyed_) continue;
    Component* copy = o->add_component_instance(c->clone());
    comps.push_back({c->handle_, copy->handle_});
    copies.push_back(copy);
  }
  --building_;
  for (GameObject* child : src.children_)
    if (!child->destroyed()) clone_tree(*child, o, objects, comps, copies);
  return o;
}

namespace {
// Points references into the copied hierarchy at the copies.
class RemapFields : public Fields {
 public:
  RemapFields(const std::vector<std::pair<Handle, Handle>>& objects,
              const std::vector<std::pair<Handle, Handle>>& comps)
      : objects_(objects), comps_(comps) {}
  // A handle without a pair stays as it is. Copying A with its child B, a reference to B becomes
  // one to the new B, while a reference to some C outside the tree still means the same C.
  void ref(std::string_view, Handle& h, bool is_object) override {
    if (h.empty()) return;
    for (const auto& [from, to] : is_object ? objects_ : comps_)
      if (from == h) {
        h = to;
        return;
      }
  }

 private:
  const std::vector<std::pair<Handle, Handle>>& objects_;
  const std::vector<std::pair<Handle, Handle>>& comps_;
};
}  // namespace

// The order matters: the whole tree is cloned before remapping, because a component may refer to
// an object copied after it, and waking comes last so awake finds its references already pointing
// into the copy.
GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
  HandleMap objects, comps;
  std::vector<Component*> copies;
  GameObject* root = clone_tree(original, parent, objects, comps, copies);
  RemapFields remap(objects, comps);
  for (Component* c : copies) c->reflect(remap);
  int scene = parent ? parent->scene_ : scene_serial_;
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
  if (!building_ && (!parent || parent->in_scene_)) wake_tree(root);
  return root;
}

GameObject* World::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  // Place before waking so awake and on_enable see the final transform.
  ++building_;
  GameObject* root = instantiate(original, parent);
  --building_;
  root->transform_.set_position(position);
  root->transform_.set_rotation(rotation);
  // building_ is a count, not a flag. Called from a scene builder it goes from 1 to 2 and back to
  // 1, so nothing wakes here and switch_scene wakes the finished roots.
  if (!building_ && (!parent || parent->in_scene_)) wake_tree(root);
  return root;
}

// No callback runs here; that waits for flush_destroys. An object already pending, alone or with
// its parent's tree, returns at once and is not queued a second time.
void World::destroy(GameObject* obj) {
  if (!obj || obj->destroy_pending_ || obj->dead_) return;
  pending_destroy_objects_.push_back(obj);
  // The children go with it: lookups skip the whole tree from now on.
  bool watched = obj->parent_ && obj->parent_->layout_watched_;
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(obj);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroy_pending_ = true;
    watched |= o->layout_watched_;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
  if (watched) LayoutChanges::bump();
}

// The flag is set at once so that starts, delayed calls and enabling skip the component before the
// flush. It also stops a second request from queueing it again.
void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  pending_destroy_components_.push_back(c);
  if (c->owner_->layout_watched_) LayoutChanges::bump();
}

void World::on_component_attached(Component* c) {
  uint32_t idx;
  if (!free_components_.empty()) {
    idx = free_components_.back();
    free_components_.pop_back();
  } else {
    idx = static_cast<uint32_t>(components_.size());
    components_.push_back({});
  }
  auto& slot = components_[idx];
  // The slot owns the component from here on; the pointers in the object's and the World's lists
  // do not.
  slot.comp.reset(c);
  c->handle_ = {idx + 1, slot.generation};
  c->order_ = ++order_counter_;
  components_in_order_.push_back(c);
  ++component_serial_;
  GameObject* o = c->owner_;
  if (o->layout_watched_) LayoutChanges::bump();
  if (!building_ && o->in_scene_ && o->active_in_hierarchy_) wake_component(c);
}

// A handle with index 3 and generation 1 reads slot 2, and gives null once that slot has moved on
// to generation 2. An object that is only pending destruction is still returned.
GameObject* World::object_at(Handle h) const {
  if (h.empty() || h.index - 1 >= objects_.size()) return nullptr;
  const auto& s = objects_[h.index - 1];
  if (s.generation != h.generation || !s.obj || s.obj->dead_) return nullptr;
  return s.obj.get();
}

// destroyed_ is not tested, so a component waiting for the flush can still be found; one whose
// owner is dead cannot.
Component* World::component_at(Handle h) const {
  if (h.empty() || h.index - 1 >= components_.size()) return nullptr;
  const auto& s = components_[h.index - 1];
  if (s.generation != h.generation || !s.comp) return nullptr;
  Component* c = s.comp.get();
  if (c->owner_ && c->owner_->dead_) return nullptr;
  return c;
}

// Dead objects stay in the list until compact_lists, hence the filter.
size_t World::live_object_count() const {
  return std::count_if(objects_in_order_.begin(), objects_in_order_.end(), [](GameObject* o) { return !o->dead_; });
}
// Counts components already marked destroyed until compact_lists removes them.
size_t World::live_component_count() const { return components_in_order_.size(); }

void World::flush_destroys() {
  // Callbacks may destroy more: loop until quiet.
  while (!pending_destroy_objects_.empty() || !pending_destroy_components_.empty()) {
    std::vector<Component*> comps;
    // The queue is swapped into a local list because callbacks may push new requests while this
    // one is being walked; those are taken in the next round.
    comps.swap(pending_destroy_components_);
    for (Component* c : comps) {
      if (c->owner_->dead_) continue;
      c->destroyed_ = false;  // let the callbacks run once
      destroy_component_now(c);
      // The owner's list must drop the pointer before compact_lists frees the component.
      std::erase(c->owner_->components_, c);
      structural_change_ = true;
    }
    std::vector<GameObject*> objs;
    objs.swap(pending_destroy_objects_);
    for (GameObject* o : objs)
      if (!o->dead_) destroy_now(o);
  }
  if (structural_change_) compact_lists();
}

// Every list that holds component pointers is cleaned before the slots are freed, since the tests
// read destroyed_ through those pointers. Moving the freeing up would make them read released
// memory.
void World::compact_lists() {
  structural_change_ = false;
  // With true, components that are merely disabled stay listed; run_phase prunes those itself.
  for (int k = 0; k < 3; ++k) prune_run_list(k, true);
  std::erase_if(ready_, [](const StartCandidate& s) { return s.c->destroyed_; });
  // A scene switched from inside a start: the run keeps its places.
  for (auto* list : {&starting_, &woken_in_starts_})
    for (StartCandidate& s : *list)
      if (s.c && s.c->destroyed_) s.c = nullptr;
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
  std::erase_if(invokes_, [](const Invoke& iv) { return iv.cancelled || iv.owner->destroyed_; });
  // Free the slots; generations rise so old handles read as empty.
  std::erase_if(components_in_order_, [this](Component* c) {
    if (!c->destroyed_) return false;
    uint32_t idx = c->handle_.index - 1;
    components_[idx].comp.reset();
    components_[idx].generation++;
    free_components_.push_back(idx);
    ++component_serial_;
    return true;
  });
  std::erase_if(objects_in_order_, [this](GameObject* o) {
    if (!o->dead_) return false;
    o->components_.clear();  // owned by the component slots, freed above
    uint32_t idx = o->handle_.index - 1;
    objects_[idx].obj.reset();
    objects_[idx].generation++;
    free_objects_.push_back(idx);
    ++names_serial_;
    return true;
  });
}

}  // namespace platform
