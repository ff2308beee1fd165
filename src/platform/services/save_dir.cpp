/*
 * Picks the save directory from the flag or the environment, checks it, and guards it with a lock.
 * choose() settles on one candidate and its source; find_save_dir() then only looks at it, while
 * resolve_save_dir() creates it and tries a write. If that candidate proves unusable the result is
 * an error naming its source, not a move to the next one. SaveDirLock works separately on a
 * directory that already exists, and its lock lasts as long as the descriptor it owns.
 */
#include "platform/services/save_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> non_empty(const EnvLookup& env, const char* name) {
  std::optional<std::string> v = env(name);
  if (v && v->empty()) return std::nullopt;  // set but empty counts as unset
  return v;
}

struct Choice {
  fs::path path;
  std::string source;  // says where the path came from, for error texts
};

// The first source with a value wins. An empty flag is an error, while an empty variable is passed
// over. With XDG_DATA_HOME=data and HOME=/home/u the relative value is skipped and the choice is
// /home/u/.local/share/drovenmark.
std::optional<Choice> choose(const std::optional<std::string>& flag, const EnvLookup& env, std::string& error) {
  if (flag) {
    if (flag->empty()) {
      error = "--save-dir was given an empty path";
      return std::nullopt;
    }
    return Choice{*flag, "--save-dir"};
  }
  if (auto home = non_empty(env, "DROVENMARK_HOME")) return Choice{*home, "$DROVENMARK_HOME"};
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (auto xdg = non_empty(env, "XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
    return Choice{fs::path(*xdg) / "drovenmark", "$XDG_DATA_HOME"};
  if (auto home = non_empty(env, "HOME")) return Choice{fs::path(*home) / ".local/share/drovenmark", "$HOME"};
  error = "cannot find a save directory: $HOME is not set; use --save-dir DIR or set $DROVENMARK_HOME";
  return std::nullopt;
}

// Creates and removes a scratch file: the only sure test, since permission
// bits say nothing for root or on a read-only mount.
std::string write_probe(const fs::path& dir) {
  // mkstemp writes the real name over the X's, so it needs a writable string, and unlink then uses
  // that same string.
  std::string templ = (dir / ".write-test-XXXXXX").string();
  int fd = mkstemp(templ.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(templ.c_str());
  return {};
}

// The absolute form of the chosen path, as messages show it.
std::string absolute_text(const fs::path& p) {
  std::error_code ec;
  // Works on the text alone and follows no links: in /home/u, "saves/../x/" becomes "/home/u/x/",
  // and the last separator goes below. The size test there keeps "/" itself whole.
  fs::path dir = fs::absolute(p, ec).lexically_normal();
  if (ec) dir = p;
  std::string shown = dir.string();
  // lexically_normal keeps a trailing separator; drop it so messages and
  // joined paths read cleanly.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

}  // namespace

std::optional<std::string> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  // A copy, so later changes to the environment do not reach the caller's value.
  return std::string(v);
}

SaveDirResult find_save_dir(const std::optional<std::string>& flag, const EnvLookup& env) {
  SaveDirResult r;
  std::optional<Choice> c = choose(flag, env, r.error);
  if (!c) return r;
  const std::string shown = absolute_text(c->path);
  std::error_code ec;
  fs::file_status st = fs::status(shown, ec);
  if (!fs::exists(st)) {
    r.error = "there is no save directory " + shown + " (from " + c->source + ")";
    // The sentence above already covers a plain missing directory; the system's text is added for
    // other causes, such as a parent that may not be searched.
    if (ec && ec != std::errc::no_such_file_or_directory) r.error += ": " + ec.message();
    return r;
  }
  if (!fs::is_directory(st)) {
    r.error = "the save directory " + shown + " (from " + c->source + ") is not a directory";
    return r;
  }
  r.path = shown;
  return r;
}

SaveDirResult resolve_save_dir(const std::optional<std::string>& flag, const EnvLookup& env) {
  SaveDirResult r;
  std::optional<Choice> c = choose(flag, env, r.error);
  if (!c) return r;
  const std::string shown = absolute_text(c->path);
  const fs::path dir = shown;

  std::error_code ec;
  // A directory that already exists is not an error here.
  fs::create_directories(dir, ec);
  if (ec) {
    r.error = "cannot create the save directory " + shown + " (from " + c->source + "): " + ec.message();
    return r;
  }
  if (!fs::is_directory(dir, ec)) {
    r.error = "the save directory " + shown + " (from " + c->source + ") is not a directory";
    return r;
  }
  if (std::string why = write_probe(dir); !why.empty()) {
    r.error = "cannot write to the save directory " + shown + " (from " + c->source + "): " + why;
    return r;
  }
  // Set only once every check has passed, so a result with an error has an empty path.
  r.path = shown;
  return r;
}

// Makes one attempt without blocking. Held keeps the descriptor open; Busy leaves `error`
// untouched; Failed, the status a new lock starts with, comes with a reason in `error`.
SaveDirLock SaveDirLock::take(const std::string& dir, int operation, std::string& error) {
  SaveDirLock lock;
  // A flock belongs to the open file, so a program started by the game would keep the directory
  // locked if it inherited the descriptor; O_CLOEXEC prevents that.
  lock.fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.fd_ < 0) {
    error = "cannot open " + dir + ": " + std::strerror(errno);
    return lock;
  }
  int rc;
  while ((rc = flock(lock.fd_, operation | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    lock.status_ = Status::Held;
    return lock;
  }
  // Saved first because close may overwrite errno.
  const int err = errno;
  ::close(lock.fd_);
  lock.fd_ = -1;
  if (err == EWOULDBLOCK) {
    lock.status_ = Status::Busy;
  } else {
    error = "cannot lock " + dir + ": " + std::strerror(err);
  }
  return lock;
}

// Tries at least once, even with no wait, and repeats only on Busy, since a failure would not pass
// by waiting. The calling thread sleeps between tries: a wait of 25 ms gives tries at about 0, 10,
// 20 and 30 ms, so it can run slightly over.
SaveDirLock SaveDirLock::exclusive(const std::string& dir, std::string& error, std::chrono::milliseconds wait) {
  const auto give_up = std::chrono::steady_clock::now() + wait;
  for (;;) {
    SaveDirLock lock = take(dir, LOCK_EX, error);
    if (lock.status_ != Status::Busy || std::chrono::steady_clock::now() >= give_up) return lock;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A single try; the reason for a failure is dropped and only the status tells.
SaveDirLock SaveDirLock::shared(const std::string& dir) {
  std::string ignored;
  return take(dir, LOCK_SH, ignored);
}

// The source gives up its descriptor, or its destructor would close it and free the lock that was
// just moved.
SaveDirLock::SaveDirLock(SaveDirLock&& other) noexcept : fd_(other.fd_), status_(other.status_) {
  other.fd_ = -1;
  other.status_ = Status::Failed;
}

SaveDirLock& SaveDirLock::operator=(SaveDirLock&& other) noexcept {
  if (this != &other) {
    // Frees the lock held so far before taking over the other one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    status_ = other.status_;
    other.fd_ = -1;
    other.status_ = Status::Failed;
  }
  return *this;
}

SaveDirLock::~SaveDirLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace platform
