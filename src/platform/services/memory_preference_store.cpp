#include "platform/services/preference_store.h"

#include <cmath>

#include "platform/core/log.h"

namespace platform {

bool MemoryPreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

namespace {
const char* type_name(const PrefValue& v) {
  return std::holds_alternative<int32_t>(v) ? "an int" : std::holds_alternative<float>(v) ? "a float" : "a string";
}
}  // namespace

// A key read as another type than it holds: a number of the other kind that
// the wanted type holds exactly is read as that number, anything else as the
// default, as if absent. Either way it is said once per key, since the game's
// next write of the key replaces what a hand edit put there.
void MemoryPreferenceStore::note_other_type(std::string_view key, const PrefValue& held, const char* wanted,
                                            const std::string& read_as) const {
  if (noted_.find(key) != noted_.end()) return;
  noted_.emplace(key);
  log_warning("prefs: \"" + std::string(key) + "\" holds " + type_name(held) + " where " + wanted +
              " is read; reading it as " + read_as);
}

int32_t MemoryPreferenceStore::get_int(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  if (auto* f = std::get_if<float>(&it->second); f && *f == std::trunc(*f) && *f >= -2147483648.0f && *f < 2147483648.0f) {
    const auto v = static_cast<int32_t>(*f);
    note_other_type(key, it->second, "an int", std::to_string(v));
    return v;
  }
  note_other_type(key, it->second, "an int", std::to_string(def) + " (its default)");
  return def;
}

float MemoryPreferenceStore::get_float(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  if (auto* i = std::get_if<int32_t>(&it->second)) {
    note_other_type(key, it->second, "a float", std::to_string(*i));
    return static_cast<float>(*i);
  }
  note_other_type(key, it->second, "a float", std::to_string(def) + " (its default)");
  return def;
}

std::string MemoryPreferenceStore::get_string(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  note_other_type(key, it->second, "a string", "\"" + std::string(def) + "\" (its default)");
  return std::string(def);
}

// Overwriting an existing key assigns in place, so a value written every
// frame (a slider being dragged) allocates nothing once the key exists.
void MemoryPreferenceStore::set_int(std::string_view key, int32_t v) {
  note_write();
  if (auto it = values_.find(key); it != values_.end())
    it->second = v;
  else
    values_.emplace(std::string(key), v);
}

void MemoryPreferenceStore::set_float(std::string_view key, float v) {
  note_write();
  if (auto it = values_.find(key); it != values_.end())
    it->second = v;
  else
    values_.emplace(std::string(key), v);
}

void MemoryPreferenceStore::set_string(std::string_view key, std::string_view v) {
  note_write();
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(v));
  } else if (auto* s = std::get_if<std::string>(&it->second)) {
    s->assign(v.data(), v.size());  // reuses the string's capacity
  } else {
    it->second = std::string(v);
  }
}

void MemoryPreferenceStore::delete_key(std::string_view key) {
  note_write();
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// Memory cannot fail, so all of a batch always lands.
bool MemoryPreferenceStore::apply(const std::vector<PrefWrite>& writes) {
  for (const PrefWrite& w : writes) {
    if (!w.value)
      MemoryPreferenceStore::delete_key(w.key);
    else if (auto* i = std::get_if<int32_t>(&*w.value))
      MemoryPreferenceStore::set_int(w.key, *i);
    else if (auto* f = std::get_if<float>(&*w.value))
      MemoryPreferenceStore::set_float(w.key, *f);
    else
      MemoryPreferenceStore::set_string(w.key, std::get<std::string>(*w.value));
  }
  return true;
}

PreferenceBatch& PreferenceBatch::set_int(std::string_view key, int32_t v) {
  writes_.push_back({std::string(key), PrefValue(v)});
  return *this;
}

PreferenceBatch& PreferenceBatch::set_float(std::string_view key, float v) {
  writes_.push_back({std::string(key), PrefValue(v)});
  return *this;
}

PreferenceBatch& PreferenceBatch::set_string(std::string_view key, std::string_view v) {
  writes_.push_back({std::string(key), PrefValue(std::string(v))});
  return *this;
}

PreferenceBatch& PreferenceBatch::remove(std::string_view key) {
  writes_.push_back({std::string(key), std::nullopt});
  return *this;
}

bool PreferenceBatch::commit() {
  bool ok = store_.apply(writes_);
  writes_.clear();
  return ok;
}

std::vector<PrefEntry> MemoryPreferenceStore::entries() const {
  std::vector<PrefEntry> out;
  for (auto& [k, v] : values_) {
    PrefType t = v.index() == 0 ? PrefType::Int : v.index() == 1 ? PrefType::Float : PrefType::String;
    out.push_back({k, t, v});
  }
  return out;
}

}  // namespace platform
