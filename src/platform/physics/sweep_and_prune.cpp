#include "platform/physics/sweep_and_prune.h"

#include <algorithm>

namespace platform {

void SweepAndPrune::reserve(size_t proxies) {
  state_.reserve(proxies);
  moving_.reserve(proxies);
  moving_scratch_.reserve(proxies);
  moving_sorted_.reserve(proxies);
  still_.reserve(proxies);
  still_scratch_.reserve(proxies);
  short_.reserve(proxies);
  long_.reserve(proxies);
  lengths_.reserve(proxies);
  still_add_.reserve(proxies);
}

SweepAndPrune::State& SweepAndPrune::state(uint32_t id) {
  if (id >= state_.size()) state_.resize(id + 1);
  return state_[id];
}


void SweepAndPrune::insert(uint32_t id) {
  State& s = state(id);
  if (s.set != kAbsent) return;
  s.set = kMoving;
  push_moving(id);
  ++live_;
  ++changes_since_axis_;
}

void SweepAndPrune::remove(uint32_t id) {
  if (id >= state_.size()) return;
  State& s = state_[id];
  if (s.set == kMoving)
    leave_moving(id);
  else if (s.set == kStill)
    leave_still(id);
  else
    return;
  s.set = kAbsent;
  --live_;
  ++changes_since_axis_;
}

void SweepAndPrune::change_set(uint32_t id, bool still) {
  State& s = state_[id];
  if (still) {
    leave_moving(id);
    s.set = kStill;
    if (!s.adding) {
      s.adding = true;
      still_add_.push_back(id);
    }
  } else {
    leave_still(id);
    s.set = kMoving;
    push_moving(id);
  }
}

void SweepAndPrune::leave_moving(uint32_t id) {
  // Left as a gap, so that the rest keep the last sweep's order.
  moving_[state_[id].moving_at] = kGone;
  ++moving_gaps_;
}

void SweepAndPrune::push_moving(uint32_t id) {
  // Many comings and goings without a sweep (time standing still): close
  // the gaps, keeping the order, before the list outgrows its buffer.
  if (moving_gaps_ > 64 && moving_gaps_ * 2 > moving_.size()) {
    size_t kept = 0, kept_settled = 0;
    for (size_t i = 0; i < moving_.size(); ++i) {
      if (moving_[i] == kGone) continue;
      if (i < moving_settled_) ++kept_settled;
      state_[moving_[i]].moving_at = static_cast<uint32_t>(kept);
      moving_[kept++] = moving_[i];
    }
    moving_.resize(kept);
    moving_settled_ = kept_settled;
    moving_gaps_ = 0;
  }
  state_[id].moving_at = static_cast<uint32_t>(moving_.size());
  moving_.push_back(id);
}

void SweepAndPrune::leave_still(uint32_t id) {
  State& s = state_[id];
  if (s.listed) {
    s.listed = false;
    s.dropped = true;
    ++dropped_;
  }
  s.adding = false;  // its place in still_add_ is skipped
}

void SweepAndPrune::choose_axis(const std::vector<Aabb>& boxes) {
  // Sweep along the axis of widest spread; switch only on a clear win.
  // Called after rebuild_still: every still entry is listed, and their
  // centres' sums hold until the still set changes.
  auto add = [&boxes](uint32_t id, Spread& to) {
    Vec3 c = boxes[id].center();
    for (int k = 0; k < 3; ++k) {
      double x = axis_value(c, k);
      to.sum[k] += x;
      to.sq[k] += x * x;
    }
    ++to.n;
  };
  if (!still_spread_valid_) {
    still_spread_ = {};
    for (const Entry& e : still_) add(e.id, still_spread_);
    still_spread_valid_ = true;
  }
  Spread all = still_spread_;
  for (uint32_t id : moving_)
    if (id != kGone) add(id, all);
  const double* sum = all.sum;
  const double* sq = all.sq;
  const size_t n = all.n;
  if (n == 0) return;
  double var[3];
  for (int k = 0; k < 3; ++k) var[k] = sq[k] / double(n) - (sum[k] / double(n)) * (sum[k] / double(n));
  int best = static_cast<int>(std::max_element(var, var + 3) - var);
  if (best != axis_ && var[best] > 2.0 * var[axis_]) {
    axis_ = best;
    u_ = (best + 1) % 3;
    v_ = (best + 2) % 3;
    // Every still entry's interval is along the old axis: read them again.
    for (Entry& e : still_) e = entry(boxes, e.id);
    rebuild_still(boxes, true);
  }
}

void SweepAndPrune::rebuild_still(const std::vector<Aabb>& boxes, bool resort) {
  still_spread_valid_ = false;
  auto less = [](const Entry& a, const Entry& b) { return a.lo < b.lo; };
  if (dropped_ > 0) {
    std::erase_if(still_, [this](const Entry& e) {
      State& s = state_[e.id];
      if (!s.dropped) return false;
      s.dropped = false;
      return true;
    });
    dropped_ = 0;
  }
  if (resort) std::sort(still_.begin(), still_.end(), less);
  if (!still_add_.empty()) {
    // The newcomers sorted on their own, then merged in.
    size_t first_new = still_.size();
    for (uint32_t id : still_add_) {
      State& s = state_[id];
      if (!s.adding) continue;
      s.adding = false;
      s.listed = true;
      still_.push_back(entry(boxes, id));
    }
    still_add_.clear();
    auto mid = still_.begin() + static_cast<std::ptrdiff_t>(first_new);
    std::sort(mid, still_.end(), less);
    still_scratch_.clear();
    std::merge(still_.begin(), mid, mid, still_.end(), std::back_inserter(still_scratch_), less);
    still_.swap(still_scratch_);
  }
  split_still();
}

void SweepAndPrune::split_still() {
  // Long: more than twice the median length (a level's floors and walls,
  // a third of its still entries, against gates and pickups under a metre).
  // The rest are searched by start, so their longest sets how far back a
  // search must reach.
  lengths_.clear();
  for (const Entry& e : still_) lengths_.push_back(e.hi - e.lo);
  float limit = 0;
  if (!lengths_.empty()) {
    auto nth = lengths_.begin() + static_cast<std::ptrdiff_t>(lengths_.size() / 2);
    std::nth_element(lengths_.begin(), nth, lengths_.end());
    limit = 2 * *nth;
  }
  short_.clear();
  long_.clear();
  float longest = 0, longest_long = 0;
  for (const Entry& e : still_) {
    const float length = e.hi - e.lo;
    if (length > limit) {
      long_.push_back(e);
      longest_long = std::max(longest_long, length);
    } else {
      short_.push_back(e);
      longest = std::max(longest, length);
    }
  }
  // The margin covers rounding in lo - reach: a short entry that starts
  // before it ends before lo.
  reach_ = longest * 1.001f + 1e-4f;
  long_reach_ = longest_long * 1.001f + 1e-4f;
}

// The moving entries in the last sweep's order, those that came since
// after them (from first_new on); returns their count. The axis is a
// template argument so that each entry is read in a few plain loads.
template <int A>
size_t SweepAndPrune::read_moving(const std::vector<Aabb>& boxes, size_t& first_new) {
  constexpr int U = (A + 1) % 3, V = (A + 2) % 3;
  const Aabb* b = boxes.data();
  Entry* out = moving_sorted_.data();
  const uint32_t* ids = moving_.data();
  const size_t settled = std::min(moving_settled_, moving_.size());
  size_t n = 0;
  auto read = [&](uint32_t id) {
    const Aabb& x = b[id];
    out[n++] = make_entry(axis_value(x.min, A), axis_value(x.max, A), id, axis_value(x.min, U), axis_value(x.max, U),
                          axis_value(x.min, V), axis_value(x.max, V));
  };
  for (size_t i = 0; i < settled; ++i)
    if (ids[i] != kGone) read(ids[i]);
  first_new = n;
  for (size_t i = settled; i < moving_.size(); ++i)
    if (ids[i] != kGone) read(ids[i]);
  return n;
}

void SweepAndPrune::refresh(const std::vector<Aabb>& boxes) {
  if (dropped_ > 0 || !still_add_.empty()) rebuild_still(boxes, false);
  // Pooled objects come and go all the time; the spread of a few hundred
  // proxies moves only when a good share of them has changed.
  if (changes_since_axis_ > 0 && changes_since_axis_ * 8 >= live_at_axis_) {
    changes_since_axis_ = 0;
    live_at_axis_ = live_;
    choose_axis(boxes);
  }

  // Those moving at the last sweep in its order: nearly sorted, so insertion
  // sort is close to linear. Newcomers are sorted on their own and merged in.
  moving_sorted_.resize(moving_.size());
  size_t first_new = 0;
  const size_t n = axis_ == 0   ? read_moving<0>(boxes, first_new)
                   : axis_ == 1 ? read_moving<1>(boxes, first_new)
                                : read_moving<2>(boxes, first_new);
  moving_sorted_.resize(n);
  bool reordered = false;
  for (size_t i = 1; i < first_new; ++i) {
    if (!(moving_sorted_[i].lo < moving_sorted_[i - 1].lo)) continue;
    Entry x = moving_sorted_[i];
    size_t j = i;
    while (j > 0 && x.lo < moving_sorted_[j - 1].lo) {
      moving_sorted_[j] = moving_sorted_[j - 1];
      --j;
    }
    moving_sorted_[j] = x;
    reordered = true;
  }
  if (first_new < n) {
    auto less = [](const Entry& a, const Entry& b) { return a.lo < b.lo; };
    auto mid = moving_sorted_.begin() + static_cast<std::ptrdiff_t>(first_new);
    std::sort(mid, moving_sorted_.end(), less);
    moving_scratch_.resize(n);
    std::merge(moving_sorted_.begin(), mid, mid, moving_sorted_.end(), moving_scratch_.begin(), less);
    moving_sorted_.swap(moving_scratch_);
  }
  // The same order as the last sweep's, without gaps or newcomers: the
  // ids and their places stand.
  if (reordered || first_new < n || n != moving_.size()) {
    moving_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      moving_[i] = moving_sorted_[i].id;
      state_[moving_[i]].moving_at = static_cast<uint32_t>(i);
    }
  }
  moving_settled_ = moving_.size();
  moving_gaps_ = 0;
}

}  // namespace platform
