/*
 * Forwards a component's requests for transforms, delayed calls and routines through owner_ to its
 * object or World, passing itself along as the one the call belongs to; the component must be
 * attached first, since nothing here tests owner_ for null.
 */
#include "platform/core/component.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::set_enabled(bool on) { owner_->world().set_component_enabled(this, on); }

void Component::invoke(std::string_view method, float seconds) { world().add_invoke(this, method, seconds, -1); }
void Component::invoke_repeating(std::string_view method, float seconds, float period) {
  // A negative period becomes 0, so a repeating call can't carry the -1 that invoke() passes: -0.5
  // goes on as 0.
  world().add_invoke(this, method, seconds, period < 0 ? 0 : period);
}
void Component::cancel_invoke(std::string_view method) { world().cancel_invoke(this, method); }
void Component::cancel_invoke() { world().cancel_invoke(this, {}); }
bool Component::is_invoking(std::string_view method) const { return world().is_invoking(this, method); }

RoutineId Component::start_routine(Routine r) { return world().start_routine(this, std::move(r)); }
void Component::stop_routine(RoutineId id) { world().stop_routine(id); }
void Component::stop_all_routines() { world().stop_routines_of(this); }

}  // namespace platform
