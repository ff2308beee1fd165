/*
 * Answers asset lookups from a table of kept results, and asks the type's resolvers when the name
 * is absent or its stamp has changed. One mutex guards the table, but it is released while a
 * resolver makes an asset. Memory is counted per block rather than per entry, and going over the
 * budget drops the entries asked for longest ago.
 */
#include "platform/core/assets.h"

#include <sys/stat.h>

#include <time.h>

#include <cstdint>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// is_transparent lets find() take a string_view, so a hit builds no std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Resolver {
  AssetResolver resolve;
  AssetKeeping keeping;
};

struct Kept {
  std::shared_ptr<void> asset;
  size_t resolver = 0;  // which of the type's resolvers answered: its stamp decides
  std::string stamp;
  AssetMemory memory;
  uint64_t used = 0;
};

struct TypeAssets {
  std::vector<Resolver> resolvers;
  std::unordered_map<std::string, Kept, NameHash, std::equal_to<>> kept;
};

// Resolvers are registered by static initializers, before any lookup; the
// lock guards what is kept (a resolver may run on a worker).
struct Assets {
  std::mutex lock;
  std::unordered_map<std::type_index, TypeAssets> types;
  // users counts kept entries naming the block, not outside holders of the asset.
  struct Block {
    size_t bytes = 0;
    size_t users = 0;
  };
  std::unordered_map<const void*, Block> blocks;
  size_t bytes = 0;
  size_t budget = kAssetCacheBudget;
  uint64_t clock = 0;
  AssetCacheStats stats;

  // Only adjusts the accounting. Call it before the entry is erased or overwritten, while its
  // memory id can still be read.
  void let_go(const Kept& k) {
    if (k.memory.bytes == 0) return;
    auto b = blocks.find(k.memory.id);
    if (b == blocks.end() || --b->second.users > 0) return;
    bytes -= b->second.bytes;
    blocks.erase(b);
  }

  // The first user adds the bytes: two icons naming one 4 MB atlas add 4 MB, not 8.
  void hold(const Kept& k) {
    if (k.memory.bytes == 0) return;
    Block& b = blocks[k.memory.id];
    if (b.users++ == 0) {
      b.bytes = k.memory.bytes;
      bytes += b.bytes;
    }
  }

  // The least recently asked for go first, until the bound holds again.
  void evict() {
    // Dropping one of several entries that share a block frees no bytes, so the loop goes on until
    // the last user leaves. Entries that report no memory are passed over, since dropping them
    // would not help.
    while (bytes > budget) {
      TypeAssets* from = nullptr;
      decltype(TypeAssets::kept)::iterator oldest;
      for (auto& [type, t] : types)
        for (auto it = t.kept.begin(); it != t.kept.end(); ++it)
          if (it->second.memory.bytes > 0 && (!from || it->second.used < oldest->second.used)) {
            from = &t;
            oldest = it;
          }
      if (!from) return;
      let_go(oldest->second);
      from->kept.erase(oldest);
      ++stats.evicted;
    }
  }

  void keep(TypeAssets& t, std::string_view name, Kept k) {
    // The caller of resolve_asset still gets the asset; it is just made again next time.
    if (k.memory.bytes > budget) return;  // would push everything else out
    k.used = ++clock;
    auto it = t.kept.find(name);
    if (it != t.kept.end()) {
      // Two threads can miss on the same name and both resolve it. The later one replaces the
      // entry, so the old block must be released first.
      let_go(it->second);
      it->second = std::move(k);
    } else {
      it = t.kept.emplace(std::string(name), std::move(k)).first;
    }
    hold(it->second);
    evict();
  }
};

Assets& assets() {
  // Built on first use, so static initializers in other files can register in whatever order they
  // run.
  static Assets a;
  return a;
}

}  // namespace

bool register_asset_resolver(const std::type_info& type, AssetResolver resolve, AssetKeeping keeping) {
  Assets& a = assets();
  std::lock_guard<std::mutex> hold(a.lock);
  a.types[std::type_index(type)].resolvers.push_back({std::move(resolve), std::move(keeping)});
  return true;
}

bool has_asset_resolver(const std::type_info& type) {
  Assets& a = assets();
  std::lock_guard<std::mutex> hold(a.lock);
  return a.types.count(std::type_index(type)) > 0;
}

std::shared_ptr<void> resolve_asset(const std::type_info& type, std::string_view name) {
  Assets& a = assets();
  TypeAssets* t = nullptr;
  {
    std::lock_guard<std::mutex> hold(a.lock);
    auto tt = a.types.find(std::type_index(type));
    if (tt == a.types.end()) return nullptr;
    // Stays valid after the unlock: unordered_map does not move its elements on a rehash, and no
    // type is erased.
    t = &tt->second;
    if (auto it = t->kept.find(name); it != t->kept.end()) {
      Kept& k = it->second;
      const AssetKeeping& keeping = t->resolvers[k.resolver].keeping;
      // The stamp function runs here with the lock held, so it must not call back into this cache:
      // the mutex is not recursive.
      if (!keeping.stamp || keeping.stamp(name) == k.stamp) {
        k.used = ++a.clock;
        ++a.stats.hits;
        return k.asset;
      }
      a.let_go(k);  // the file changed: read it again
      t->kept.erase(it);
    }
    ++a.stats.resolved;
  }
  // Outside the lock: a resolver may resolve what it is made of (an icon its atlas).
  for (size_t i = 0; i < t->resolvers.size(); ++i) {
    // Resolvers are read without the lock, which holds only if registration has ended before
    // lookups start.
    const Resolver& r = t->resolvers[i];
    // Taken before the asset is made, so a change while it is made is seen next time.
    std::string stamp = r.keeping.stamp ? r.keeping.stamp(name) : std::string();
    std::shared_ptr<void> found = r.resolve(name);
    if (!found) continue;
    if (r.keeping.stamp && stamp.empty()) return found;  // too fresh to tell a later write apart
    Kept k{found, i, std::move(stamp), r.keeping.memory ? r.keeping.memory(found.get()) : AssetMemory{}, 0};
    std::lock_guard<std::mutex> hold(a.lock);
    a.keep(*t, name, std::move(k));
    return found;
  }
  return nullptr;
}

std::string file_stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // A modification time in the future gives a negative difference, so it yields no stamp either.
  if (now.tv_sec - st.st_mtim.tv_sec < 1) return {};
  // The change time is included because a file's modification time can be set back after an edit.
  return path + " " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
         " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

AssetCacheStats asset_cache_stats() {
  Assets& a = assets();
  std::lock_guard<std::mutex> hold(a.lock);
  // The running counters are copied; kept and bytes are filled in from the current state.
  AssetCacheStats s = a.stats;
  s.kept = 0;
  for (const auto& [type, t] : a.types) s.kept += t.kept.size();
  s.bytes = a.bytes;
  return s;
}

size_t set_asset_cache_budget(size_t bytes) {
  Assets& a = assets();
  std::lock_guard<std::mutex> hold(a.lock);
  const size_t old = a.budget;
  a.budget = bytes;
  a.evict();
  return old;
}

void clear_asset_cache() {
  Assets& a = assets();
  std::lock_guard<std::mutex> hold(a.lock);
  // Entries, blocks and the byte total must be reset together, or later accounting would be off.
  // The counters, clock and budget carry on.
  for (auto& [type, t] : a.types) t.kept.clear();
  a.blocks.clear();
  a.bytes = 0;
}

}  // namespace platform
