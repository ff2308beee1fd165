#pragma once
// Broad phase: proxies sorted by their lower bound along one axis, so a sweep
// only compares boxes whose intervals on that axis meet. The axis is the one
// along which the boxes spread most (the path runs along z); it is chosen
// again only when proxies come or go, since a switch costs a full sort: at
// the first sweep after an eighth of them (or more) came or went.
//
// Most of a level never moves, so proxies are kept in two sets: moving ones,
// sorted again every sweep (an insertion sort from the last order, close to
// linear), and still ones, sorted once when they settle. A sweep pairs moving
// proxies with each other and with the still ones; two still proxies are never
// paired (their contact is as it was, which the caller remembers). Each moving
// proxy looks up the still ones that start within its reach: the still set is
// split into the few long ones (floors, walls), walked beside the moving list,
// and the rest, none longer than `reach_`, found by a search from where the
// last moving proxy's began. A still proxy far from anything moving costs
// nothing.
// Nothing here allocates once the buffers have grown to the proxy count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/physics/aabb.h"

namespace platform {

class SweepAndPrune {
 public:
  // Proxy ids index the caller's box array; they may be reused after remove().
  void reserve(size_t proxies);
  // A new proxy is moving.
  void insert(uint32_t id);
  void remove(uint32_t id);
  // A still proxy's box must be the same at every sweep while it stays
  // still. Ignored for ids not inserted.
  void set_still(uint32_t id, bool still) {
    if (id < state_.size() && state_[id].set != kAbsent && (state_[id].set == kStill) != still) change_set(id, still);
  }
  bool still(uint32_t id) const { return id < state_.size() && state_[id].set == kStill; }
  size_t size() const { return live_; }
  int axis() const { return axis_; }

  // Calls emit(a, b) once for every pair of proxies whose boxes overlap
  // (touching counts) and of which at least one is moving. boxes[id] must
  // hold every inserted proxy's box and be finite.
  template <class Emit>
  void find_pairs(const std::vector<Aabb>& boxes, Emit&& emit);

 private:
  enum Set : uint8_t { kAbsent, kMoving, kStill };
  struct State {
    Set set = kAbsent;
    bool listed = false;   // has a valid entry in still_
    bool dropped = false;  // has an entry in still_ that goes at the next refresh
    bool adding = false;   // waits in still_add_
    uint32_t moving_at = 0;  // index in moving_ while moving
  };
  // Four floats compared at once (the compilers' vector extension).
  using Lanes = float __attribute__((vector_size(16)));
  // A proxy's interval along the sweep axis, and its box's along the other
  // two (u, v): a sweep compares entries without going back to the boxes.
  // The upper ends across are kept negated, (u_lo, -u_hi, v_lo, -v_hi), so
  // that the four tests of a meeting are one comparison of lanes.
  struct Entry {
    float lo, hi;
    uint32_t id;
    alignas(16) float across[4];
  };
  static Entry make_entry(float lo, float hi, uint32_t id, float u_lo, float u_hi, float v_lo, float v_hi) {
    return {lo, hi, id, {u_lo, -u_hi, v_lo, -v_hi}};
  }
  static Lanes lanes(const Entry& e) {
    Lanes l;
    std::memcpy(&l, e.across, sizeof l);
    return l;
  }
  // What an entry's across lanes must not exceed to meet b's box:
  // (u_hi, -u_lo, v_hi, -v_lo) of b. Negation is exact, so a <= -b reads as
  // b <= a, the same comparison.
  static Lanes reach_of(const Entry& b) {
    const Lanes l = lanes(b);
    return -__builtin_shufflevector(l, l, 1, 0, 3, 2);
  }
  static bool within(Lanes a, Lanes limit) {
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_cmple_ps(a, limit)) == 0xF;
#else
    const auto m = a <= limit;
    return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
  }
  static bool within(const Entry& a, Lanes limit) { return within(lanes(a), limit); }
  // Lane by lane the smaller: over entries' across lanes, the box around them all.
  static Lanes lowest(Lanes a, Lanes b) {
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    for (int k = 0; k < 4; ++k) a[k] = b[k] < a[k] ? b[k] : a[k];
    return a;
#endif
  }
  void refresh(const std::vector<Aabb>& boxes);
  template <int A>
  size_t read_moving(const std::vector<Aabb>& boxes, size_t& first_new);
  void change_set(uint32_t id, bool still);
  void choose_axis(const std::vector<Aabb>& boxes);
  void rebuild_still(const std::vector<Aabb>& boxes, bool resort);
  void split_still();
  void leave_moving(uint32_t id);
  void push_moving(uint32_t id);
  void leave_still(uint32_t id);
  State& state(uint32_t id);
  Entry entry(const std::vector<Aabb>& boxes, uint32_t id) const {
    const Aabb& b = boxes[id];
    return make_entry(axis_value(b.min, axis_), axis_value(b.max, axis_), id, axis_value(b.min, u_),
                      axis_value(b.max, u_), axis_value(b.min, v_), axis_value(b.max, v_));
  }

  std::vector<State> state_;
  static constexpr uint32_t kGone = UINT32_MAX;
  // In the order of the last sweep, with kGone where one left since; the
  // first moving_settled_ took part in it, the rest came since.
  std::vector<uint32_t> moving_;
  size_t moving_settled_ = 0;
  size_t moving_gaps_ = 0;
  std::vector<Entry> moving_sorted_;  // this sweep's moving entries
  std::vector<Entry> moving_scratch_;
  std::vector<Entry> still_;          // sorted by lo
  std::vector<Entry> still_scratch_;
  std::vector<Entry> short_, long_;   // still_ split by length, each sorted by lo
  std::vector<float> lengths_;        // scratch for the split
  float reach_ = 0;                   // no short entry is longer (with a margin for rounding)
  float long_reach_ = 0;              // the same for the long ones
  std::vector<uint32_t> still_add_;
  size_t dropped_ = 0;
  size_t live_ = 0;
  // Sums of the still entries' centres along each axis, for choose_axis.
  struct Spread {
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    size_t n = 0;
  };
  Spread still_spread_;
  bool still_spread_valid_ = false;
  size_t changes_since_axis_ = 0;  // proxies come or gone since the axis was chosen
  size_t live_at_axis_ = 0;
  int axis_ = 2;
  int u_ = 0, v_ = 1;  // the other two axes
};

template <class Emit>
void SweepAndPrune::find_pairs(const std::vector<Aabb>& boxes, Emit&& emit) {
  refresh(boxes);
  const std::vector<Entry>& m = moving_sorted_;
  const size_t nm = m.size();

  // Moving with moving.
  for (size_t i = 0; i < nm; ++i) {
    const Entry& a = m[i];
    const Lanes reach = reach_of(a);
    for (size_t j = i + 1; j < nm && m[j].lo <= a.hi; ++j)
      if (within(m[j], reach)) emit(a.id, m[j].id);
  }

  // Moving with long still ones: both lists in order of lo; whichever starts
  // first is compared with the entries of the other list that start within it.
  // A long one that misses the box around every moving one across the axis
  // (a wall beside the squad) meets none of them.
  Lanes around{};
  if (nm > 0) {
    around = lanes(m[0]);
    for (size_t i = 1; i < nm; ++i) around = lowest(around, lanes(m[i]));
  }
  const size_t nl = long_.size();
  // Those starting further back than the longest one's length end before
  // the first moving one (the path behind the squad): the walk starts past them.
  size_t j0 = 0;
  if (nm > 0 && nl > 0) {
    const float from = m[0].lo - long_reach_;
    j0 = static_cast<size_t>(std::partition_point(long_.begin(), long_.end(),
                                                  [from](const Entry& x) { return x.lo < from; }) -
                             long_.begin());
  }
  for (size_t i = 0, j = j0; i < nm && j < nl;) {
    if (long_[j].lo < m[i].lo) {
      const Entry& s = long_[j];
      // Most long ones lie behind or beside the moving ones: nothing to compare.
      if (const Lanes reach = reach_of(s); m[i].lo <= s.hi && within(around, reach)) {
        for (size_t k = i; k < nm && m[k].lo <= s.hi; ++k)
          if (within(m[k], reach)) emit(m[k].id, s.id);
      }
      ++j;
    } else {
      const Entry& e = m[i];
      if (long_[j].lo <= e.hi) {
        const Lanes reach = reach_of(e);
        for (size_t k = j; k < nl && long_[k].lo <= e.hi; ++k)
          if (within(long_[k], reach)) emit(e.id, long_[k].id);
      }
      ++i;
    }
  }

  // Moving with short still ones: those starting within reach before it up
  // to its end. The moving list is in order of lo, so each search starts
  // where the last one ended, galloping.
  const size_t ns = short_.size();
  size_t first = 0;
  for (size_t i = 0; i < nm && first < ns; ++i) {
    const Entry& e = m[i];
    const float from = e.lo - reach_;
    if (short_[first].lo < from) {
      size_t step = 1, lo = first, hi = first + 1;
      while (hi < ns && short_[hi].lo < from) {
        lo = hi;
        step *= 2;
        hi = lo + step;
      }
      if (hi > ns) hi = ns;
      // short_[lo].lo < from; the first entry at or past from lies in (lo, hi].
      while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        if (short_[mid].lo < from)
          lo = mid;
        else
          hi = mid;
      }
      first = hi;
    }
    const Lanes reach = reach_of(e);
    for (size_t k = first; k < ns && short_[k].lo <= e.hi; ++k)
      if (short_[k].hi >= e.lo && within(short_[k], reach)) emit(e.id, short_[k].id);
  }
}

}  // namespace platform
