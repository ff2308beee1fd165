#pragma once
// Which pairs touched last step, so that only the first step of a contact
// reports. A pair is named by the registration serials of its two colliders:
// a collider that is switched off and on again comes back with a new serial,
// so its old contacts cannot carry over. Each touch also keeps a tag from its
// owner (the physics system's two collider slots), so that the last step's
// contacts can be walked and carried over. The last step's keys sit in an
// open-addressed table, so nothing needs sorting but the few begins.
// Touches between two colliders that stay put are held instead: they are not
// added again every step but kept until the owner drops one (a side moved or
// left), and a dropped one still counts as touching in the last step for the
// rest of the step it was dropped in. No allocation once the buffers have
// grown.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class ContactTracker {
 public:
  struct Touch {
    uint64_t key;
    uint64_t tag;
  };

  // Never 0 for serials of 1 or more: 0 marks a free place in the table.
  static constexpr uint64_t key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
  }

  void reserve(size_t pairs);
  // Records that a pair touches this step; payload comes back for a begin,
  // tag with last_step(). A pair added twice in a step counts once (its first).
  void add(uint64_t pair_key, uint32_t payload, uint64_t tag) {
    if (added_ == current_.size()) grow();  // a plain store otherwise: this runs for every touching pair
    current_[added_++] = {pair_key, tag, payload};
  }
  // Appends the payloads of pairs that touch now and did not last step, in
  // key order; this step then becomes the last step.
  void finish_step(std::vector<uint32_t>& begins);
  // The pair touched in the last finished step.
  bool touched_last_step(uint64_t pair_key) const {
    return contains(table_, pair_key) || held_last_step(pair_key);
  }
  // The last finished step's touches that are not held, in the order they were added.
  const std::vector<Touch>& last_step() const { return previous_; }
  // A touch of the last step (from last_step()) that goes on unchanged: held
  // from now on, never a begin. The owner keeps it out of add().
  void hold(uint64_t pair_key, uint64_t tag);
  const std::vector<Touch>& held() const { return held_; }
  // Ends held()[i] (the last one takes its place).
  void drop_held(size_t i);
  // Forgets every contact (the next step reports all touching pairs anew;
  // the physics system must then also stop trusting steady pairs).
  void clear();
  size_t touching() const { return previous_.size() + held_.size(); }

 private:
  struct Current {
    uint64_t key;
    uint64_t tag;
    uint32_t payload;
  };
  // A table place holds a key of the step it is stamped with; any other
  // stamp is a free place, so a table is emptied by taking a new stamp.
  struct Place {
    uint64_t key;
    uint32_t stamp;
  };
  struct Table {
    std::vector<Place> places;  // a power of two long, at most half full
    uint32_t stamp = 0;
  };
  static size_t slot_of(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
  static bool contains(const Table& table, uint64_t key);
  // False when the key was there already.
  static bool insert(Table& table, uint64_t key);

  void grow() { current_.resize(2 * current_.size() + 64); }

  // Held keys: a place with key 0 is free; dropped is 0 while held, else the
  // step it was dropped in (it answers for that step, then is dead).
  struct HeldPlace {
    uint64_t key;
    uint32_t dropped;
  };
  bool held_last_step(uint64_t key) const;
  HeldPlace* find_held(uint64_t key);
  void rebuild_held(size_t places);

  std::vector<Current> current_;  // the first added_ are this step's
  size_t added_ = 0;
  std::vector<Current> fresh_;  // this step's begins, before sorting
  std::vector<Touch> previous_;
  Table table_;                 // previous_'s keys
  Table next_table_;
  uint32_t last_stamp_ = 0;
  std::vector<Touch> held_;
  std::vector<HeldPlace> held_places_;  // a power of two long, at most half used
  std::vector<HeldPlace> held_scratch_;
  size_t held_used_ = 0;                // places taken, dead ones included
  uint32_t step_ = 1;                   // finished steps, from 1
};

inline bool ContactTracker::held_last_step(uint64_t key) const {
  if (held_used_ == 0) return false;
  const size_t mask = held_places_.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    const HeldPlace& p = held_places_[i];
    if (p.key == 0) return false;
    if (p.key == key) return p.dropped == 0 || p.dropped == step_;
  }
}

inline bool ContactTracker::contains(const Table& table, uint64_t key) {
  if (table.places.empty()) return false;
  const size_t mask = table.places.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    const Place& p = table.places[i];
    if (p.stamp != table.stamp) return false;
    if (p.key == key) return true;
  }
}

inline bool ContactTracker::insert(Table& table, uint64_t key) {
  const size_t mask = table.places.size() - 1;
  for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
    Place& p = table.places[i];
    if (p.stamp != table.stamp) {
      p = {key, table.stamp};
      return true;
    }
    if (p.key == key) return false;
  }
}

}  // namespace platform
