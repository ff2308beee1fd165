#pragma once
// Where the game keeps what it saves: --save-dir DIR, else $DROVENMARK_HOME,
// else $XDG_DATA_HOME/drovenmark, else ~/.local/share/drovenmark. The folder
// is created (with its parents) when missing and must take new files.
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

}  // namespace platform
