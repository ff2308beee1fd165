/*
 * Replaces the global operator new and delete and hooks the Detour and Recast allocators, all
 * backed by malloc, with atomic counters that alloc_counts() reads. Tests compare two snapshots
 * taken around the frames they measure.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <DetourAlloc.h>
#include <RecastAlloc.h>

namespace {

std::atomic<long> g_heap{0};
std::atomic<long> g_library{0};
std::atomic<long> g_library_live{0};

void* library_alloc(size_t size) {
  void* p = std::malloc(size);
  if (p) {
    ++g_library;
    ++g_library_live;
  }
  return p;
}
void library_free(void* p) {
  if (!p) return;
  --g_library_live;
  std::free(p);
}
void* detour_alloc(size_t size, dtAllocHint) { return library_alloc(size); }
void* recast_alloc(size_t size, rcAllocHint) { return library_alloc(size); }

// Constructed during static initialisation, so the hooks are in place before main() runs a test.
struct Install {
  Install() {
    dtAllocSetCustom(detour_alloc, library_free);
    rcAllocSetCustom(recast_alloc, library_free);
  }
} install;

}  // namespace

void* operator new(size_t size) {
  ++g_heap;
  // malloc(0) may return null, which would throw here, so an empty request takes one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace nav_test {

AllocCounts alloc_counts() { return {g_heap.load(), g_library.load(), g_library_live.load()}; }

}  // namespace nav_test
