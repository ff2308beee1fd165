#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace test_support {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace test_support

// Every plain and array form is replaced, all on malloc and free: the GL
// driver mixes them, and a form left to a sanitizer's allocator would be
// freed here. GCC cannot see that malloc and free belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Out of line, so the compiler does not pair an inlined free() with new.
[[gnu::noinline]] void* counted_malloc(std::size_t n) noexcept {
  if (test_support::g_counting.load(std::memory_order_relaxed))
    test_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = counted_malloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = counted_malloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
