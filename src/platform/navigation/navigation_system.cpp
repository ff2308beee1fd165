#include "platform/navigation/navigation_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_surface.h"

namespace platform {

namespace {
// Room for every agent a level enables without growing during play.
constexpr size_t kAgentReserve = 1024;
}  // namespace

NavigationSystem::NavigationSystem() { agents_.reserve(kAgentReserve); }

void NavigationSystem::surface_enabled(NavigationSurface& surface) {
  NavigationSurface* current = surface_.get();
  if (current == &surface) return;
  if (current && current->is_active_and_enabled()) {
    log_warning("NavigationSurface '" + surface.game_object().name() + "' ignored: agents already use '" +
                current->game_object().name() + "'");
    return;
  }
  surface_ = Ref<NavigationSurface>(&surface);
}

void NavigationSystem::surface_disabled(NavigationSurface& surface) {
  if (surface_.get() != &surface) return;
  surface_.reset();
  // Another surface that was turned away earlier may take over.
  std::vector<NavigationSurface*> others;
  surface.world().find_objects_of_type(others);
  for (NavigationSurface* s : others)
    if (s != &surface && s->is_active_and_enabled()) {
      surface_ = Ref<NavigationSurface>(s);
      break;
    }
}

void NavigationSystem::agent_enabled(NavigationAgent& agent) {
  Ref<NavigationAgent> r(&agent);
  if (std::find(agents_.begin(), agents_.end(), r) == agents_.end()) agents_.push_back(r);
}

void NavigationSystem::agent_disabled(NavigationAgent& agent) {
  Ref<NavigationAgent> r(&agent);
  auto it = std::find(agents_.begin(), agents_.end(), r);
  if (it == agents_.end()) return;
  *it = agents_.back();
  agents_.pop_back();
}

void NavigationSystem::after_update(World& world) {
  NavigationSurface* surface = surface_.get();
  if (!surface || !surface->has_mesh()) return;
  NavigationCrowd& crowd = surface->crowd();
  if (!crowd.ready()) return;

  for (size_t i = 0; i < agents_.size();) {
    NavigationAgent* agent = agents_[i].get();
    if (!agent || !agent->is_active_and_enabled()) {
      agents_[i] = agents_.back();
      agents_.pop_back();
      continue;
    }
    agent->sync(*surface, crowd);
    ++i;
  }

  crowd.update(world.time().delta_time);

  // Slots are found through the holder's handle: a slot whose agent is gone
  // is freed here and never moves whatever now lives in the old agent's place.
  for (int i = crowd.slot_end() - 1; i >= 0; --i) {
    Handle h = crowd.owner(i);
    if (h.empty()) continue;
    NavigationAgent* agent = Ref<NavigationAgent>::from_handle(h).get();
    if (!agent || !agent->is_active_and_enabled()) {
      crowd.remove(i);
      continue;
    }
    agent->follow(crowd, i);
  }
}

}  // namespace platform
