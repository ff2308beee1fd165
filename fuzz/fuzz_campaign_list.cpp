// The campaign list is downloaded: any body must give a list that keeps its
// promises. Addresses made from it stay store pages of one package (nothing
// in an id can add a path, a query or a fragment), and names shown or logged
// come out as clean UTF-8 without control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/campaign_list.h"
#include "ads/store_links.h"

namespace {

const std::string kPrefix = "https://store.example/details?id=";

bool is_valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

bool safe_store_page(const std::string& link) {
  if (link.rfind(kPrefix, 0) != 0) return false;
  for (size_t i = kPrefix.size(); i < link.size(); ++i) {
    const char c = link[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-' || c == '%';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StoreLinkSettings s;
  s.store_app_page_prefix = kPrefix;
  set_store_link_settings(s);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const CampaignList list = parse_campaign_list(body);
  const size_t entries = split_campaign_list(body).size();

  if (list.accepted != (entries >= kCampaignMinEntries)) __builtin_trap();
  if (list.pairs < 0 || list.pairs > kCampaignIcons) __builtin_trap();
  if (list.tail_read != (list.pairs == kCampaignIcons)) __builtin_trap();
  for (int j = 1; j <= list.pairs; ++j) {
    if (!safe_store_page(list.links[j])) __builtin_trap();
    const std::string shown = display_safe_text(list.names[j]);
    if (!is_valid_utf8(shown)) __builtin_trap();
    for (unsigned char c : shown)
      if (c < 0x20 || c == 0x7F) __builtin_trap();
  }
  for (int j = list.pairs + 1; j <= kCampaignIcons; ++j)
    if (!list.links[j].empty() || !list.names[j].empty()) __builtin_trap();
  for (int k = 1; k <= kCampaignInsts; ++k)
    if (list.tail_read ? !safe_store_page(list.inst_links[k]) : !list.inst_links[k].empty()) __builtin_trap();

  // Cleaning twice changes nothing more.
  const std::string once = clean_package_id(body);
  if (clean_package_id(once) != once) __builtin_trap();
  return 0;
}
