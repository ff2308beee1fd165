#pragma once
// Persistent key-value preferences: 32-bit ints, 32-bit floats and strings.
// Absent keys read 0, 0.0 and "" unless a default is given. Writes are
// immediate; the game never flushes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class PrefType { Int, Float, String };

struct PrefEntry {
  std::string key;
  PrefType type;
  std::variant<int32_t, float, std::string> value;
};

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual bool has_key(std::string_view key) const = 0;
  virtual int32_t get_int(std::string_view key, int32_t def = 0) const = 0;
  virtual float get_float(std::string_view key, float def = 0.0f) const = 0;
  virtual std::string get_string(std::string_view key, std::string_view def = {}) const = 0;
  virtual void set_int(std::string_view key, int32_t v) = 0;
  virtual void set_float(std::string_view key, float v) = 0;
  virtual void set_string(std::string_view key, std::string_view v) = 0;
  virtual void delete_key(std::string_view key) = 0;
  // Every entry, sorted by key.
  virtual std::vector<PrefEntry> entries() const = 0;
};

// Holds everything in memory: tests, and the fallback when no save directory works.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  bool has_key(std::string_view key) const override;
  int32_t get_int(std::string_view key, int32_t def = 0) const override;
  float get_float(std::string_view key, float def = 0.0f) const override;
  std::string get_string(std::string_view key, std::string_view def = {}) const override;
  void set_int(std::string_view key, int32_t v) override;
  void set_float(std::string_view key, float v) override;
  void set_string(std::string_view key, std::string_view v) override;
  void delete_key(std::string_view key) override;
  std::vector<PrefEntry> entries() const override;

 protected:
  using Stored = std::variant<int32_t, float, std::string>;
  std::map<std::string, Stored, std::less<>> values_;
};

}  // namespace platform
