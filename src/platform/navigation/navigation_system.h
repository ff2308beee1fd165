#pragma once
// Drives navigation once per frame, after all frame updates: agents join the
// active surface's crowd, hand over their destinations, the crowd moves by
// the game's frame time (nothing moves while time stands still), and each
// agent's object is moved to where the crowd put it.
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"

namespace platform {

class NavigationAgent;
class NavigationSurface;

class NavigationSystem : public System {
 public:
  NavigationSystem();

  void after_update(World& world) override;

  // The surface agents use: the first one enabled that is still active.
  NavigationSurface* surface() const { return surface_.get(); }
  // Enabled agents, on the mesh or waiting for it.
  int agent_count() const { return static_cast<int>(agents_.size()); }

  // Called by the components as they are enabled and disabled.
  void surface_enabled(NavigationSurface& surface);
  void surface_disabled(NavigationSurface& surface);
  void agent_enabled(NavigationAgent& agent);
  void agent_disabled(NavigationAgent& agent);

 private:
  Ref<NavigationSurface> surface_;
  std::vector<Ref<NavigationAgent>> agents_;
};

}  // namespace platform
