/*
 * Collects reset functions without duplicates and runs them in registration order.
 */
#include "platform/core/statics.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<StaticsReset>& resets() {
  // Built on first use, so static initializers may register in whatever order they run.
  static std::vector<StaticsReset> r;
  return r;
}
}  // namespace

bool register_statics_reset(StaticsReset reset) {
  auto& r = resets();
  if (reset && std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
  return true;
}

void reset_registered_statics() {
  for (StaticsReset f : resets()) f();
}

}  // namespace platform
