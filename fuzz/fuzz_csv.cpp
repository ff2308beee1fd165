// Feeds arbitrary bytes to the CSV reader and to the terms table built on it:
// neither may crash, hang or lose track of what it parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/csv.h"
#include "platform/services/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  platform::CsvTable table = platform::parse_csv(text);
  // Every byte of a field came from the input, so fields can never hold more than it.
  size_t total = 0;
  for (const auto& row : table.rows)
    for (const auto& field : row) total += field.size();
  if (total > size) __builtin_trap();

  platform::Localization loc;
  loc.load_text(text, "fuzz");
  for (const auto& language : loc.languages()) {
    if (!loc.set_language(language)) __builtin_trap();
    (void)loc.translate("PLAY");
  }
  return 0;
}
