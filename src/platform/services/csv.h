#pragma once
// Comma-separated tables (RFC 4180): fields in double quotes may hold commas,
// line breaks and doubled quotes; records end with CRLF, LF or a lone CR; a
// UTF-8 byte order mark is skipped. A quote inside an unquoted field is kept
// as an ordinary character.
//
// Broken input never stops the caller: a record with text after its closing
// quote is dropped and reading goes on at the next line; an unclosed quote
// ends the table. Each problem is listed with its line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CsvProblem {
  size_t line = 0;  // 1-based physical line where it was found
  std::string message;
};

struct CsvTable {
  std::vector<std::vector<std::string>> rows;
  std::vector<CsvProblem> problems;
  bool ok() const { return problems.empty(); }
};

CsvTable parse_csv(std::string_view text);

}  // namespace platform
