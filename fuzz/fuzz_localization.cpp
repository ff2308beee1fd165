// The terms table and the saved language are files a player or a bad update
// can damage: any pair must load to a usable table whose current language is
// one of its own, every term translates, and a chosen language is the one the
// next start picks again.
//
// Input: the first line is the saved language file, the rest the table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services/localization.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = "/tmp/drovenmark-fuzz-lang-" + std::to_string(::getpid());
  std::filesystem::create_directories(g_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  const std::string_view saved = eol == std::string_view::npos ? input : input.substr(0, eol);
  const std::string_view csv = eol == std::string_view::npos ? std::string_view() : input.substr(eol + 1);
  std::ofstream(g_dir + "/language.txt", std::ios::binary | std::ios::trunc) << saved;

  platform::Localization loc(g_dir);
  loc.load_text(csv, "fuzz.csv");
  const auto& languages = loc.languages();
  if (languages.empty() != loc.current_language().empty()) __builtin_trap();
  if (!languages.empty() && !loc.has_language(loc.current_language())) __builtin_trap();
  (void)loc.translate("PLAY");
  (void)loc.translate(saved);

  if (!languages.empty()) {
    const std::string chosen = languages.back();
    if (!loc.set_language(chosen) || loc.current_language() != chosen) __builtin_trap();
    platform::Localization next(g_dir);
    next.load_text(csv, "fuzz.csv");
    if (next.current_language() != chosen) __builtin_trap();
  }
  return 0;
}
