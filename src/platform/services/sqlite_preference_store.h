#pragma once
// Preferences kept in prefs.sqlite3 in the save directory, table
//   prefs(key TEXT PRIMARY KEY,
//         type TEXT NOT NULL CHECK (type IN ('int','float','string')),
//         value NOT NULL)
// so the sqlite3 shell can read and edit it. Every value is loaded into
// memory at open; reads never touch the disk. Each write is committed (WAL
// journal, synchronous) before it returns; a batch is one transaction.
// Several processes may create the same fresh store at once.
//
// A file that is not a database, or whose prefs table has other columns, is
// moved aside under a new name (prefs.sqlite3.corrupt-<UTC time>[-N], with
// its -wal/-shm/-journal files beside it), an error is logged with both
// paths, and the store starts empty. Nothing is deleted.
//
// A row that does not fit its type (text in an int, an unknown type, a key
// that is not text) reads as absent, and a number beyond its type's range as
// the nearest one it holds; every other row is read as usual. Each such row
// is logged with its value, and a copy of the file as it was is kept
// (prefs.sqlite3.before-repair-<UTC time>[-N]) before anything is written.
//
// A write that fails (disk full, read-only, locked) logs an error and keeps
// the new value in memory; such keys are written again with the next write
// that succeeds, and once more when the store closes.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore : public MemoryPreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  struct OpenResult {
    std::unique_ptr<SqlitePreferenceStore> store;  // null when error is set
    std::string error;
    std::string moved_aside;  // where an unusable old file went, if one was found
    std::string kept_copy;    // a copy of a file with rows that could not be read as they stand
  };

  // Opens (creating when missing) dir/prefs.sqlite3. Fails only when no
  // usable file can be had at that path: the directory cannot be written, or
  // an unusable file cannot be moved out of the way. `clock` names the
  // moved-aside file (tests).
  static OpenResult open(const std::string& dir, WallClock clock = nullptr);

  struct ReadResult {
    std::unique_ptr<MemoryPreferenceStore> values;  // null when error is set
    std::string error;
    std::vector<std::string> odd_rows;  // rows read otherwise than they stand, as the game would
  };

  // Reads dir/prefs.sqlite3 and changes nothing: no directory or file is
  // created, and a missing or damaged store is only reported. `no_writer`:
  // the caller holds the save directory, so no game writes meanwhile and
  // SQLite's -wal and -shm files need not be created either (any it had to
  // make are removed again).
  static ReadResult read(const std::string& dir, bool no_writer);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  void set_int(std::string_view key, int32_t v) override;
  void set_float(std::string_view key, float v) override;
  void set_string(std::string_view key, std::string_view v) override;
  void delete_key(std::string_view key) override;
  // One transaction. A failure rolls it back, logs an error naming the keys,
  // and leaves memory as it was: unlike a single write, a batch is not kept
  // for a later retry, since retrying key by key would split it.
  bool apply(const std::vector<PrefWrite>& writes) override;

  const std::string& path() const { return path_; }
  // Keys whose newest value has not reached the disk yet.
  size_t unsaved_count() const { return unsaved_.size(); }

 private:
  SqlitePreferenceStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove);

  // Writes the in-memory state of `key` (its value, or its absence).
  void persist(std::string_view key);
  bool write_row(std::string_view key, std::string& why);
  // Writes `value`, or removes the row when null.
  bool write_value(std::string_view key, const Stored* value, std::string& why);
  void retry_unsaved();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::set<std::string, std::less<>> unsaved_;
  bool failing_ = false;   // report a failure streak once, not per write
  int failed_writes_ = 0;  // writes that failed in the current streak
};

}  // namespace platform
