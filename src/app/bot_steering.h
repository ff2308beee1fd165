#pragma once
// Where the bot wants the squad sideways: the nearest enemy ahead, else the
// upgrade gate ahead, else the middle, moved off the hurdles (and the
// downgrade gates, when no enemy waits there) just ahead.
//
// It runs before every frame, so what does not change between frames is
// kept: the scene's enemies, gates and pieces while no object or component
// is made or freed, and each hurdle's and gate's place while its transform
// and those above it are unchanged. Activity is tested at every look, as the
// World's look-ups do, and the arithmetic that decides is the same.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

class PlayerUpgrades;
class MiddlePathInfo;

namespace app {

class BotSteering {
 public:
  BotSteering();
  // The wanted sideways place for a squad at `me`.
  float target(platform::World& world, platform::Vec3 me);
  // Times the kept lists were made again (for tests).
  int rebuilds() const { return rebuilds_; }

 private:
  // A place read from a transform, kept with the chain's change mark.
  struct Look {
    uint64_t mark = 0;
    platform::Vec3 position, size;
    bool read = false;
  };
  // A hurdle's ref as last resolved and what the steering reads of it.
  struct Hurdle {
    platform::Handle handle;
    platform::GameObject* object = nullptr;
    uint64_t mark = ~uint64_t{0};
    float x = 0, z = 0;
    float behind = 0;  // -|size.z|: how far behind it still counts
    float half = 0;    // half its width and the clearance
  };
  struct Gate {
    PlayerUpgrades* gate = nullptr;
    Look look;
  };
  void refresh_lists(platform::World& world);
  // The transform's chain mark, the parent's part asked once per parent in a row.
  uint64_t mark_of(const platform::GameObject& o);
  const Look& look_at(const platform::GameObject& o, Look& look);

  int scene_ = -1;
  uint64_t components_ = 0, objects_ = 0;
  int rebuilds_ = 0;
  std::vector<platform::GameObject*> enemies_;  // "Flesh"-tagged, any activity
  std::vector<Gate> gates_;
  std::vector<PlayerUpgrades*> found_gates_;
  std::vector<MiddlePathInfo*> pieces_;
  std::vector<Hurdle> hurdles_;  // by running index over the live pieces' hurdle refs
  std::vector<std::pair<float, float>> blocked_;  // sideways stretches a hurdle blocks
  const platform::GameObject* last_parent_ = nullptr;
  uint64_t last_parent_mark_ = 0;
};

}  // namespace app
