#pragma once
// Shared assets by name, for scene files: each asset type (clips, sprites,
// textures) has one resolver, registered by the library that makes them.
// A resolver returns nothing for a name it does not know. A type may have
// several (the engine's and the game's): they are asked in the order they
// were registered, and the first that knows the name answers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform {

using AssetResolver = std::function<std::shared_ptr<void>(std::string_view name)>;

// Returns true (for use in a static initializer).
bool register_asset_resolver(const std::type_info& type, AssetResolver resolve);
bool has_asset_resolver(const std::type_info& type);
std::shared_ptr<void> resolve_asset(const std::type_info& type, std::string_view name);

template <class T>
std::shared_ptr<T> resolve_asset(std::string_view name) {
  return std::static_pointer_cast<T>(resolve_asset(typeid(T), name));
}

}  // namespace platform
