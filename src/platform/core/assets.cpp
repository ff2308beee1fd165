#include "platform/core/assets.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
std::unordered_map<std::type_index, std::vector<AssetResolver>>& resolvers() {
  static std::unordered_map<std::type_index, std::vector<AssetResolver>> r;
  return r;
}
}  // namespace

bool register_asset_resolver(const std::type_info& type, AssetResolver resolve) {
  resolvers()[std::type_index(type)].push_back(std::move(resolve));
  return true;
}

bool has_asset_resolver(const std::type_info& type) { return resolvers().count(std::type_index(type)) > 0; }

std::shared_ptr<void> resolve_asset(const std::type_info& type, std::string_view name) {
  auto it = resolvers().find(std::type_index(type));
  if (it == resolvers().end()) return nullptr;
  for (const AssetResolver& r : it->second)
    if (std::shared_ptr<void> found = r(name)) return found;
  return nullptr;
}

}  // namespace platform
