// The command line as a player or a script meets it: exit codes, where the
// messages go, and that a refused command line never starts the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using app_test::run_game;
using app_test::TempDir;

// One row is one launch of the real program. An empty expected text is found in any output, so it
// asks nothing of that stream; a row that expects two texts on one stream has to be written twice,
// as help is.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // "{dir}" stands for the test's own directory
  int exit_code;
  const char* out_has;  // text expected on stdout ("" : none asked)
  const char* err_has;  // text expected on stderr
};

// Exit code 2 is for a command line refused before the game starts, 1 for one that was understood
// but could not be carried out, such as a save directory that cannot be made. Some values sit on
// an edge: 3000000000 does not fit a 32-bit int, 2023 has no 29 February, and 450X800 shows that a
// capital X is accepted. /proc/nope works for any user, as no directory can be made under /proc.
const CommandCase kCases[] = {
    {"wrong flag", {"--bogus"}, 2, "", "--bogus"},
    {"wrong flag after prefs dump", {"prefs", "dump", "--bogus"}, 2, "", "--bogus"},
    {"negative level count", {"--headless", "--levels", "-1"}, 2, "", "--levels"},
    {"level count not a number", {"--headless", "--levels", "abc"}, 2, "", "--levels: \"abc\" is not a whole number"},
    {"level count too large", {"--headless", "--levels", "3000000000"}, 2, "", "--levels: 3000000000 is not in 0 to"},
    {"seed not a number", {"--headless", "--seed", "1e3"}, 2, "", "--seed: \"1e3\" is not a whole number"},
    {"size not WxH without a screenshot", {"--headless", "--size", "abc"}, 2, "", "--size: \"abc\" is not WxH"},
    {"size too small", {"--headless", "--size", "4x4"}, 2, "", "--size"},
    {"size with trailing text", {"--headless", "--size", "450x800px"}, 2, "", "--size"},
    {"unknown start scene", {"--headless", "--start-scene", "nowhere"}, 2, "",
     "no scene \"nowhere\"; the scenes are: 1, boot"},
    {"negative frame count", {"--headless", "--frames", "-3"}, 2, "", "--frames"},
    {"prefs without an action", {"prefs"}, 2, "", "Usage"},
    {"prefs with an unknown action", {"prefs", "bogus"}, 2, "", "Usage"},
    {"today not a date", {"--headless", "--frames", "1", "--today", "tomorrow"}, 2, "", "--today"},
    {"today not a real day", {"--headless", "--frames", "1", "--today", "2023-02-29"}, 2, "", "--today"},
    {"today in another format", {"--headless", "--frames", "1", "--today", "28/05/2016"}, 2, "", "--today"},
    {"today without a value", {"--headless", "--frames", "1", "--today"}, 2, "", "--today"},
    {"today pinned", {"--headless", "--frames", "1", "--save-dir", "{dir}/save", "--today", "2016-05-28"}, 0, "", ""},
    {"fill rate above 1", {"--headless", "--frames", "1", "--ads-fill", "1.5"}, 2, "", "--ads-fill"},
    {"fill rate not a number", {"--headless", "--frames", "1", "--ads-fill", "most"}, 2, "", "--ads-fill"},
    {"promotion site of another scheme", {"--headless", "--frames", "1", "--promo-site", "ftp://x/"}, 2, "",
     "--promo-site: unsupported scheme"},
    {"promotion site without its slash", {"--headless", "--frames", "1", "--promo-site", "http://127.0.0.1:9/s"}, 2,
     "", "must end in /"},
    {"promotion site and fill rate", {"--headless", "--frames", "2", "--promo-site", "http://127.0.0.1:9/s/",
                                      "--ads-fill", "0.25", "--save-dir", "{dir}/save"}, 0, "", ""},
    {"help", {"--help"}, 0, "--today", ""},
    {"help", {"--help"}, 0, "--save-dir", ""},
    {"version", {"--version"}, 0, "drovenmark", ""},
    {"save dir that cannot be created",
     {"--headless", "--autoplay", "--levels", "1", "--save-dir", "/proc/nope"}, 1, "", "/proc/nope"},
    {"save dir that is a file", {"--headless", "--frames", "1", "--save-dir", "{dir}/a-file"}, 1, "", "a-file"},
    {"empty save dir", {"--headless", "--frames", "1", "--save-dir", ""}, 1, "", "--save-dir"},
    {"prefs dump of a save dir that does not exist", {"prefs", "dump", "--save-dir", "/proc/nope"}, 1, "",
     "there is no save directory /proc/nope"},
    {"start scene named", {"--headless", "--frames", "2", "--start-scene", "1", "--save-dir", "{dir}/s"}, 0,
     "level 1 started", ""},
    {"size given to a headless run", {"--headless", "--frames", "2", "--size", "450X800", "--save-dir", "{dir}/s"}, 0,
     "summary", ""},
};

TEST(CommandLine, ExitCodesAndMessages) {
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Made for every row, though a single one uses it: the row that passes a file as its save
    // directory.
    app_test::write_file(dir / "a-file", "not a directory");
    std::vector<std::string> args;
    // Taken by copy, since the table is const and the placeholder is replaced in place. The 5 is
    // the length of "{dir}"; just the first one in an argument is replaced, which is enough for
    // these rows.
    for (std::string a : c.args) {
      if (size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir.path());
      args.push_back(a);
    }
    // Not created here, so if it exists after the run, the game itself wrote there.
    const std::string home = dir / "home";
    app_test::Run r = run_game(args, home);

    EXPECT_EQ(r.exit_code, c.exit_code) << r.describe();
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.describe();
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.describe();
    // These rows must also leave stdout empty, so a script that reads the output never takes an
    // error for a result.
    if (c.exit_code == 2) {
      EXPECT_NE(r.err.find("Usage"), std::string::npos) << "a refused command line shows the usage\n" << r.describe();
      EXPECT_EQ(r.out, "") << "errors belong on stderr";
    }
    if (c.exit_code != 0) {
      EXPECT_NE(r.err, "") << "a failure must say why";
    }
    // The default save dir is untouched: nothing ran, or the run used --save-dir.
    EXPECT_FALSE(std::filesystem::exists(home)) << r.describe();
  }
}

// The game's data files, copied so that one of them can be broken.
TEST(CommandLine, ABrokenRemoteSettingsFileIsNamedAtStart) {
  // Unlike a broken start scene, a broken settings file does not stop the game: the run must exit
  // 0 and only warn.
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string assets = dir / "assets";
  std::filesystem::copy(DROVENMARK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
  app_test::write_file(assets + "/remote_settings.json", "{\"AdsPriority\": 1,,, garbage");
  // Stays set for both runs, so the second one reads the mended file from the same copy.
  setenv("DROVENMARK_ASSETS", assets.c_str(), 1);
  app_test::Run r = run_game({"--headless", "--frames", "2", "--save-dir", dir / "s"}, dir / "home");
  // The second run differs in the settings file and in the save left by the first. Its empty
  // stderr shows that the warning came from the broken file and that valid settings bring no
  // message.
  app_test::write_file(assets + "/remote_settings.json", "{\"AdsPriority\": 1}");
  app_test::Run fine = run_game({"--headless", "--frames", "2", "--save-dir", dir / "s"}, dir / "home");
  unsetenv("DROVENMARK_ASSETS");

  EXPECT_EQ(r.exit_code, 0) << "the game goes on\n" << r.describe();
  // The warning must give the full path, so that a player with several copies of the data knows
  // which file to mend.
  EXPECT_NE(r.err.find("[warning] remote settings: " + assets + "/remote_settings.json is not valid JSON"),
            std::string::npos)
      << r.describe();
  EXPECT_EQ(fine.exit_code, 0) << fine.describe();
  EXPECT_EQ(fine.err, "") << fine.describe();
}

}  // namespace
