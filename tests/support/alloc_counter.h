#pragma once
// Heap allocation counting for the tests that check warm frames allocate
// nothing. Linking alloc_counter.cpp into a test binary replaces every
// plain and array form of operator new and delete with counting ones.
#include <atomic>

namespace test_support {

extern std::atomic<bool> g_counting;
extern std::atomic<long> g_allocations;

// Counts from construction to destruction.
struct CountAllocations {
  CountAllocations() {
    g_allocations = 0;
    g_counting = true;
  }
  ~CountAllocations() { g_counting = false; }
  long count() const { return g_allocations.load(); }
};

}  // namespace test_support
