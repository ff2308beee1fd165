#include "app/bot_steering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
// Room around a hurdle's span of squad places, far above the rounding of
// the places and their differences.
constexpr float kSpanRoom = 1;
}  // namespace

BotSteering::BotSteering() {
  enemies_.reserve(kScratchReserve);
  gates_.reserve(kScratchReserve);
  found_gates_.reserve(kScratchReserve);
  pieces_.reserve(kScratchReserve);
  found_pieces_.reserve(kScratchReserve);
  handles_.reserve(kScratchReserve);
  hurdles_.reserve(kScratchReserve);
  spans_.reserve(kScratchReserve);
  near_.reserve(kScratchReserve);
  blocked_.reserve(kScratchReserve);
}

void BotSteering::refresh_lists(World& world) {
  if (world_ == &world && scene_ == world.active_scene_id() && components_ == world.component_serial() &&
      objects_ == world.objects_serial())
    return;
  world_ = &world;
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
  found_pieces_.clear();
  world.scene_objects_of_type(found_pieces_);
  pieces_.clear();
  for (MiddlePathInfo* p : found_pieces_) pieces_.push_back({p, nullptr, 0, 0});
  // Freed or made objects may reuse a handle's slot: resolve every ref again.
  hurdles_checked_ = false;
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

static_assert(sizeof(Ref<GameObject>) == sizeof(Handle));

bool BotSteering::refs_changed() const {
  for (const Piece& p : pieces_) {
    const std::vector<Ref<GameObject>>& refs = p.info->MyHurdles;
    if (refs.data() != p.refs || refs.size() != p.count) return true;
    if (p.count != 0 && std::memcmp(refs.data(), handles_.data() + p.first, p.count * sizeof(Handle)) != 0)
      return true;
  }
  return false;
}

void BotSteering::recheck_hurdles() {
  ++rechecks_;
  // Kept entries are reused where the handle is the same (the slot then
  // holds the same object, as no object was freed since the lists).
  size_t total = 0;
  for (const Piece& p : pieces_) total += p.info->MyHurdles.size();
  const bool fresh = !hurdles_checked_ || total != handles_.size();
  if (fresh) {
    handles_.assign(total, Handle{});
    hurdles_.assign(total, Hurdle{});
  }
  uint32_t slot = 0;
  for (uint32_t k = 0; k < pieces_.size(); ++k) {
    Piece& p = pieces_[k];
    const std::vector<Ref<GameObject>>& refs = p.info->MyHurdles;
    p.refs = refs.data();
    p.count = static_cast<uint32_t>(refs.size());
    p.first = slot;
    for (const Ref<GameObject>& ref : refs) {
      Hurdle& h = hurdles_[slot];
      Handle& kept = handles_[slot];
      ++slot;
      const Handle handle = ref.handle();
      if (fresh || handle != kept) h = {ref.get(), ~uint64_t{0}};
      kept = handle;
      h.piece = k;
    }
  }
  // Read every place whose chain moved, and hear of the next move of any.
  last_parent_ = nullptr;
  spans_.clear();
  widest_ = 0;
  for (uint32_t i = 0; i < hurdles_.size(); ++i) {
    Hurdle& h = hurdles_[i];
    if (!h.object) continue;
    const uint64_t mark = mark_of(*h.object);
    if (mark != h.mark) {
      const Vec3 p = h.object->transform().position();
      const Vec3 size = h.object->transform().lossy_scale();
      h.mark = mark;
      h.x = p.x;
      h.z = p.z;
      h.behind = -std::fabs(size.z);
      h.half = std::fabs(size.x) * 0.5f + kClearance;
    }
    for (GameObject* o = h.object; o; o = o->parent()) o->transform().watch_next_change();
    // It counts while behind <= z - me.z <= look-ahead; a little room either
    // side covers the rounding of the difference, the exact test follows.
    Span s{h.z - kHurdleLookAhead - kSpanRoom, h.z - h.behind + kSpanRoom, i};
    if (!(s.from <= s.to)) {  // not finite: always looked at
      s.from = -std::numeric_limits<float>::infinity();
      s.to = std::numeric_limits<float>::infinity();
    }
    widest_ = std::max(widest_, s.to - s.from);
    spans_.push_back(s);
  }
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  watched_ = Transform::watched_changes();
  hurdles_checked_ = true;
}

float BotSteering::target(World& world, Vec3 me) {
  refresh_lists(world);
  last_parent_ = nullptr;  // marks are read afresh every frame
  // Nearest enemy ahead, else the upgrade gate ahead, else the middle.
  float best = 1e9f, target = 0;
  bool found = false;
  for (GameObject* e : enemies_) {
    // live_entry, the activity first: most of them wait switched off in a pool.
    if (!e->active_in_hierarchy() || e->destroyed()) continue;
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
  if (!hurdles_checked_ || Transform::watched_changes() != watched_ || refs_changed()) recheck_hurdles();
  // The hurdles whose spans hold the squad's place, then in piece order.
  near_.clear();
  const float at = me.z;
  if (at != at) {  // no place: every difference fails both tests, so every hurdle counts
    for (uint32_t i = 0; i < hurdles_.size(); ++i) near_.push_back(i);
  } else {
    auto it = std::upper_bound(spans_.begin(), spans_.end(), at, [](float v, const Span& s) { return v < s.from; });
    const float earliest = at - widest_ - kSpanRoom;
    while (it != spans_.begin()) {
      --it;
      if (it->from < earliest) break;
      if (it->to >= at) near_.push_back(it->hurdle);
    }
    // A few at a time: an insertion sort.
    for (size_t i = 1; i < near_.size(); ++i)
      for (size_t j = i; j > 0 && near_[j] < near_[j - 1]; --j) std::swap(near_[j], near_[j - 1]);
  }
  for (uint32_t i : near_) {
    const Hurdle& hurdle = hurdles_[i];
    const GameObject* h = hurdle.object;
    if (!h || !h->active_in_hierarchy() || !live_entry(*pieces_[hurdle.piece].info)) continue;
    const float dz = hurdle.z - me.z;
    if (dz < hurdle.behind || dz > kHurdleLookAhead) continue;
    blocked_.push_back({hurdle.x - hurdle.half, hurdle.x + hurdle.half});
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
