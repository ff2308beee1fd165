#pragma once
// The promotion site's campaign list and what becomes of its entries: the
// text is split at commas into package ids and display names, ids are
// cleaned and turned into store page addresses. Names are kept byte for
// byte; readers that show or log one pass it through display_safe_text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kCampaignIcons = 16;   // pairs of id and name
inline constexpr int kCampaignInsts = 5;    // interstitial game ids at the end
inline constexpr size_t kCampaignMinEntries = 17;

// Splits at every "," and drops the empty entries.
std::vector<std::string> split_campaign_list(std::string_view body);

// Removes every space and line feed, then strips from both ends whatever is
// not a lower-case ASCII letter or a digit. Inside the id everything stays.
std::string clean_package_id(std::string_view entry);

// Letters, digits, ".", "_" and "-" stay; every other byte becomes %XX, so a
// downloaded id can change nothing but the id in an address.
std::string percent_encode_id(std::string_view id);

// The store page of a downloaded, cleaned id (percent-encoded).
std::string store_page_of_downloaded_id(std::string_view cleaned_id);

// The text as it may be put into a label or a log line: valid UTF-8 stays,
// each byte of an invalid sequence becomes U+FFFD, and control characters
// (C0, DEL, C1, line and paragraph separators) become a space.
std::string display_safe_text(std::string_view text);
// The same into `out`, whose buffer is reused: a label shown again and again
// allocates nothing once it has held a name as long.
void assign_display_safe_text(std::string& out, std::string_view text);

// What a list gives, before it is copied into the client's arrays.
struct CampaignList {
  bool accepted = false;    // 17 entries or more
  int pairs = 0;            // complete pairs read, 0..16
  bool tail_read = false;   // every pair was there: the tail was read too
  std::array<std::string, kCampaignIcons + 1> names;  // slots 1..16
  std::array<std::string, kCampaignIcons + 1> links;  // slots 1..16
  std::array<std::string, kCampaignInsts + 1> inst_links;  // slots 1..5; k = 1 is the last entry
};

CampaignList parse_campaign_list(std::string_view body);
