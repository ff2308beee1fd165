/*
 * Turns the downloaded campaign text into display names and store page addresses.
 * parse_campaign_list splits the body once, then reads it from two sides: pairs of id and name
 * from the front, interstitial ids from the back. Ids pass through clean_package_id and then
 * percent_encode_id before they reach store_page, while names are copied unchanged. The display
 * functions are a separate path for callers that show or log a string, and they rely on
 * utf8_length to tell whole characters from broken ones.
 */
#include "ads/campaign_list.h"

#include <cstdint>

#include "ads/store_links.h"

namespace {
bool lower_or_digit(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8_length(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // The first byte is read without a bounds check, so the caller has to pass i < s.size().
  const unsigned char c = b(0);
  size_t n = 0;
  uint32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop reads the following bytes, so a sequence cut off by the end of the
  // text counts as invalid.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte sequence must
  // reach. Surrogates and values past U+10FFFF fail here too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}
}  // namespace

std::vector<std::string> split_campaign_list(std::string_view body) {
  std::vector<std::string> out;
  size_t start = 0;
  // With "a," the last pass starts at 2, equal to the size, finds an empty piece and adds nothing.
  // An empty body gives an empty vector.
  while (start <= body.size()) {
    size_t comma = body.find(',', start);
    if (comma == std::string_view::npos) comma = body.size();
    if (comma > start) out.emplace_back(body.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::string clean_package_id(std::string_view entry) {
  std::string id;
  id.reserve(entry.size());
  for (char c : entry)
    if (c != ' ' && c != '\n') id += c;
  // An id with no lower-case letter or digit is stripped until b meets e and comes back empty.
  size_t b = 0, e = id.size();
  while (b < e && !lower_or_digit(static_cast<unsigned char>(id[b]))) ++b;
  while (e > b && !lower_or_digit(static_cast<unsigned char>(id[e - 1]))) --e;
  return id.substr(b, e - b);
}

std::string percent_encode_id(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(id.size());
  for (char ch : id) {
    // As a signed char, a byte above 7F could be negative and c >> 4 would index before kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string store_page_of_downloaded_id(std::string_view cleaned_id) { return store_page(percent_encode_id(cleaned_id)); }

void assign_display_safe_text(std::string& out, std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  // Emptied before text is read, so text must not be a view into out itself.
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t n = utf8_length(text, i, cp);
    if (n == 0) {
      out += kReplacement;
      // Moves on by one byte only, so a valid character right after a broken one survives: E2 82
      // 41 gives two replacement characters and then "A".
      ++i;
      continue;
    }
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
    if (control)
      out += ' ';
    else
      out.append(text.substr(i, n));
    i += n;
  }
}

std::string display_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  assign_display_safe_text(out, text);
  return out;
}

CampaignList parse_campaign_list(std::string_view body) {
  CampaignList list;
  const std::vector<std::string> entries = split_campaign_list(body);
  const size_t n = entries.size();
  if (n < kCampaignMinEntries) return list;
  list.accepted = true;
  for (size_t j = 0; j < kCampaignIcons; ++j) {
    // With 20 entries the pass for j = 10 would need index 21, so the list returns with pairs = 10
    // and tail_read still false.
    if (2 * j + 1 >= n) return list;  // ends inside the pairs: keep the complete ones
    list.names[j + 1] = entries[2 * j + 1];
    list.links[j + 1] = store_page_of_downloaded_id(clean_package_id(entries[2 * j]));
    list.pairs = static_cast<int>(j + 1);
  }
  // Counts back from the end: with 37 entries slot 1 takes index 36 and slot 5 takes index 32, the
  // first one after the pairs.
  for (size_t k = 1; k <= kCampaignInsts; ++k) list.inst_links[k] = store_page_of_downloaded_id(clean_package_id(entries[n - k]));
  list.tail_read = true;
  return list;
}
