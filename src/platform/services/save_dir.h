#pragma once
// Where the game keeps what it saves: --save-dir DIR, else $DROVENMARK_HOME,
// else $XDG_DATA_HOME/drovenmark, else ~/.local/share/drovenmark. The folder
// is created (with its parents) when missing and must take new files.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Reads one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> process_env(const char* name);

struct SaveDirResult {
  std::string path;   // absolute, set when ok
  std::string error;  // a sentence for the player, set when not ok
  bool ok() const { return error.empty(); }
};

SaveDirResult resolve_save_dir(const std::optional<std::string>& flag, const EnvLookup& env = process_env);

// The same choice for a reader (`prefs dump`): nothing is created; a missing
// directory is an error.
SaveDirResult find_save_dir(const std::optional<std::string>& flag, const EnvLookup& env = process_env);

// One game per save directory: a flock on the directory itself, so no lock
// file is left behind and a killed game (even by kill -9) frees it at once.
// Readers take the shared form, which only succeeds while no game holds it.
class SaveDirLock {
 public:
  enum class Status { Held, Busy, Failed };

  // A game's lock. Busy: another game holds `dir` (still after `wait`, which
  // lets a reader that holds it for a moment finish). Failed: the file system
  // cannot lock (`error` says why).
  static SaveDirLock exclusive(const std::string& dir, std::string& error,
                               std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // A reader's lock: Held means no game can write while it lasts.
  static SaveDirLock shared(const std::string& dir);

  SaveDirLock() = default;
  SaveDirLock(SaveDirLock&& other) noexcept;
  SaveDirLock& operator=(SaveDirLock&& other) noexcept;
  ~SaveDirLock();

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }

 private:
  static SaveDirLock take(const std::string& dir, int operation, std::string& error);
  int fd_ = -1;
  Status status_ = Status::Failed;
};

}  // namespace platform
