/*
 * Checks how the save directory is chosen and how it is locked. resolve_save_dir picks a path from
 * the flag or the environment, creates it and proves it writable, while find_save_dir makes the
 * same kind of choice for a reader and creates nothing. Both take the environment as a lookup
 * function, so the tests supply their own variables and work mostly inside a fresh root directory.
 * SaveDirLock is tried against forked children, since a lock conflict has to be seen from another
 * process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/services/save_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct SaveDirTest : ::testing::Test {
  fs::path root;

  void SetUp() override {
    root = fs::temp_directory_path() / ("drovenmark_savedir_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    // Gives the owner full rights on the root again, because remove_all cannot delete entries from
    // a directory it may not write to.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }

  // The returned function owns its map, so it can outlive the argument. An absent name gives
  // nullopt and a variable set to "" gives an empty string, which lets a test tell the two apart.
  static EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST_F(SaveDirTest, FlagThenHomeVariableThenXdgThenHome) {
  const std::string flag = (root / "flag").string();
  const std::string dm = (root / "dm").string();
  const std::string xdg = (root / "xdg").string();
  const std::string home = (root / "home").string();
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    std::map<std::string, std::string> env;
    std::string expected;
  } cases[] = {
      {"flag wins", flag, {{"DROVENMARK_HOME", dm}, {"XDG_DATA_HOME", xdg}, {"HOME", home}}, flag},
      {"DROVENMARK_HOME next", std::nullopt, {{"DROVENMARK_HOME", dm}, {"XDG_DATA_HOME", xdg}, {"HOME", home}}, dm},
      {"XDG_DATA_HOME next", std::nullopt, {{"XDG_DATA_HOME", xdg}, {"HOME", home}}, xdg + "/drovenmark"},
      {"HOME last", std::nullopt, {{"HOME", home}}, home + "/.local/share/drovenmark"},
      {"empty variables count as unset",
       std::nullopt,
       {{"DROVENMARK_HOME", ""}, {"XDG_DATA_HOME", ""}, {"HOME", home}},
       home + "/.local/share/drovenmark"},
      {"relative XDG_DATA_HOME is ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", "relative/data"}, {"HOME", home}},
       home + "/.local/share/drovenmark"},
      {"trailing slash dropped", dm + "/", {}, dm},
  };
  // The cases share one root, so directories made by earlier ones are still there. The creation of
  // missing parents is shown by the first case that uses home, where .local/share does not exist
  // yet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDirResult r = resolve_save_dir(c.flag, env_of(c.env));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, c.expected);
    EXPECT_TRUE(fs::is_directory(r.path));  // created, with its parents
  }
}

TEST_F(SaveDirTest, RelativeFlagBecomesAbsolute) {
  // The working directory belongs to the whole process. It is put back before the assertions
  // because a failing ASSERT leaves the test at once.
  const fs::path before = fs::current_path();
  fs::current_path(root);
  SaveDirResult r = resolve_save_dir(std::string("sub/../saves"), env_of({}));
  fs::current_path(before);
  ASSERT_TRUE(r.ok()) << r.error;
  // The directory sub does not exist, yet the result is root/saves: the ".." is folded away in the
  // path and no sub remains in it.
  EXPECT_EQ(r.path, (root / "saves").string());
}

TEST_F(SaveDirTest, UnusableDirectoriesGiveAClearError) {
  // Serves two cases: as a parent, where a directory below it cannot be created, and as the chosen
  // path itself.
  std::ofstream(root / "a_file") << "x";
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    std::map<std::string, std::string> env;
    std::string expected_part;
  } cases[] = {
      {"under a regular file", (root / "a_file" / "saves").string(), {}, "cannot create the save directory"},
      {"a regular file itself",
       std::nullopt,
       {{"DROVENMARK_HOME", (root / "a_file").string()}},
       "(from $DROVENMARK_HOME)"},
      // /proc takes no new files, not even from root.
      {"not writable", std::string("/proc"), {}, "cannot write to the save directory /proc (from --save-dir)"},
      {"empty flag", std::string(""), {{"HOME", root.string()}}, "--save-dir was given an empty path"},
      {"no home at all", std::nullopt, {}, "$HOME is not set"},
  };
  // An empty flag is an error even though HOME is usable here, whereas an empty variable is passed
  // over. The messages also name the source of the path, such as --save-dir or $DROVENMARK_HOME.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDirResult r = resolve_save_dir(c.flag, env_of(c.env));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.path.empty());
    EXPECT_NE(r.error.find(c.expected_part), std::string::npos) << r.error;
  }
}

TEST_F(SaveDirTest, ReadOnlyDirectoryIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  fs::path ro = root / "ro";
  fs::create_directories(ro);
  // With read and execute but no write permission the directory exists and can be entered, so only
  // an attempt to write shows that it is unusable.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  SaveDirResult r = resolve_save_dir(ro.string(), env_of({}));
  // Restored before the checks so that TearDown can clear out whatever is inside.
  fs::permissions(ro, fs::perms::owner_all);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("cannot write to the save directory " + ro.string()), std::string::npos) << r.error;
}

TEST_F(SaveDirTest, TheWriteCheckLeavesNothingBehind) {
  // The directory is new, so anything found in it afterwards was left by the call.
  SaveDirResult r = resolve_save_dir((root / "clean").string(), env_of({}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(fs::is_empty(r.path));
}

TEST_F(SaveDirTest, FindingTheDirectoryForAReaderCreatesNothing) {
  // Two levels are missing, and the check on typo below covers both.
  const fs::path missing = root / "typo" / "saves";
  SaveDirResult r = find_save_dir(missing.string(), env_of({}));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("there is no save directory " + missing.string() + " (from --save-dir)"), std::string::npos)
      << r.error;
  EXPECT_FALSE(fs::exists(root / "typo"));

  std::ofstream(root / "a_file") << "x";
  r = find_save_dir(std::nullopt, env_of({{"DROVENMARK_HOME", (root / "a_file").string()}}));
  EXPECT_NE(r.error.find("is not a directory"), std::string::npos) << r.error;

  r = find_save_dir(std::nullopt, env_of({{"HOME", root.string()}}));
  EXPECT_FALSE(r.ok()) << "~/.local/share/drovenmark does not exist yet";
  EXPECT_FALSE(fs::exists(root / ".local"));

  fs::create_directories(root / "saves");
  // The trailing slash is dropped here as it is in resolve_save_dir, so both name the directory
  // the same way.
  r = find_save_dir((root / "saves/").string(), env_of({}));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.path, (root / "saves").string());
  EXPECT_TRUE(fs::is_empty(r.path));
}

// The lock is a process's: a forked child stands for a second game.
TEST_F(SaveDirTest, OneGameHoldsTheDirectoryAndReadersSeeIt) {
  const std::string dir = root.string();
  // Takes the lock in a child process and brings its status back as the exit code.
  auto status_in_child = [&](bool exclusive) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      SaveDirLock l = exclusive ? SaveDirLock::exclusive(dir, error) : SaveDirLock::shared(dir);
      // _exit ends the child without running destructors or the test framework's exit work, which
      // belong to the parent. The child's lock ends with its process.
      _exit(static_cast<int>(l.status()));
    }
    int status = 0;
    // Waiting until the child is gone means a lock it obtained is free again before the next
    // check.
    waitpid(pid, &status, 0);
    return static_cast<SaveDirLock::Status>(WEXITSTATUS(status));
  };
  {
    std::string error;
    SaveDirLock game = SaveDirLock::exclusive(dir, error);
    ASSERT_TRUE(game.held()) << error;
    EXPECT_EQ(status_in_child(true), SaveDirLock::Status::Busy) << "a second game";
    EXPECT_EQ(status_in_child(false), SaveDirLock::Status::Busy) << "a reader while a game runs";
    // After the move only the new object holds the lock. Both leave scope at the end of this
    // block, and the Held below shows that the directory is free from then on.
    SaveDirLock moved = std::move(game);
    EXPECT_FALSE(game.held());
    EXPECT_EQ(status_in_child(true), SaveDirLock::Status::Busy) << "moving keeps the lock";
  }
  EXPECT_EQ(status_in_child(true), SaveDirLock::Status::Held) << "freed when the game goes";
  {
    SaveDirLock reader = SaveDirLock::shared(dir);
    ASSERT_TRUE(reader.held());
    EXPECT_EQ(status_in_child(false), SaveDirLock::Status::Held) << "readers share";
    // Shared locks go together, but one reader is enough to keep an exclusive lock out.
    EXPECT_EQ(status_in_child(true), SaveDirLock::Status::Busy) << "no game starts under a reader";
  }
  EXPECT_TRUE(fs::is_empty(root)) << "no lock file";

  std::string error;
  SaveDirLock none = SaveDirLock::exclusive((root / "missing").string(), error);
  // Failed is distinct from Busy: the directory could not be locked at all, as opposed to being
  // held by someone else.
  EXPECT_EQ(none.status(), SaveDirLock::Status::Failed);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
