#pragma once
// Runs the built drovenmark binary as a player would, each run with its own
// throw-away directories, and reads back what it printed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace app_test {

// The balance a first launch starts with: coins = this + the rewards won.
inline constexpr int kFirstRunCoins = 10;

inline std::string game_binary() { return std::string(DROVENMARK_BINARY_DIR) + "/drovenmark"; }

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A directory under /tmp, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/drovenmark-app-XXXXXX";
    if (mkdtemp(templ)) path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct Run {
  int exit_code = -1;  // 128 + signal when the game was killed
  std::string out, err;

  // For failure messages: everything the run said.
  std::string describe() const {
    return "exit " + std::to_string(exit_code) + "\n--- stdout\n" + out + "--- stderr\n" + err;
  }
};

// A game started in the background (spawn_game); wait_game collects it.
struct Child {
  pid_t pid = -1;
  std::string out_path, err_path;
};

// Starts the game with `args`. Its default save directory ($DROVENMARK_HOME)
// is `home`, so a run that ignores --save-dir never touches the real one; no
// display is visible, so nothing opens a window.
inline Child spawn_game(const std::vector<std::string>& args, const std::string& home) {
  Child c;
  char out_templ[] = "/tmp/drovenmark-out-XXXXXX";
  char err_templ[] = "/tmp/drovenmark-err-XXXXXX";
  int out_fd = mkstemp(out_templ), err_fd = mkstemp(err_templ);
  if (out_fd < 0 || err_fd < 0) return c;
  c.out_path = out_templ;
  c.err_path = err_templ;

  const std::string bin = game_binary();
  std::vector<char*> argv{const_cast<char*>(bin.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string_view kv = *e;
    if (kv.starts_with("DISPLAY=") || kv.starts_with("WAYLAND_DISPLAY=") || kv.starts_with("DROVENMARK_HOME="))
      continue;
    env_text.emplace_back(kv);
  }
  env_text.push_back("DROVENMARK_HOME=" + home);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  c.pid = fork();
  if (c.pid == 0) {
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    // A hung game must not hang the test binary: the alarm survives exec.
    alarm(120);
    execve(bin.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
  return c;
}

// Waits for the game to end and reads what it printed.
inline Run wait_game(Child& c) {
  Run r;
  if (c.out_path.empty()) {
    r.err = "cannot create output files";
    return r;
  }
  int status = 0;
  if (c.pid > 0 && waitpid(c.pid, &status, 0) == c.pid) {
    if (WIFEXITED(status))
      r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      r.exit_code = 128 + WTERMSIG(status);
  }
  r.out = read_file(c.out_path);
  r.err = read_file(c.err_path);
  unlink(c.out_path.c_str());
  unlink(c.err_path.c_str());
  if (r.exit_code == 127 && r.err.empty()) r.err = "cannot run " + game_binary() + "\n";
  c.pid = -1;
  return r;
}

inline Run run_game(const std::vector<std::string>& args, const std::string& home) {
  Child c = spawn_game(args, home);
  return wait_game(c);
}

// --- What the headless transcript says -------------------------------------

// Every line that moves the coin balance, in order: a win (+reward) or a
// purchase (-price), with the balance the line shows afterwards.
struct BalanceChange {
  int delta = 0, balance = 0;
  bool win = false;
  bool video = false;  // a rewarded video's pay
};

inline std::vector<BalanceChange> balance_changes(const std::string& transcript) {
  static const std::regex won(R"(^\[ *[0-9.]+\] level \d+ won: \+(\d+) coins, balance (\d+)$)");
  static const std::regex paid(R"(^\[ *[0-9.]+\] .* for (\d+) coins, balance (\d+)(, \d+ owned)?$)");
  static const std::regex video(R"(^\[ *[0-9.]+\] reward paid: .*: \+(\d+) coins, balance (\d+)$)");
  std::vector<BalanceChange> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, won))
      found.push_back({std::stoi(m[1]), std::stoi(m[2]), true});
    else if (std::regex_match(line, m, video))
      found.push_back({std::stoi(m[1]), std::stoi(m[2]), false, true});
    else if (std::regex_match(line, m, paid))
      found.push_back({-std::stoi(m[1]), std::stoi(m[2]), false});
  }
  return found;
}

struct LevelResult {
  int level = 0;
  bool won = false;
  int coins = 0, balance = 0;  // wins only
  int reward = 0;              // coins a rewarded video paid on this result's panel
};

inline std::vector<LevelResult> level_results(const std::string& transcript) {
  static const std::regex re(R"(^\[ *[0-9.]+\] level (\d+) (won: \+(\d+) coins, balance (\d+)|lost: .*)$)");
  static const std::regex paid(R"(^\[ *[0-9.]+\] reward paid: .*: \+(\d+) coins, balance \d+$)");
  std::vector<LevelResult> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, paid) && !found.empty() && found.back().won) {
      found.back().reward += std::stoi(m[1]);
      continue;
    }
    if (!std::regex_match(line, m, re)) continue;
    LevelResult r;
    r.level = std::stoi(m[1]);
    r.won = m[3].matched;
    if (r.won) {
      r.coins = std::stoi(m[3]);
      r.balance = std::stoi(m[4]);
    }
    found.push_back(r);
  }
  return found;
}

struct LevelStart {
  int level = 0, middle_pieces = 0;
};

inline std::vector<LevelStart> level_starts(const std::string& transcript) {
  static const std::regex re(R"(^\[ *[0-9.]+\] level (\d+) started: (\d+) middle pieces$)");
  std::vector<LevelStart> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, re)) found.push_back({std::stoi(m[1]), std::stoi(m[2])});
  }
  return found;
}

struct Summary {
  int played = 0, won = 0, lost = 0, coins = 0, levels_unlocked = 0;
  long frames = 0;
};

// The summary must be the transcript's last line.
inline std::optional<Summary> summary_of(const std::string& transcript) {
  static const std::regex re(
      R"(^summary: levels played (\d+), won (\d+), lost (\d+), coins (\d+), levels_unlocked (\d+), frames (\d+), wall time [0-9.]+ s\n$)");
  size_t start = transcript.rfind('\n', transcript.size() >= 2 ? transcript.size() - 2 : 0);
  std::string last = transcript.substr(start == std::string::npos ? 0 : start + 1);
  std::smatch m;
  if (!std::regex_match(last, m, re)) return std::nullopt;
  return Summary{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]),
                 std::stol(m[6])};
}

// The one figure of a transcript that depends on the machine.
inline std::string without_wall_time(const std::string& transcript) {
  static const std::regex re(R"(wall time [0-9.]+ s)");
  return std::regex_replace(transcript, re, "wall time ? s");
}

// --- What `prefs dump` says ---------------------------------------------------

struct PrefValue {
  std::string type, value;
};

inline std::map<std::string, PrefValue> parse_prefs_dump(const std::string& text) {
  std::map<std::string, PrefValue> prefs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key, type, value;
    fields >> key >> type;
    std::getline(fields >> std::ws, value);
    if (!key.empty()) prefs[key] = {type, value};
  }
  return prefs;
}

}  // namespace app_test
