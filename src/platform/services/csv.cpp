/*
 * Splits comma-separated text into records in one forward pass, with i as the read position and
 * line as the physical line for problem reports. Each turn of the main loop reads one field, then
 * the character after it decides whether the record goes on, ends, or is the last. The loop starts
 * a turn only while i is inside the text, so the first read of a field needs no bounds check.
 */
#include "platform/services/csv.h"

namespace platform {

namespace {

bool is_break(char c) { return c == '\n' || c == '\r'; }

// At a line break: steps over it (CRLF counts as one).
void skip_break(std::string_view text, size_t& i) {
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
    i += 2;
  else
    ++i;
}

}  // namespace

CsvTable parse_csv(std::string_view text) {
  CsvTable table;
  const size_t n = text.size();
  size_t i = 0;
  size_t line = 1;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  if (i >= n) return table;

  std::vector<std::string> record;
  std::string field;
  for (;;) {
    field.clear();
    if (text[i] == '"') {
      const size_t start_line = line;
      bool closed = false;
      for (++i; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
          // A doubled quote stands for one quote and does not close the field: "a""b" yields a"b.
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        // The CR of a CRLF is not counted because its LF will be, so the pair adds one line. Both
        // characters are still kept in the field.
        if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) ++line;
        field += c;
      }
      if (!closed) {
        table.problems.push_back({start_line, "a quoted field is not closed"});
        return table;
      }
      if (i < n && text[i] != ',' && !is_break(text[i])) {
        table.problems.push_back({line, "text after a closing quote; the record is skipped"});
        while (i < n && !is_break(text[i])) ++i;
        // Fields already read from this record are dropped too, so no partial row reaches the
        // table.
        record.clear();
        if (i >= n) return table;
        skip_break(text, i);
        ++line;
        if (i >= n) return table;
        continue;
      }
    } else {
      while (i < n && text[i] != ',' && !is_break(text[i])) field += text[i++];
    }

    record.push_back(field);
    // The text ended without a line break; the record is added after the loop.
    if (i >= n) break;
    if (text[i] == ',') {
      ++i;
      if (i >= n) {  // "a," ends with an empty last field
        record.emplace_back();
        break;
      }
      continue;
    }
    skip_break(text, i);
    ++line;
    table.rows.push_back(std::move(record));
    record.clear();
    if (i >= n) return table;  // a final line break adds no empty record
  }
  table.rows.push_back(std::move(record));
  return table;
}

}  // namespace platform
