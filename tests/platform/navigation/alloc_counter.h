#pragma once
// Counts heap allocations (operator new) and Detour/Recast allocations made
// by this test binary, so tests can check that steady frames allocate
// nothing and that reloads free what they built.
namespace nav_test {

struct AllocCounts {
  long heap = 0;         // operator new calls
  long library = 0;      // Detour + Recast allocations
  long library_live = 0; // Detour + Recast blocks not yet freed
};

AllocCounts alloc_counts();

}  // namespace nav_test
