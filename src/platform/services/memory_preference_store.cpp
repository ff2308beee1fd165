#include "platform/services/preference_store.h"

namespace platform {

bool MemoryPreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

// A key read as another type than it holds reads as the default, as if absent.
int32_t MemoryPreferenceStore::get_int(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return def;
}

float MemoryPreferenceStore::get_float(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string MemoryPreferenceStore::get_string(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

// Overwriting an existing key assigns in place, so a value written every
// frame (a slider being dragged) allocates nothing once the key exists.
void MemoryPreferenceStore::set_int(std::string_view key, int32_t v) {
  if (auto it = values_.find(key); it != values_.end())
    it->second = v;
  else
    values_.emplace(std::string(key), v);
}

void MemoryPreferenceStore::set_float(std::string_view key, float v) {
  if (auto it = values_.find(key); it != values_.end())
    it->second = v;
  else
    values_.emplace(std::string(key), v);
}

void MemoryPreferenceStore::set_string(std::string_view key, std::string_view v) {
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
