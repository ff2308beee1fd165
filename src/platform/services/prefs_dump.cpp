/*
 * Writes a preference store as text lines of key, type and value. dump_preferences takes its own
 * list of the entries, orders it and prints each one. Keys go through needs_quotes to decide
 * whether quote_pref_text wraps them, while string values are wrapped without asking.
 */
#include "platform/services/prefs_dump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

bool needs_quotes(std::string_view key) {
  if (key.empty()) return true;
  // Unsigned, so bytes from 0x80 up, as in UTF-8 text, do not turn negative and pass for control
  // characters; they alone do not make a key quoted.
  for (unsigned char c : key)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\\') return true;
  return false;
}

std::string float_text(float v) {
  char buf[32];
  // to_chars ignores the locale, so the decimal mark stays a point; it writes no ending zero,
  // hence the string is built from buf and end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "?";
  return std::string(buf, end);
}

}  // namespace

const char* to_string(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::string quote_pref_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Room for four characters and the ending zero: byte 0x01 becomes \x01, which fills buf
          // exactly.
          char buf[5];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

void dump_preferences(const PreferenceStore& store, std::ostream& out) {
  std::vector<PrefEntry> entries = store.entries();
  // Stores promise sorted entries; sorting again keeps the listing stable for
  // any store handed in.
  std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  for (const PrefEntry& e : entries) {
    out << (needs_quotes(e.key) ? quote_pref_text(e.key) : e.key) << ' ' << to_string(e.type) << ' ';
    if (auto* i = std::get_if<int32_t>(&e.value))
      out << *i;
    else if (auto* f = std::get_if<float>(&e.value))
      out << float_text(*f);
    else
      out << quote_pref_text(std::get<std::string>(e.value));
    out << '\n';
  }
}

}  // namespace platform
