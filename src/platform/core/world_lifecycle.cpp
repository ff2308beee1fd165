// Lifecycle walks: waking, enabling and disabling trees of objects, starts,
// the per-frame phases, and the teardown order of a destroyed tree.
#include <algorithm>

#include "platform/core/world.h"
#include "platform/core/world_scratch.h"

namespace platform {

using detail::g_scratch;
using detail::ScratchGuard;

void World::wake_component(Component* c) {
  GameObject* o = c->owner_;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->wake_order_ = ++wakes_;
    c->run_phases_ = static_cast<uint8_t>(c->phases() & kRunPhases);
    if (in_starts_) woken_in_starts_.push_back({c, kLateStart | ++late_wakes_});
    c->awake();
  }
  if (c->enabled_ && !c->enabled_called_ && !c->destroyed_ && o->active_in_hierarchy_ && !o->dead_) {
    c->enabled_called_ = true;
    if (c->run_phases_ & ~c->listed_) list_for_phases(c);
    if (!c->started_) note_enabled(c);
    c->on_enable();
  }
}

void World::list_for_phases(Component* c) {
  for (uint32_t phase : {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate}) {
    if (!(c->run_phases_ & phase) || (c->listed_ & phase)) continue;
    c->listed_ |= phase;
    const int k = run_list_index(phase);
    std::vector<Component*>& list = run_lists_[k];
    if (list.empty() || list.back()->wake_order_ < c->wake_order_) {
      list.push_back(c);  // woken now: the usual case
      continue;
    }
    auto at = std::upper_bound(list.begin(), list.end(), c->wake_order_,
                               [](uint64_t key, const Component* x) { return key < x->wake_order_; });
    const std::ptrdiff_t pos = at - list.begin();
    list.insert(at, c);
    if (walk_at_[k] >= 0 && pos <= walk_at_[k]) ++walk_at_[k];  // behind the walk: not this time
  }
}

void World::prune_run_list(int k, bool destroyed_only) {
  std::vector<Component*>& list = run_lists_[k];
  const uint8_t phase = static_cast<uint8_t>(k == 0 ? kPhaseUpdate : k == 1 ? kPhaseLateUpdate : kPhaseFixedUpdate);
  const std::ptrdiff_t walk = walk_at_[k];
  std::ptrdiff_t new_walk = walk;
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->destroyed_ && (destroyed_only || c->enabled_called_)) {
      list[out++] = c;
      continue;
    }
    c->listed_ &= static_cast<uint8_t>(~phase);
    // The walk goes on with the next one kept.
    if (walk >= 0 && static_cast<std::ptrdiff_t>(i) <= walk) --new_walk;
  }
  list.resize(out);
  walk_at_[k] = new_walk;
}

void World::note_enabled(Component* c) {
  if (!in_starts_) {
    ready_.push_back({c, c->order_});
    return;
  }
  // While the starts run: one whose place comes after the current one's
  // starts in this run, in its place; the others wait for the next frame.
  uint64_t key = c->order_;
  for (size_t i = woken_in_starts_.size(); i-- > 0;)
    if (woken_in_starts_[i].c == c) {
      key = woken_in_starts_[i].key;
      break;
    }
  if (key <= starting_[starting_at_].key) {
    ready_.push_back({c, c->order_});
    return;
  }
  auto at = std::upper_bound(starting_.begin() + static_cast<std::ptrdiff_t>(starting_at_) + 1, starting_.end(), key,
                             [](uint64_t k, const StartCandidate& s) { return k < s.key; });
  starting_.insert(at, {c, key});
}

void World::disable_component(Component* c) {
  if (c->enabled_called_) {
    c->enabled_called_ = false;
    unlisting_ |= c->listed_;
    c->on_disable();
  }
}

void World::refresh_hierarchy(GameObject* o, bool parent_active, std::vector<GameObject*>& became_active,
                              std::vector<GameObject*>& became_inactive) {
  bool now = parent_active && o->active_self_ && !o->destroy_pending_;
  if (now == o->active_in_hierarchy_) return;
  o->active_in_hierarchy_ = now;
  (now ? became_active : became_inactive).push_back(o);
  for (GameObject* c : o->children_) refresh_hierarchy(c, now, became_active, became_inactive);
}

void World::wake_tree(GameObject* root) {
  // Mark the whole tree as part of the scene first, then activate top-down.
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->in_scene_ = true;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
  bool parent_active = !root->parent_ || root->parent_->active_in_hierarchy_;
  ScratchGuard g;
  refresh_hierarchy(root, parent_active, g.a, g.b);
  for (size_t i = 0; i < g.a.size(); ++i) {
    GameObject* o = g.a[i];
    for (size_t k = 0; k < o->components_.size(); ++k) {
      if (!o->active_in_hierarchy_) break;
      wake_component(o->components_[k]);
    }
  }
}

void World::set_object_active(GameObject* o, bool on) {
  if (o->layout_watched_ && o->active_self_ != on) LayoutChanges::bump();
  o->active_self_ = on;
  if (!o->in_scene_ || o->dead_) return;  // templates and objects still being built only keep the flag
  bool parent_active = !o->parent_ || o->parent_->active_in_hierarchy_;
  ScratchGuard g;
  refresh_hierarchy(o, parent_active, g.a, g.b);
  if (o->layout_watched_ && (!g.a.empty() || !g.b.empty())) LayoutChanges::bump();
  // Children first on the way down, so a parent's on_disable sees its children already off.
  for (size_t i = g.b.size(); i-- > 0;) {
    GameObject* x = g.b[i];
    for (Component* c : x->components_) {
      stop_routines_of(c);
      disable_component(c);
    }
  }
  for (size_t i = 0; i < g.a.size(); ++i) {
    GameObject* x = g.a[i];
    for (size_t k = 0; k < x->components_.size(); ++k) {
      if (!x->active_in_hierarchy_) break;
      wake_component(x->components_[k]);
    }
  }
}

void World::set_component_enabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  GameObject* o = c->owner_;
  if (o->layout_watched_) LayoutChanges::bump();
  if (!o->in_scene_ || !o->active_in_hierarchy_ || c->destroyed_) return;
  if (on)
    wake_component(c);
  else
    disable_component(c);
}

bool World::live_in_scene(const GameObject* o) const {
  return o->in_scene_ && !o->template_ && !o->destroy_pending_ && !o->dead_;
}

bool World::live_in_scene(const Component* c) const {
  const GameObject* o = c->owner_;
  return !c->destroyed_ && live_in_scene(o) && o->active_in_hierarchy_;
}

void World::run_starts() {
  // Starts go in creation order; one woken by a start goes after all of
  // those, in the order of waking; one enabled by a start starts in this
  // run when its place is still ahead, else next frame.
  if (ready_.empty()) return;
  starting_.swap(ready_);
  ready_.clear();
  auto by_key = [](const StartCandidate& a, const StartCandidate& b) { return a.key < b.key; };
  std::sort(starting_.begin(), starting_.end(), by_key);
  starting_.erase(std::unique(starting_.begin(), starting_.end(),
                              [](const StartCandidate& a, const StartCandidate& b) { return a.c == b.c; }),
                  starting_.end());
  in_starts_ = true;
  for (starting_at_ = 0; starting_at_ < starting_.size(); ++starting_at_) {
    Component* c = starting_[starting_at_].c;
    if (!c || c->destroyed_ || c->started_ || !c->is_active_and_enabled()) continue;
    c->started_ = true;
    c->start();
  }
  in_starts_ = false;
  starting_.clear();
  woken_in_starts_.clear();
}

void World::run_phase(uint32_t phase) {
  const int k = run_list_index(phase);
  const std::vector<Component*>& list = run_lists_[k];
  if (list.empty()) return;  // a menu has nothing in the physics steps
  // A call may change the list (see list_for_phases), which then moves the
  // walk's place: the place is published around each call.
  for (std::ptrdiff_t at = 0; at < static_cast<std::ptrdiff_t>(list.size()); ++at) {
    Component* c = list[static_cast<size_t>(at)];
    // Switched off since it was listed, destroyed, or not started yet.
    if (!c->is_active_and_enabled() || !c->started_) continue;
    walk_at_[k] = at;
    switch (phase) {
      case kPhaseUpdate: c->update(); break;
      case kPhaseLateUpdate: c->late_update(); break;
      default: c->fixed_update(); break;
    }
    at = walk_at_[k];
  }
  walk_at_[k] = -1;
  if (unlisting_ & phase) {
    unlisting_ &= static_cast<uint8_t>(~phase);
    prune_run_list(k, false);
  }
}

void World::destroy_component_now(Component* c) {
  GameObject* o = c->owner_;
  if (o->in_scene_ && o->active_in_hierarchy_) disable_component(c);
  stop_routines_of(c);
  cancel_invoke(c, {});
  if (c->awoken_) c->on_destroy();
  c->destroyed_ = true;
}

void World::destroy_now(GameObject* root) {
  // Off first (children before parents), then gone.
  std::vector<GameObject*>& order = g_scratch.acquire();
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  for (size_t i = order.size(); i-- > 0;) {
    GameObject* o = order[i];
    if (o->in_scene_ && o->active_in_hierarchy_)
      for (Component* c : o->components_) {
        stop_routines_of(c);
        disable_component(c);
      }
    o->active_in_hierarchy_ = false;
  }
  for (size_t i = order.size(); i-- > 0;) {
    GameObject* o = order[i];
    for (Component* c : o->components_) {
      stop_routines_of(c);
      cancel_invoke(c, {});
      if (c->awoken_ && !c->destroyed_) c->on_destroy();
      c->destroyed_ = true;
    }
    o->dead_ = true;
  }
  if (root->layout_watched_ || (root->parent_ && root->parent_->layout_watched_)) LayoutChanges::bump();
  if (root->parent_) std::erase(root->parent_->children_, root);
  root->parent_ = nullptr;
  root->transform_.mark_changed();
  g_scratch.release();
  g_scratch.release();
  structural_change_ = true;
}

}  // namespace platform
