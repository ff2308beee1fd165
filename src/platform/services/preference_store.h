#pragma once
// Persistent key-value preferences: 32-bit ints, 32-bit floats and strings.
// Absent keys read 0, 0.0 and "" unless a default is given. Writes are
// immediate; the game never flushes. Writes that belong together (coins paid
// and a level unlocked, coins spent and an item granted) go in one batch, so
// a crash between them cannot keep one and lose the other.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

using PrefValue = std::variant<int32_t, float, std::string>;

// One write of a batch: a new value, or the key's removal (no value).
struct PrefWrite {
  std::string key;
  std::optional<PrefValue> value;
};

class PreferenceStore;

// Collects writes and applies them together:
//   prefs().batch().set_int("total_coins", c).set_int("levels_unlocked", l).commit();
// Reads go to the store, which sees none of the batch until it commits.
class PreferenceBatch {
 public:
  explicit PreferenceBatch(PreferenceStore& store) : store_(store) {}

  PreferenceBatch& set_int(std::string_view key, int32_t v);
  PreferenceBatch& set_float(std::string_view key, float v);
  PreferenceBatch& set_string(std::string_view key, std::string_view v);
  PreferenceBatch& remove(std::string_view key);

  // Every write, in order, or none: false (and an error logged by the store)
  // when they could not be saved, and then nothing changed, on disk or in
  // memory. The batch is empty afterwards either way.
  bool commit();

 private:
  PreferenceStore& store_;
  std::vector<PrefWrite> writes_;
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

  // Rises with every write, to a value no store had before: a reader may
  // keep what it read while the store and this value hold. A store that
  // does not count answers 0, and is read every time.
  virtual uint64_t writes() const { return 0; }

  PreferenceBatch batch() { return PreferenceBatch(*this); }
  // Applies the writes in order, all or none (see PreferenceBatch::commit).
  virtual bool apply(const std::vector<PrefWrite>& writes) = 0;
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
  bool apply(const std::vector<PrefWrite>& writes) override;
  uint64_t writes() const override { return writes_; }

 protected:
  using Stored = PrefValue;
  std::map<std::string, Stored, std::less<>> values_;
  // Every change of values_ calls it.
  void note_write() { writes_ = ++g_writes_; }

 private:
  void note_other_type(std::string_view key, const PrefValue& held, const char* wanted, const std::string& read_as) const;
  mutable std::set<std::string, std::less<>> noted_;  // keys already said to hold another type
  // One count for all stores, so a store made where another was never
  // shows that one's value.
  static inline uint64_t g_writes_ = 0;
  uint64_t writes_ = ++g_writes_;
};

}  // namespace platform
