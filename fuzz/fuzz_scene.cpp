// Scene files are data the game trusts only after checking them: any text
// must parse and check to a clean message or a document the checker passed,
// never a crash, a hang or an exception. Prefabs resolve in the game's own
// scene folder, so mutated copies of the real scenes reach every check.
//
// Byte-level mutation of a large JSON file mostly breaks its syntax, so a
// mutator that works on the parsed document swaps values, kinds and paths
// the way a hand edit or a bad merge would; it falls back to bytes now and then.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/scene_file.h"

using nlohmann::json;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

const platform::SceneSource kSource{"fuzz.json", DROVENMARK_SOURCE_DIR "/assets/scenes"};

// Parses without exceptions and without recursing into deep input: the
// mutator copies values, and copies recurse.
bool parse_shallow(const uint8_t* data, size_t size, json& out) {
  bool too_deep = false;
  json::parser_callback_t cb = [&](int depth, json::parse_event_t, json&) {
    if (depth > 64) too_deep = true;
    return true;
  };
  out = json::parse(data, data + size, cb, false);
  return !out.is_discarded() && !too_deep;
}

void collect(json& j, std::vector<json*>& all) {
  std::vector<json*> todo{&j};
  while (!todo.empty()) {
    json* v = todo.back();
    todo.pop_back();
    all.push_back(v);
    if (v->is_object() || v->is_array())
      for (auto& c : *v) todo.push_back(&c);
  }
}

std::string mutate_bytes(const std::string& s, std::mt19937& rng) {
  std::string buf = s;
  const size_t cap = s.size() + 16;
  buf.resize(cap);
  const size_t n = LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(buf.data()), s.size(), cap);
  buf.resize(n);
  (void)rng;
  return buf;
}

void mutate_one(json& doc, std::mt19937& rng) {
  std::vector<json*> all;
  collect(doc, all);
  if (all.size() < 2) return;
  auto pick = [&] { return all[std::uniform_int_distribution<size_t>(1, all.size() - 1)(rng)]; };
  json* v = pick();
  static const json kOdd[] = {0,      -1,       1,    2147483647, 2147483648LL, -2147483649LL, 1e38, -1e39,
                              1e-45,  0.5,      true, nullptr,    "",           "#",           "/",  "[1]",
                              "a/b",  "template:", json::array(), json::object(), json::array({0, 0}),
                              json::array({1e7, 0, 0}), json::array({0, 0, 0, 0})};
  switch (rng() % 9) {
    case 0:  // an odd value in its place
      *v = kOdd[rng() % std::size(kOdd)];
      break;
    case 1:  // another value of the document in its place (paths, types, objects)
      *v = json(*pick());
      break;
    case 2:  // drop a key or an element
      if (v->is_object() && !v->empty()) {
        auto it = v->begin();
        std::advance(it, rng() % v->size());
        v->erase(it);
      } else if (v->is_array() && !v->empty()) {
        v->erase(v->begin() + static_cast<long>(rng() % v->size()));
      }
      break;
    case 3:  // a copy of an element beside it (siblings of one name, twice the same component)
      if (v->is_array() && !v->empty()) v->push_back(json((*v)[rng() % v->size()]));
      break;
    case 4:  // a string edited byte by byte
      if (v->is_string()) *v = mutate_bytes(v->get<std::string>(), rng);
      break;
    case 5:  // a path made to point one step off
      if (v->is_string()) {
        static const char* kTails[] = {"/x", "[0]", "[9]", "#Button", "#Nothing", "/..", "#"};
        *v = v->get<std::string>() + kTails[rng() % std::size(kTails)];
      }
      break;
    case 6:  // an unknown or misspelt key
      if (v->is_object()) (*v)[rng() % 2 ? "nmae" : "children"] = kOdd[rng() % std::size(kOdd)];
      break;
    case 7:  // a number nudged
      if (v->is_number()) *v = v->get<double>() * (rng() % 2 ? -1.0 : 1e6);
      break;
    default:  // a key renamed to another key of the document
      if (v->is_object() && !v->empty()) {
        auto it = v->begin();
        std::advance(it, rng() % v->size());
        json moved = std::move(it.value());
        const std::string key = it.key() + (rng() % 2 ? "" : "_");
        v->erase(it);
        (*v)[key == "" ? "x" : key] = std::move(moved);
      }
      break;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
  std::mt19937 rng(seed);
  json doc;
  if (rng() % 8 == 0 || !parse_shallow(data, size, doc)) return LLVMFuzzerMutate(data, size, max_size);
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < edits; ++i) mutate_one(doc, rng);
  const std::string text = doc.dump(rng() % 2 ? -1 : 1, ' ', false, json::error_handler_t::replace);
  if (text.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  json doc;
  std::string error = platform::parse_scene_text(text, kSource.name, doc);
  if (!error.empty()) {
    if (error.rfind(kSource.name, 0) != 0) __builtin_trap();  // every message names the file
    return 0;
  }
  error = platform::check_scene(doc, kSource);
  if (!error.empty() && error.find(kSource.name) == std::string::npos) __builtin_trap();
  return 0;
}
