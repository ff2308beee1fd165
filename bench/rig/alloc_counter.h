#pragma once
// Counts heap allocations made through the global operator new of the binary
// that links this (every bench and check program does). Counting is off until
// asked for, so set-up and reports cost nothing; while on, every thread counts.
// Tracing keeps the call stacks of the allocations as well, in a fixed table,
// so the sites can be printed after the measured frames.
#include <cstdint>
#include <cstdio>

namespace bench {

struct AllocCounts {
  uint64_t count = 0;
  uint64_t bytes = 0;
};

void set_alloc_counting(bool on);
// Since the last reset.
AllocCounts alloc_counts();
void reset_alloc_counts();

// Stacks are recorded while counting is on too. Turning tracing on clears the table.
void set_alloc_tracing(bool on);
// The table as it is now, and back to it: a caller that learns only after
// the fact that a stretch should not count takes its sites out again.
void save_alloc_sites();
void restore_alloc_sites();
// The sites that allocated most often, with file and line where known.
void print_alloc_sites(std::FILE* out, int top = 8);

// Counts what one scope allocates (counting on for the scope).
class AllocScope {
 public:
  AllocScope() {
    reset_alloc_counts();
    set_alloc_counting(true);
  }
  ~AllocScope() { set_alloc_counting(false); }
  AllocCounts counts() const { return alloc_counts(); }
};

}  // namespace bench
