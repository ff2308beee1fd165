#pragma once
// Shared assets by name, for scene files: each asset type (clips, sprites,
// textures) has one resolver, registered by the library that makes them.
// A resolver returns nothing for a name it does not know. A type may have
// several (the engine's and the game's): they are asked in the order they
// were registered, and the first that knows the name answers.
//
// What a resolver answers is kept for the process by type and name, so a
// scene loaded again (or checked, then built) decodes, draws and
// synthesizes nothing again. Assets are immutable once resolved: every
// holder shares the one copy. The kept memory is bounded (AssetKeeping
// says what an asset holds; the least recently asked for go first), and an
// asset whose content depends on more than its name (a file) carries a
// stamp: when the stamp differs, the name is resolved again.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform {

using AssetResolver = std::function<std::shared_ptr<void>(std::string_view name)>;

// A block of memory an asset holds. Assets that share a block (icons cut
// from one atlas) name the same id, and it is counted once.
struct AssetMemory {
  const void* id = nullptr;
  size_t bytes = 0;
};

struct AssetKeeping {
  // The memory the asset holds, against the bound. Not given: nothing
  // (the resolver's library keeps its assets for the process anyway).
  std::function<AssetMemory(const void* asset)> memory;
  // What besides the name decides the content, e.g. a file's path, size and
  // times; compared at every lookup. Not given: the name alone. An empty
  // stamp (a file just written) means the asset is not kept yet.
  std::function<std::string(std::string_view name)> stamp;
};

// Returns true (for use in a static initializer).
bool register_asset_resolver(const std::type_info& type, AssetResolver resolve, AssetKeeping keeping = {});
bool has_asset_resolver(const std::type_info& type);
std::shared_ptr<void> resolve_asset(const std::type_info& type, std::string_view name);

template <class T>
std::shared_ptr<T> resolve_asset(std::string_view name) {
  return std::static_pointer_cast<T>(resolve_asset(typeid(T), name));
}

// What decides a file's content besides its path, for stamps: its device,
// inode, size and times. Empty when the file is missing or was written in
// the last second: a file time counts in clock ticks, so a second write in
// the same tick would give the same stamp, and an empty stamp keeps nothing.
std::string file_stamp(const std::string& path);

// The kept assets, for tests and benchmarks.
struct AssetCacheStats {
  size_t resolved = 0;  // names handed to a resolver since the start
  size_t hits = 0;      // lookups answered from what was kept
  size_t kept = 0;      // entries now
  size_t bytes = 0;     // their memory now, each shared block once
  size_t evicted = 0;   // entries let go for the bound
};
AssetCacheStats asset_cache_stats();
// Bytes the kept assets may hold (default kAssetCacheBudget); returns the
// old bound. A lower bound lets the oldest go at once.
inline constexpr size_t kAssetCacheBudget = size_t{32} << 20;
size_t set_asset_cache_budget(size_t bytes);
// Lets every kept asset go (holders keep theirs).
void clear_asset_cache();

}  // namespace platform
