#include "app/bot_steering.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "app/scene_lists.h"
#include "level/middle_path_info.h"
#include "level/player_upgrades.h"

namespace app {

using namespace platform;

namespace {
constexpr float kLookAhead = 26;   // world units ahead it cares about
constexpr float kHalfWidth = 4.2f; // how far from the middle it will steer
constexpr float kHurdleLookAhead = 6;
constexpr float kClearance = 0.8f;  // the squad's half width and a little room
// Room for a long level's enemies, gates, pieces and hurdles, so the lists
// never grow in the middle of play.
constexpr size_t kScratchReserve = 256;
}  // namespace

BotSteering::BotSteering() {
  enemies_.reserve(kScratchReserve);
  gates_.reserve(kScratchReserve);
  found_gates_.reserve(kScratchReserve);
  pieces_.reserve(kScratchReserve);
  hurdles_.reserve(kScratchReserve);
  blocked_.reserve(kScratchReserve);
}

void BotSteering::refresh_lists(World& world) {
  if (scene_ == world.active_scene_id() && components_ == world.component_serial() &&
      objects_ == world.objects_serial())
    return;
  scene_ = world.active_scene_id();
  components_ = world.component_serial();
  objects_ = world.objects_serial();
  ++rebuilds_;
  enemies_.clear();
  world.scene_objects_with_tag("Flesh", enemies_);
  gates_.clear();
  found_gates_.clear();
  world.scene_objects_of_type(found_gates_);
  for (PlayerUpgrades* g : found_gates_) gates_.push_back({g, {}});
  pieces_.clear();
  world.scene_objects_of_type(pieces_);
  // Freed or made objects may reuse a handle's slot: resolve every ref again.
  hurdles_.clear();
}

inline uint64_t BotSteering::mark_of(const GameObject& o) {
  const GameObject* p = o.parent();
  if (p != last_parent_) {
    last_parent_ = p;
    last_parent_mark_ = p ? p->transform().chain_changes() : 0;
  }
  return std::max(o.transform().changes(), last_parent_mark_);
}

inline const BotSteering::Look& BotSteering::look_at(const GameObject& o, Look& look) {
  const uint64_t mark = mark_of(o);
  if (!look.read || look.mark != mark) [[unlikely]]
    look = {mark, o.transform().position(), o.transform().lossy_scale(), true};
  return look;
}

float BotSteering::target(World& world, Vec3 me) {
  refresh_lists(world);
  last_parent_ = nullptr;  // marks are read afresh every frame
  // Nearest enemy ahead, else the upgrade gate ahead, else the middle.
  float best = 1e9f, target = 0;
  bool found = false;
  for (GameObject* e : enemies_) {
    if (!live_entry(*e)) continue;
    Vec3 p = e->transform().position();
    float dz = p.z - me.z;
    if (dz < 0.5f || dz > kLookAhead) continue;
    if (dz < best) {
      best = dz;
      target = p.x;
      found = true;
    }
  }
  const bool enemy_found = found;
  if (!found) {
    for (Gate& g : gates_) {
      if (g.gate->MyType != UporDown::Upgrade || !live_entry(*g.gate)) continue;
      Vec3 p = look_at(g.gate->game_object(), g.look).position;
      float dz = p.z - me.z;
      if (dz < 0 || dz > kLookAhead || dz >= best) continue;
      best = dz;
      target = p.x;
      found = true;
    }
  }
  target = std::clamp(target, -kHalfWidth, kHalfWidth);

  // Keep out of the way of the hurdles just ahead: a wanted place inside a
  // blocked stretch moves to that stretch's nearer free edge.
  blocked_.clear();
  size_t slot = 0;
  // The parent's chain mark, asked once per parent in a row (hurdles of a
  // piece share theirs); a hurdle's own mark is its transform's.
  const GameObject* parent = nullptr;
  uint64_t parent_mark = 0;
  for (MiddlePathInfo* piece : pieces_) {
    if (!live_entry(*piece)) continue;
    const size_t n = piece->MyHurdles.size();
    if (slot + n > hurdles_.size()) hurdles_.resize(slot + n);
    const Ref<GameObject>* refs = piece->MyHurdles.data();
    Hurdle* kept = hurdles_.data() + slot;
    slot += n;
    for (size_t i = 0; i < n; ++i) {
      Hurdle& hurdle = kept[i];
      const Handle handle = refs[i].handle();
      if (std::bit_cast<uint64_t>(handle) != std::bit_cast<uint64_t>(hurdle.handle)) [[unlikely]]
        hurdle = {handle, refs[i].get()};
      const GameObject* h = hurdle.object;
      if (!h || !h->active_in_hierarchy()) continue;
      if (h->parent() != parent) {
        parent = h->parent();
        parent_mark = parent ? parent->transform().chain_changes() : 0;
      }
      const uint64_t own = h->transform().changes();
      const uint64_t mark = own > parent_mark ? own : parent_mark;
      if (mark != hurdle.mark) [[unlikely]] {
        const Vec3 p = h->transform().position();
        const Vec3 size = h->transform().lossy_scale();
        hurdle.mark = mark;
        hurdle.x = p.x;
        hurdle.z = p.z;
        hurdle.behind = -std::fabs(size.z);
        hurdle.half = std::fabs(size.x) * 0.5f + kClearance;
      }
      const float dz = hurdle.z - me.z;
      if (dz < hurdle.behind || dz > kHurdleLookAhead) continue;
      blocked_.push_back({hurdle.x - hurdle.half, hurdle.x + hurdle.half});
    }
  }
  // Downgrade gates ahead are hurdles too, unless an enemy must be met there.
  if (!enemy_found)
    for (Gate& g : gates_) {
      if (g.gate->MyType != UporDown::Downgrade || !live_entry(*g.gate)) continue;
      const Look& look = look_at(g.gate->game_object(), g.look);
      Vec3 p = look.position;
      float dz = p.z - me.z;
      if (dz < 0 || dz > kHurdleLookAhead) continue;
      float half = std::fabs(look.size.x) * 0.5f + kClearance;
      blocked_.push_back({p.x - half, p.x + half});
    }
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (const auto& [lo, hi] : blocked_) {
      if (target <= lo || target >= hi) continue;
      float left = lo - 0.05f, right = hi + 0.05f;
      bool left_ok = left >= -kHalfWidth, right_ok = right <= kHalfWidth;
      if (left_ok && (!right_ok || std::fabs(me.x - left) <= std::fabs(me.x - right)))
        target = left;
      else if (right_ok)
        target = right;
      moved = true;
    }
    if (!moved) break;
  }
  return target;
}

}  // namespace app
