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
//
// The hurdles stand still once the path is made, so they are also kept in
// order along the path: a frame looks only at those near the squad. Their
// transforms (and those above) are watched, so any move, anywhere, makes the
// next frame check every hurdle's place again.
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
  // Times every hurdle's place was checked again (for tests).
  int rechecks() const { return rechecks_; }

 private:
  // A place read from a transform, kept with the chain's change mark.
  struct Look {
    uint64_t mark = 0;
    platform::Vec3 position, size;
    bool read = false;
  };
  // A hurdle's ref as last resolved and what the steering reads of it.
  struct Hurdle {
    platform::GameObject* object = nullptr;
    uint64_t mark = ~uint64_t{0};
    float x = 0, z = 0;
    float behind = 0;  // -|size.z|: how far behind it still counts
    float half = 0;    // half its width and the clearance
    uint32_t piece = 0;
  };
  struct Gate {
    PlayerUpgrades* gate = nullptr;
    Look look;
  };
  // A piece's refs as last seen: where they lie, and their first kept hurdle.
  struct Piece {
    MiddlePathInfo* info = nullptr;
    const void* refs = nullptr;
    uint32_t count = 0;
    uint32_t first = 0;
  };
  // Where a hurdle can count, in squad places along the path (with room
  // for rounding): the window ahead is found among these, sorted by `from`.
  struct Span {
    float from, to;
    uint32_t hurdle;
  };
  void refresh_lists(platform::World& world);
  // True when some piece's refs differ from the kept ones.
  bool refs_changed() const;
  // Resolves every ref again where it changed, reads every moved place,
  // watches the chains and sorts the spans.
  void recheck_hurdles();
  // The transform's chain mark, the parent's part asked once per parent in a row.
  uint64_t mark_of(const platform::GameObject& o);
  const Look& look_at(const platform::GameObject& o, Look& look);

  const platform::World* world_ = nullptr;
  int scene_ = -1;
  uint64_t components_ = 0, objects_ = 0;
  int rebuilds_ = 0, rechecks_ = 0;
  bool hurdles_checked_ = false;
  uint64_t watched_ = 0;  // Transform::watched_changes() at the last recheck
  std::vector<platform::GameObject*> enemies_;  // "Flesh"-tagged, any activity
  std::vector<Gate> gates_;
  std::vector<PlayerUpgrades*> found_gates_;
  std::vector<Piece> pieces_;  // every piece of the scene, any activity
  std::vector<MiddlePathInfo*> found_pieces_;
  std::vector<platform::Handle> handles_;  // every piece's refs, in piece order
  std::vector<Hurdle> hurdles_;            // by the same index
  std::vector<Span> spans_;
  float widest_ = 0;  // the longest span
  std::vector<uint32_t> near_;  // this frame's hurdles by index
  std::vector<std::pair<float, float>> blocked_;  // sideways stretches a hurdle blocks
  const platform::GameObject* last_parent_ = nullptr;
  uint64_t last_parent_mark_ = 0;
};

}  // namespace app
