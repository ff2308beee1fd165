/*
 * Reads level records from JSON text, with a compiled-in list to fall back on. The loader reads
 * the whole file and hands its text to the parser, which checks the entries one by one and stops
 * at the first bad one. Reasons for failure travel upward as sentence fragments, each layer
 * putting its own subject in front. Since an empty list is refused and the fallback has entries,
 * the loader's result is not empty.
 */
#include "level/level_catalogue.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace {

// On failure info may already hold some hurdles, so the caller must drop it. An entry without
// "enemy_speed" keeps the struct's default.
bool parse_entry(const nlohmann::json& e, MyLevelInfo& info, std::string& why) {
  if (!e.is_object()) {
    why = "is not an object";
    return false;
  }
  auto h = e.find("hurdles");
  if (h == e.end() || !h->is_array() || h->empty()) {
    why = "needs a non-empty \"hurdles\" list (one percentage per middle piece)";
    return false;
  }
  for (const auto& p : *h) {
    if (!p.is_number()) {
      why = "has a hurdle percentage that is not a number";
      return false;
    }
    const float v = p.get<float>();
    // Stated as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(v >= 0 && v <= 100)) {
      why = "has a hurdle percentage outside 0..100";
      return false;
    }
    info.NumberOfMiddlePathsToSpawn.push_back(MiddlePathHurdleinfo{v});
  }
  if (auto s = e.find("enemy_speed"); s != e.end()) {
    // Tested after the conversion to float: 1e39 is finite as a double but not as a float, and is
    // refused.
    if (!s->is_number() || !std::isfinite(s->get<float>()) || s->get<float>() <= 0) {
      why = "has an \"enemy_speed\" that is not a positive number";
      return false;
    }
    info.MyEnemySpeed = s->get<float>();
  }
  return true;
}

}  // namespace

bool parse_level_catalogue(std::string_view text, std::vector<MyLevelInfo>& out, std::string& error) {
  out.clear();
  // The false turns exceptions off; malformed text comes back as a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "is not valid JSON";
    return false;
  }
  auto levels = doc.is_object() ? doc.find("levels") : doc.end();
  if (!doc.is_object() || levels == doc.end() || !levels->is_array() || levels->empty()) {
    error = "needs a non-empty \"levels\" list";
    return false;
  }
  // Collected aside and moved out only at the end, so a bad entry after good ones still leaves out
  // empty.
  std::vector<MyLevelInfo> parsed;
  parsed.reserve(levels->size());
  for (size_t i = 0; i < levels->size(); ++i) {
    MyLevelInfo info;
    std::string why;
    if (!parse_entry((*levels)[i], info, why)) {
      error = "entry " + std::to_string(i) + " " + why;
      return false;
    }
    parsed.push_back(std::move(info));
  }
  out = std::move(parsed);
  return true;
}

std::vector<MyLevelInfo> builtin_level_catalogue() {
  // Entry 0 for level 0, then seven levels; past the end entries 5..7 replay.
  const std::vector<std::vector<float>> hurdles = {
      {10, 20},     {10, 20},         {15, 25},         {20, 30, 40},
      {30, 40, 50}, {40, 50, 60, 70}, {50, 60, 70, 80}, {60, 70, 80, 90, 90},
  };
  std::vector<MyLevelInfo> levels;
  levels.reserve(hurdles.size());
  for (size_t i = 0; i < hurdles.size(); ++i) {
    MyLevelInfo info;
    for (float p : hurdles[i]) info.NumberOfMiddlePathsToSpawn.push_back(MiddlePathHurdleinfo{p});
    // Entries 0 and 1 both run at 3.0, entry 2 at 3.25 and entry 7 at 4.5. The test for 0 keeps
    // the unsigned i - 1 from wrapping round.
    info.MyEnemySpeed = 3.0f + 0.25f * static_cast<float>(i == 0 ? 0 : i - 1);
    levels.push_back(std::move(info));
  }
  return levels;
}

std::vector<MyLevelInfo> load_level_catalogue(const std::string& assets_dir) {
  const std::string path = assets_dir + "/" + kLevelCatalogueFile;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    platform::log_error("Level catalogue " + path + " could not be read; using the built-in levels");
    return builtin_level_catalogue();
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<MyLevelInfo> levels;
  std::string error;
  if (!parse_level_catalogue(text.str(), levels, error)) {
    platform::log_error("Level catalogue " + path + " " + error + "; using the built-in levels");
    return builtin_level_catalogue();
  }
  return levels;
}
