/*
 * Replaces the global operator new and delete so that heap allocations can be counted and, on
 * request, grouped by call stack. The new forms end in allocate or allocate_aligned, which pass
 * the requested size to counted; that adds to the atomic totals while counting is on and calls
 * record when tracing is on too. record fills a fixed hash table guarded by a spin flag, and
 * print_alloc_sites later turns its addresses into names. Turning tracing off leaves the table
 * readable; turning it on empties it.
 */
#include "bench/rig/alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace bench {
namespace {

std::atomic<bool> g_counting{false};
std::atomic<bool> g_tracing{false};
std::atomic<uint64_t> g_count{0};
std::atomic<uint64_t> g_bytes{0};

constexpr int kDepth = 14;  // frames kept per site
constexpr int kSkip = 2;    // record() and operator new themselves
constexpr int kSites = 1024;

struct Site {
  void* frames[kDepth];
  int depth;
  uint64_t count;
  uint64_t bytes;
  uint64_t hash;
};

// Filled from inside operator new, so nothing here may allocate.
Site g_sites[kSites];
std::atomic_flag g_sites_lock = ATOMIC_FLAG_INIT;
// Per thread, so one thread busy in record does not make the others lose their sites.
thread_local bool t_inside = false;

void record(std::size_t size) {
  if (t_inside) return;  // backtrace() allocating on its own behalf
  t_inside = true;
  void* frames[kDepth + kSkip];
  int n = backtrace(frames, kDepth + kSkip);
  // backtrace returns how many frames it found: 5 found leaves a depth of 3, and a stack shorter
  // than the skip gives 0 rather than a negative size for the memcpy below.
  int depth = std::max(0, n - kSkip);
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[kSkip + i])) * 1099511628211ull;
  // A hash of 0 marks a free slot, so no stack may have it.
  if (h == 0) h = 1;
  while (g_sites_lock.test_and_set(std::memory_order_acquire)) {
  }
  // Linear probing: start at the hash's slot and step on, wrapping from 1023 to 0. Slots are never
  // freed singly, so the first free one proves the stack is new; it is claimed and then counted by
  // the match below.
  for (int probe = 0; probe < kSites; ++probe) {
    Site& s = g_sites[(h + probe) % kSites];
    if (s.hash == 0) {
      s.hash = h;
      s.depth = depth;
      std::memcpy(s.frames, frames + kSkip, sizeof(void*) * depth);
    }
    if (s.hash == h) {
      s.count++;
      s.bytes += size;
      break;
    }
  }  // a full table drops the site; the totals still count it
  g_sites_lock.clear(std::memory_order_release);
  t_inside = false;
}

inline void counted(std::size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_count.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed)) record(size);
}

void* allocate(std::size_t size) {
  counted(size);
  // malloc(0) may return null, which would look like a failure here. The count above has already
  // taken the size as asked for.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  counted(size);
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment for aligned_alloc, with at least one unit: 40 bytes
  // at alignment 32 become 71 / 32 * 32 = 64, and 0 bytes become 32.
  std::size_t rounded = (std::max<std::size_t>(size, 1) + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}

std::string symbolize(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "??";
  // Return addresses point past the call: look up the call itself.
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "addr2line -Cfp -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                static_cast<size_t>(offset));
  std::string line;
  if (std::FILE* p = popen(cmd, "r")) {
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) line += buf;
    pclose(p);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  // Without a usable answer from addr2line, fall back to the module and the decimal offset into
  // it, already reduced by one.
  if (line.empty() || line.rfind("??", 0) == 0) line = std::string(info.dli_fname) + "+" + std::to_string(offset);
  return line;
}

}  // namespace

void set_alloc_counting(bool on) { g_counting.store(on); }

AllocCounts alloc_counts() { return {g_count.load(), g_bytes.load()}; }

void reset_alloc_counts() {
  g_count.store(0);
  g_bytes.store(0);
}

namespace {
Site g_saved_sites[kSites];
}  // namespace

// There is one saved copy, so a second save overwrites the first. The lock keeps a recording
// thread from changing entries halfway through the copy.
void save_alloc_sites() {
  while (g_sites_lock.test_and_set(std::memory_order_acquire)) {
  }
  std::memcpy(g_saved_sites, g_sites, sizeof g_sites);
  g_sites_lock.clear(std::memory_order_release);
}

// Puts back only the table; the totals of alloc_counts keep what was added since the save. Before
// any save the copy is all zero, so this empties the table.
void restore_alloc_sites() {
  while (g_sites_lock.test_and_set(std::memory_order_acquire)) {
  }
  std::memcpy(g_sites, g_saved_sites, sizeof g_sites);
  g_sites_lock.clear(std::memory_order_release);
}

void set_alloc_tracing(bool on) {
  if (on) {
    void* warm[4];
    backtrace(warm, 4);  // the first call loads the unwinder, which allocates
    while (g_sites_lock.test_and_set(std::memory_order_acquire)) {
    }
    std::memset(g_sites, 0, sizeof g_sites);
    g_sites_lock.clear(std::memory_order_release);
  }
  g_tracing.store(on);
}

void print_alloc_sites(std::FILE* out, int top) {
  // The vector and strings below go through the replaced operator new and would otherwise add to
  // the totals and to the very table being read. The earlier state is put back at the end.
  bool was_counting = g_counting.exchange(false);
  std::vector<const Site*> sites;
  for (const Site& s : g_sites)
    if (s.hash) sites.push_back(&s);
  std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
  if (sites.empty()) std::fprintf(out, "no allocation sites recorded\n");
  for (int i = 0; i < top && i < static_cast<int>(sites.size()); ++i) {
    const Site& s = *sites[i];
    std::fprintf(out, "site %d: %llu allocations, %llu bytes\n", i + 1, static_cast<unsigned long long>(s.count),
                 static_cast<unsigned long long>(s.bytes));
    for (int f = 0; f < s.depth; ++f) std::fprintf(out, "    %s\n", symbolize(s.frames[f]).c_str());
  }
  g_counting.store(was_counting);
}

}  // namespace bench

// The replaced global allocation functions. Deletes only pair with them.
void* operator new(std::size_t size) { return bench::allocate(size); }
void* operator new[](std::size_t size) { return bench::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // allocate reports failure by throwing, and an exception leaving a noexcept function would end
  // the program.
  try {
    return bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return bench::allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return bench::allocate_aligned(size, a); }
// free takes memory from both malloc and aligned_alloc, so all the delete forms can share it and
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
