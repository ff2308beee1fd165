#include "platform/services/sqlite_preference_store.h"

#include <fcntl.h>  // AT_FDCWD
#include <sqlite3.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','float','string')), "
    "value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Files SQLite may keep beside a database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

enum class Outcome {
  Ok,
  Unusable,  // the file itself is bad: move it aside and start fresh
  Failed,    // the file may be fine but cannot be used here (I/O, permissions)
};

bool is_corruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string sqlite_why(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return msg + " (code " + std::to_string(rc) + ")";
}

using Values = std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>;

struct Opened {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  Values values;
  std::vector<std::string> skipped, clamped;  // rows read otherwise than they stand (see read_row)

  ~Opened() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db) sqlite3_close_v2(db);
  }
};

// Runs a statement that may return rows; `row` sees each one. Returns the
// outcome; `why` explains a failure.
template <class RowFn>
Outcome run(sqlite3* db, const char* sql, std::string& why, RowFn&& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite_why(db, rc);
    return is_corruption(rc) ? Outcome::Unusable : Outcome::Failed;
  }
  Outcome out = Outcome::Ok;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!row(st)) {
      out = Outcome::Unusable;  // row() set why
      break;
    }
  }
  if (out == Outcome::Ok && rc != SQLITE_DONE) {
    why = sqlite_why(db, rc);
    out = is_corruption(rc) ? Outcome::Unusable : Outcome::Failed;
  }
  sqlite3_finalize(st);
  return out;
}

Outcome run(sqlite3* db, const char* sql, std::string& why) {
  return run(db, sql, why, [](sqlite3_stmt*) { return true; });
}

std::string column_text(sqlite3_stmt* st, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

Outcome check_columns(sqlite3* db, std::string& why) {
  static constexpr const char* kNames[] = {"key", "type", "value"};
  int n = 0;
  bool key_is_primary = false;
  Outcome out = run(db, "PRAGMA table_info(prefs)", why, [&](sqlite3_stmt* st) {
    std::string name = column_text(st, 1);
    if (n >= 3 || name != kNames[n]) {
      why = "the prefs table has a column \"" + name + "\" where the store expects key, type, value";
      return false;
    }
    if (n == 0) key_is_primary = sqlite3_column_int(st, 5) == 1;
    ++n;
    return true;
  });
  if (out != Outcome::Ok) return out;
  if (n != 3) {
    why = "the prefs table has " + std::to_string(n) + " columns instead of key, type, value";
    return Outcome::Unusable;
  }
  if (!key_is_primary) {
    why = "the prefs table's key column is not its primary key";
    return Outcome::Unusable;
  }
  return Outcome::Ok;
}

// A row as a log line shows it: its value short and printable.
std::string row_value_text(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_BLOB:
      return "a blob of " + std::to_string(sqlite3_column_bytes(st, col)) + " bytes";
    case SQLITE_TEXT: {
      std::string t = column_text(st, col);
      for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
      return "'" + (t.size() > 40 ? t.substr(0, 40) + "..." : t) + "'";
    }
    default:
      return column_text(st, col);
  }
}

// Reads one row into `values`. A row that does not fit its type (a hand
// edit, most often) is left out and described in `skipped`; a number beyond
// its type's range is read as the nearest one it holds and described in
// `clamped`. Either way the file keeps the row as it is until the game
// writes that key, and the other rows are read as usual.
void read_row(sqlite3_stmt* st, Values& values, std::vector<std::string>& skipped, std::vector<std::string>& clamped) {
  const std::string shown = row_value_text(st, 2);
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
    skipped.push_back("a row whose key is not text (key " + row_value_text(st, 0) + ", value " + shown + ")");
    return;
  }
  std::string key = column_text(st, 0);
  std::string type = column_text(st, 1);
  int vt = sqlite3_column_type(st, 2);
  auto skip = [&](const std::string& what) {
    skipped.push_back("\"" + key + "\" (type " + type + ") holds " + shown + ", " + what);
  };
  if (type == "int") {
    if (vt == SQLITE_FLOAT) {
      const double d = sqlite3_column_double(st, 2);
      if (d != std::trunc(d) || !std::isfinite(d)) return skip("not a whole number");
    } else if (vt != SQLITE_INTEGER) {
      return skip("not an integer");
    }
    const double d = sqlite3_column_double(st, 2);
    constexpr auto lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (d < lo || d > hi) {
      const int32_t v = d < lo ? lo : hi;
      clamped.push_back("\"" + key + "\" holds " + shown + ", beyond a 32-bit int; reading it as " + std::to_string(v));
      values.emplace(std::move(key), v);
      return;
    }
    values.emplace(std::move(key), static_cast<int32_t>(sqlite3_column_int64(st, 2)));
  } else if (type == "float") {
    // Whole numbers typed into the shell arrive as integers; they are fine.
    if (vt != SQLITE_FLOAT && vt != SQLITE_INTEGER) return skip("not a number");
    double v = sqlite3_column_double(st, 2);
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
      v = v < 0 ? -FLT_MAX : FLT_MAX;
      clamped.push_back("\"" + key + "\" holds " + shown + ", beyond a 32-bit float; reading it as " +
                        std::to_string(v));
    }
    values.emplace(std::move(key), static_cast<float>(v));
  } else if (type == "string") {
    if (vt != SQLITE_TEXT) return skip("not text");
    values.emplace(std::move(key), column_text(st, 2));
  } else {
    skip("an unknown type");
  }
}

// Switching to WAL needs the file to itself for a moment and, unlike other
// statements, does not wait out the busy timeout: another process opening the
// same store at this moment makes it retry here.
Outcome set_wal(sqlite3* db, std::string& mode, std::string& why) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    Outcome out = run(db, "PRAGMA journal_mode=WAL", why, [&](sqlite3_stmt* st) {
      mode = column_text(st, 0);
      return true;
    });
    if (out == Outcome::Ok || (sqlite3_errcode(db) & 0xff) != SQLITE_BUSY ||
        std::chrono::steady_clock::now() > give_up)
      return out;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// SQLite's own recovery would rewrite a file that is not a database (and its
// journal) before saying so; this looks at the header without touching it.
std::string header_problem(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};  // missing (fresh start) or unreadable (SQLite reports it)
  char head[100];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0) return {};  // an empty file is an empty database
  if (n < sizeof head || std::memcmp(head, kMagic, sizeof kMagic) != 0) return "the file is not an SQLite database";
  return {};
}

// "file:" URI of a path: SQLite reads ?, # and % there as URI syntax.
std::string file_uri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri;
}

enum class Access {
  ReadWrite,  // the game: creates the file and table when missing
  ReadOnly,   // a reader beside a running game
  Immutable,  // a reader while no game can write: SQLite creates no -wal/-shm
};

Outcome open_and_load(const std::string& path, Opened& o, std::string& why, Access access = Access::ReadWrite) {
  if (why = header_problem(path); !why.empty()) return Outcome::Unusable;
  int rc = access == Access::ReadWrite
               ? sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
           : access == Access::ReadOnly
               ? sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READONLY, nullptr)
               : sqlite3_open_v2((file_uri(path) + "?immutable=1").c_str(), &o.db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite_why(o.db, rc);
    return is_corruption(rc) ? Outcome::Unusable : Outcome::Failed;
  }
  sqlite3_extended_result_codes(o.db, 1);
  // Another process (a prefs dump, a second game) may hold the lock briefly.
  sqlite3_busy_timeout(o.db, 2000);
  // Until the file is known to be ours, closing must not fold its WAL into
  // it: a file moved aside keeps the bytes it had.
  sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Checks first, changes after: nothing below writes until the file passed.
  std::string check;
  Outcome out = run(o.db, "PRAGMA quick_check", why, [&](sqlite3_stmt* st) {
    if (check.empty()) check = column_text(st, 0);
    return true;
  });
  if (out != Outcome::Ok) return out;
  if (check != "ok") {
    why = "the database fails its integrity check: " + check;
    return Outcome::Unusable;
  }

  std::string kind;
  out = run(o.db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", why, [&](sqlite3_stmt* st) {
    kind = column_text(st, 0);
    return true;
  });
  if (out != Outcome::Ok) return out;
  const bool has_table = kind == "table";
  if (!kind.empty() && !has_table) {
    why = "the name prefs belongs to " + kind + ", not a table";
    return Outcome::Unusable;
  }
  auto load = [&] {
    Outcome checked = check_columns(o.db, why);
    if (checked != Outcome::Ok) return checked;
    o.values.clear();
    o.skipped.clear();
    o.clamped.clear();
    return run(o.db, "SELECT key, type, value FROM prefs", why, [&](sqlite3_stmt* st) {
      read_row(st, o.values, o.skipped, o.clamped);
      return true;
    });
  };
  if (has_table && (out = load()) != Outcome::Ok) return out;
  if (access != Access::ReadWrite) return Outcome::Ok;

  std::string mode;
  if ((out = set_wal(o.db, mode, why)) != Outcome::Ok) return out;
  if (mode != "wal")
    log_warning("prefs: " + path + " cannot use a WAL journal here (journal mode " + mode +
                "); writes are still committed one by one");
  // FULL: a committed write survives a power cut too, not only a crash.
  if ((out = run(o.db, "PRAGMA synchronous=FULL", why)) != Outcome::Ok) return out;
  if (!has_table) {
    // Another process may be creating the same fresh store right now: the
    // write lock orders the two, and whoever comes second finds the table
    // (and anything already written to it).
    if ((out = run(o.db, "BEGIN IMMEDIATE", why)) != Outcome::Ok) return Outcome::Failed;
    out = run(o.db, kCreateTable, why);
    if (out == Outcome::Ok) out = load();
    if (out == Outcome::Ok) out = run(o.db, "COMMIT", why);
    if (out != Outcome::Ok) {
      std::string ignored;
      run(o.db, "ROLLBACK", ignored);
      return out == Outcome::Unusable ? out : Outcome::Failed;
    }
  }

  for (auto [sql, stmt] : {std::pair{kUpsert, &o.upsert}, std::pair{kDelete, &o.remove}}) {
    rc = sqlite3_prepare_v3(o.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite_why(o.db, rc);
      return Outcome::Failed;
    }
  }
  sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Outcome::Ok;
}

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Renames without ever replacing an existing file.
int move_no_replace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

std::string utc_stamp(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Moves path (and the files SQLite keeps beside it) to a free name; returns
// that name, or "" with `why`.
std::string move_aside(const std::string& path, const SqlitePreferenceStore::WallClock& clock, std::string& why) {
  const std::string stem = path + ".corrupt-" + utc_stamp(clock());
  for (int n = 1; n < 1000; ++n) {
    std::string target = n == 1 ? stem : stem + "-" + std::to_string(n);
    bool taken = exists(target);
    for (const char* c : kCompanions) taken = taken || exists(target + c);
    if (taken) continue;
    if (exists(path)) {
      int err = move_no_replace(path, target);
      if (err == EEXIST) continue;
      if (err != 0) {
        why = "cannot rename " + path + " to " + target + ": " + std::strerror(err);
        return {};
      }
    }
    for (const char* c : kCompanions) {
      if (!exists(path + c)) continue;
      // A stale journal left behind would be replayed into the fresh file.
      if (int err = move_no_replace(path + c, target + c); err != 0) {
        why = "cannot rename " + path + c + " to " + target + c + ": " + std::strerror(err);
        return {};
      }
    }
    return target;
  }
  why = "no free name beside " + path;
  return {};
}

// Logs the rows read otherwise than they stand and keeps a copy of the
// whole file as it was, before the game writes over any of them.
void report_odd_rows(Opened& o, const std::string& path, const SqlitePreferenceStore::WallClock& clock,
                     SqlitePreferenceStore::OpenResult& result) {
  const std::string stem = path + ".before-repair-" + utc_stamp(clock());
  std::string copy;
  for (int n = 1; n < 1000 && copy.empty(); ++n) {
    const std::string target = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (!exists(target)) copy = target;
  }
  std::string why;
  if (!copy.empty()) {
    std::string sql = "VACUUM INTO '";
    for (char c : copy) sql += c == '\'' ? std::string("''") : std::string(1, c);
    sql += "'";
    if (run(o.db, sql.c_str(), why) != Outcome::Ok) copy.clear();
  } else {
    why = "no free name beside " + path;
  }
  const std::string kept = copy.empty() ? " (a copy could not be made: " + why + ")" : "; the file as it was is kept as " + copy;
  for (const std::string& s : o.skipped) log_error("prefs: " + path + ": " + s + "; reading it as absent" + kept);
  for (const std::string& s : o.clamped) log_warning("prefs: " + path + ": " + s + kept);
  result.kept_copy = copy;
}

}  // namespace

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::open(const std::string& dir, WallClock clock) {
  if (!clock) clock = [] { return std::chrono::system_clock::now(); };
  const std::string path = (std::filesystem::path(dir) / kFileName).string();
  OpenResult result;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    Outcome out;
    {
      Opened o;
      out = open_and_load(path, o, why);
      if (out == Outcome::Ok) {
        if (!o.skipped.empty() || !o.clamped.empty()) report_odd_rows(o, path, clock, result);
        result.store.reset(new SqlitePreferenceStore(path, o.db, o.upsert, o.remove));
        result.store->values_ = std::move(o.values);
        result.store->note_write();
        o.db = nullptr;
        o.upsert = o.remove = nullptr;
        return result;
      }
    }  // closed here, so nothing writes into the file under its new name
    if (out == Outcome::Failed || attempt == 1) {
      result.error = "cannot open the preferences " + path + ": " + why;
      log_error("prefs: " + result.error);
      return result;
    }
    std::string move_why;
    std::string aside = move_aside(path, clock, move_why);
    if (aside.empty()) {
      result.error =
          "the preferences " + path + " are unusable (" + why + ") and could not be moved aside: " + move_why;
      log_error("prefs: " + result.error);
      return result;
    }
    result.moved_aside = aside;
    log_error("prefs: " + path + " is unusable (" + why + "); kept it as " + aside +
              " and starting with no saved values");
  }
  return result;
}

SqlitePreferenceStore::ReadResult SqlitePreferenceStore::read(const std::string& dir, bool no_writer) {
  const std::string path = (std::filesystem::path(dir) / kFileName).string();
  ReadResult result;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    result.error = errno == ENOENT ? "no saved preferences in " + dir + " (there is no " + kFileName + ")"
                                   : "cannot read " + path + ": " + std::strerror(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = path + " is not a file";
    return result;
  }
  // A killed game leaves committed values in the -wal file: those need a
  // normal read-only open, which makes whichever companion is missing.
  std::vector<std::string> absent;
  for (const char* c : {"-wal", "-shm"})
    if (!exists(path + c)) absent.push_back(path + c);
  const Access access = no_writer && absent.size() == 2 ? Access::Immutable : Access::ReadOnly;

  std::string why;
  Outcome out;
  {
    Opened o;
    out = open_and_load(path, o, why, access);
    if (out == Outcome::Ok) {
      std::vector<PrefWrite> writes;
      for (auto& [key, value] : o.values) writes.push_back({key, std::move(value)});
      result.values = std::make_unique<MemoryPreferenceStore>();
      result.values->apply(writes);
      for (const std::string& r : o.skipped) result.odd_rows.push_back(r + "; the game reads it as absent");
      for (const std::string& r : o.clamped) result.odd_rows.push_back(r);
    }
  }
  if (no_writer && access == Access::ReadOnly)
    for (const std::string& p : absent) unlink(p.c_str());
  if (out == Outcome::Unusable)
    result.error = path + " is damaged (" + why + "); the game keeps it aside and starts fresh on its next start";
  else if (out == Outcome::Failed)
    result.error = "cannot read the preferences " + path + ": " + why;
  return result;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* remove)
    : path_(std::move(path)), db_(db), upsert_(upsert), remove_(remove) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (!unsaved_.empty()) {
    retry_unsaved();
    if (!unsaved_.empty())
      log_error("prefs: " + std::to_string(unsaved_.size()) + " changed value(s) could not be saved to " + path_);
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  sqlite3_close_v2(db_);
}

void SqlitePreferenceStore::set_int(std::string_view key, int32_t v) {
  MemoryPreferenceStore::set_int(key, v);
  persist(key);
}

void SqlitePreferenceStore::set_float(std::string_view key, float v) {
  MemoryPreferenceStore::set_float(key, v);
  if (std::isnan(v)) {
    // SQLite turns NaN into NULL; the row keeps its previous value.
    log_error("prefs: \"" + std::string(key) + "\" was set to NaN, which cannot be saved; kept for this run only");
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    return;
  }
  persist(key);
}

void SqlitePreferenceStore::set_string(std::string_view key, std::string_view v) {
  MemoryPreferenceStore::set_string(key, v);
  persist(key);
}

void SqlitePreferenceStore::delete_key(std::string_view key) {
  MemoryPreferenceStore::delete_key(key);
  persist(key);
}

bool SqlitePreferenceStore::write_row(std::string_view key, std::string& why) {
  auto it = values_.find(key);
  return write_value(key, it == values_.end() ? nullptr : &it->second, why);
}

bool SqlitePreferenceStore::write_value(std::string_view key, const Stored* value, std::string& why) {
  sqlite3_stmt* st = value ? upsert_ : remove_;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value) {
    const Stored& v = *value;
    if (auto* i = std::get_if<int32_t>(&v)) {
      sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
      sqlite3_bind_text(st, 2, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(st, 3, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(v);
      sqlite3_bind_text(st, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
  }
  int rc = sqlite3_step(st);
  bool ok = rc == SQLITE_DONE;
  if (!ok) why = sqlite_why(db_, rc);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return ok;
}

void SqlitePreferenceStore::persist(std::string_view key) {
  std::string why;
  if (!write_row(key, why)) {
    if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
    ++failed_writes_;
    if (!failing_)
      log_error("prefs: cannot save \"" + std::string(key) + "\" to " + path_ + ": " + why +
                "; changed values are kept for this run and saved once writing works again");
    failing_ = true;
    return;
  }
  if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
  if (failing_) retry_unsaved();
}

bool SqlitePreferenceStore::apply(const std::vector<PrefWrite>& writes) {
  if (writes.empty()) return true;
  std::string why;
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) why = sqlite_why(db_, sqlite3_errcode(db_));
  for (size_t i = 0; ok && i < writes.size(); ++i) {
    const PrefWrite& w = writes[i];
    // SQLite would store NaN as NULL, which the table refuses anyway; say so plainly.
    if (w.value && std::holds_alternative<float>(*w.value) && std::isnan(std::get<float>(*w.value))) {
      why = "\"" + w.key + "\" is NaN, which cannot be saved";
      ok = false;
    } else {
      ok = write_value(w.key, w.value ? &*w.value : nullptr, why);
    }
  }
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite_why(db_, sqlite3_extended_errcode(db_));
    ok = false;
  }
  if (!ok) {
    // A failed COMMIT may leave the transaction open; without one this is a no-op.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::string keys;
    for (const PrefWrite& w : writes) keys += (keys.empty() ? "\"" : ", \"") + w.key + "\"";
    log_error("prefs: cannot save " + keys + " together to " + path_ + ": " + why +
              "; none of them changed");
    return false;
  }
  MemoryPreferenceStore::apply(writes);
  for (const PrefWrite& w : writes)
    if (auto it = unsaved_.find(w.key); it != unsaved_.end()) unsaved_.erase(it);
  if (failing_) retry_unsaved();
  return true;
}

void SqlitePreferenceStore::retry_unsaved() {
  std::string why;
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!write_row(*it, why)) return;  // still failing; try again with the next write
    it = unsaved_.erase(it);
  }
  if (failing_)
    log_info("prefs: writing to " + path_ + " works again (" + std::to_string(failed_writes_) +
             " failed write(s) saved now)");
  failing_ = false;
  failed_writes_ = 0;
}

}  // namespace platform
