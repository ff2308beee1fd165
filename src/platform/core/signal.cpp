#include "platform/core/signal.h"

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform::detail {

Component* live_component(Handle h) {
  Component* c = resolve_component(h);
  // Skipped from the destroy call on, as lookups skip it, not only once freed.
  return c && !c->destroyed() && !c->game_object().destroyed() ? c : nullptr;
}

}  // namespace platform::detail
