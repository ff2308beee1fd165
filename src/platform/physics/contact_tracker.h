#pragma once
// Which pairs touched last step, so that only the first step of a contact
// reports. A pair is named by the registration serials of its two colliders:
// a collider that is switched off and on again comes back with a new serial,
// so its old contacts cannot carry over. Each touch also keeps a tag from its
// owner (the physics system's two collider slots), so that the last step's
// contacts can be walked and carried over. Sorted arrays, no allocation once
// the buffers have grown.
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

  static constexpr uint64_t key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
  }

  void reserve(size_t pairs);
  // Records that a pair touches this step; payload comes back for a begin,
  // tag with last_step().
  void add(uint64_t pair_key, uint32_t payload, uint64_t tag) { current_.push_back({pair_key, tag, payload}); }
  // Appends the payloads of pairs that touch now and did not last step, in
  // key order; this step then becomes the last step.
  void finish_step(std::vector<uint32_t>& begins);
  // The pair touched in the last finished step.
  bool touched_last_step(uint64_t pair_key) const;
  // The last finished step's touches, in key order.
  const std::vector<Touch>& last_step() const { return previous_; }
  // Forgets every contact (the next step reports all touching pairs anew;
  // the physics system must then also stop trusting steady pairs).
  void clear();
  size_t touching() const { return previous_.size(); }

 private:
  struct Current {
    uint64_t key;
    uint64_t tag;
    uint32_t payload;
  };
  std::vector<Current> current_;
  std::vector<Current> merged_;
  std::vector<Touch> previous_;
};

}  // namespace platform
