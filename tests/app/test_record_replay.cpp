// A run recorded with --record and played again with --replay: the same
// transcript and the same saves, and recordings this build must not trust
// are refused with a clear message.
#include <gtest/gtest.h>

#include <regex>

#include "game_process.h"

namespace {

using namespace app_test;

// The prefs dump and analytics lines of a save directory: what "the same saves" means.
std::string saves_of(const std::string& dir, const std::string& home) {
  app_test::Run dump = run_game({"prefs", "dump", "--save-dir", dir}, home);
  // The marker line keeps the two parts apart, so a line that moved from the end of the dump to
  // the start of the analytics would still show as a difference.
  return dump.out + "--- analytics\n" + read_file(dir + "/analytics.jsonl");
}

// What a recorded run leaves for a test to compare a replay with: the run's exit code and output,
// the path of the recording, and the saves as they stood before any replay started.
struct Recorded {
  app_test::Run run;
  std::string file, saves;
};

// GoogleTest builds a new fixture for each test, so every test has its own temporary directory.
// The recording, the save directories and the home all lie under it, and no test sees the files of
// another.
class RecordReplay : public ::testing::Test {
 protected:
  TempDir tmp;

  // The save directory is fixed at "recorded" and is not emptied here, so a test may fill it with
  // an earlier run first and have the recorded run start from that progress. The caller's options
  // go after the fixed ones.
  Recorded record(const std::vector<std::string>& extra) {
    Recorded r;
    r.file = tmp / "run.rec";
    std::vector<std::string> args = {"--headless", "--record", r.file, "--save-dir", tmp / "recorded"};
    args.insert(args.end(), extra.begin(), extra.end());
    r.run = run_game(args, tmp / "home");
    r.saves = saves_of(tmp / "recorded", tmp / "home");
    return r;
  }
  // Passes no seed, level count or mode: those have to come from the recording, and an option such
  // as --seed beside --replay is refused. The caller picks a directory that holds no files yet,
  // since a replay does not write over existing saves.
  app_test::Run replay(const std::string& file, const std::string& dir) {
    return run_game({"--replay", file, "--save-dir", dir}, tmp / "home");
  }
};

TEST_F(RecordReplay, BotRunThroughTheMenusReplaysByteForByte) {
  ASSERT_TRUE(tmp.ok());
  // Two levels: boot and consent, level 1, its result, the menu, level 2.
  Recorded rec = record({"--autoplay", "--levels", "2", "--seed", "3"});
  ASSERT_EQ(rec.run.exit_code, 0) << rec.run.describe();
  ASSERT_NE(rec.run.out.find("menu"), std::string::npos) << rec.run.out;
  // Two results prove that the run went through the menu between the levels, so the comparison
  // below covers that stretch as well.
  ASSERT_EQ(level_results(rec.run.out).size(), 2u) << rec.run.out;

  app_test::Run again = replay(rec.file, tmp / "replayed");
  ASSERT_EQ(again.exit_code, 0) << again.describe();
  // Wall time differs from run to run, so it is taken out of both transcripts before they are
  // compared.
  EXPECT_EQ(without_wall_time(again.out), without_wall_time(rec.run.out));
  EXPECT_EQ(saves_of(tmp / "replayed", tmp / "home"), rec.saves);
  // The exit code is not relied on alone: stderr is searched too for the message about a replay
  // that left the recorded course.
  EXPECT_EQ(again.err.find("went another way"), std::string::npos) << again.err;
}

TEST_F(RecordReplay, StartsFromTheSavesTheRecordedRunStartedFrom) {
  ASSERT_TRUE(tmp.ok());
  // A first run leaves progress; the recorded second run starts from it.
  app_test::Run first = run_game({"--headless", "--autoplay", "--levels", "1", "--save-dir", tmp / "recorded"}, tmp / "home");
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  Recorded rec = record({"--autoplay", "--levels", "1", "--seed", "5"});
  ASSERT_EQ(rec.run.exit_code, 0) << rec.run.describe();

  // The replay gets a fresh directory, so the first run's progress can reach it only through the
  // recording itself.
  app_test::Run again = replay(rec.file, tmp / "replayed");
  ASSERT_EQ(again.exit_code, 0) << again.describe();
  EXPECT_EQ(without_wall_time(again.out), without_wall_time(rec.run.out));
  // analytics.jsonl of the first run is not part of the recording: compare the store.
  app_test::Run a = run_game({"prefs", "dump", "--save-dir", tmp / "recorded"}, tmp / "home");
  app_test::Run b = run_game({"prefs", "dump", "--save-dir", tmp / "replayed"}, tmp / "home");
  EXPECT_EQ(b.out, a.out);
}

TEST_F(RecordReplay, AKilledRunStillReplaysWhatItRecorded) {
  ASSERT_TRUE(tmp.ok());
  Recorded rec = record({"--autoplay", "--levels", "1", "--seed", "2"});
  ASSERT_EQ(rec.run.exit_code, 0) << rec.run.describe();
  // Cut the end line off, as a killed run leaves it.
  std::string text = read_file(rec.file);
  // Searching from the back finds the last "end " in the text, so the cut drops the closing line
  // and leaves the frames before it in place.
  size_t end = text.rfind("end ");
  ASSERT_NE(end, std::string::npos);
  write_file(rec.file, text.substr(0, end));
  app_test::Run again = replay(rec.file, tmp / "replayed");
  EXPECT_EQ(again.exit_code, 0) << again.describe();
  EXPECT_NE(again.err.find("no end line"), std::string::npos) << again.err;
  EXPECT_EQ(without_wall_time(again.out), without_wall_time(rec.run.out));
}

TEST_F(RecordReplay, RefusesWhatItCannotTrust) {
  ASSERT_TRUE(tmp.ok());
  Recorded rec = record({"--frames", "30"});
  ASSERT_EQ(rec.run.exit_code, 0) << rec.run.describe();
  const std::string good = read_file(rec.file);

  // One damaged recording: a name for the trace and the replay directory, the whole text of the
  // file, and a piece of the message that must appear on stderr.
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  // Works on a copy of the good text and changes every match, so each case starts from the same
  // valid recording. Most patterns begin with a newline to match at the start of a line.
  auto replace = [&](const std::string& pattern, const std::string& with) {
    return std::regex_replace(good, std::regex(pattern), with);
  };
  // Each case breaks one thing. "cut inside a line" keeps four characters of the last "frame ", so
  // the file ends in "fram". "wrong end count" replaces all the digits after "end" with 3, which
  // cannot fit a run of 30 frames.
  const Case cases[] = {
      {"another build", replace("\nbuild [^\n]*", "\nbuild 0.0.9+0123456789ab"), "made by drovenmark 0.0.9"},
      {"other game data", replace("\nassets [^\n]*", "\nassets 0000000000000000"), "other game data"},
      {"newer format", replace("^drovenmark-recording 1", "drovenmark-recording 7"), "format 7"},
      {"not a recording", "hello\n", "not a drovenmark recording"},
      {"empty", "", "empty"},
      {"cut in the header", good.substr(0, good.find("begin")), "inside its header"},
      {"cut inside a line", good.substr(0, good.rfind("frame ") + 4), "not a recording line"},
      {"garbage line", replace("\nframe ", "\nframe x\nframe "), "not a recording line"},
      {"unknown option", replace("\noption fps ", "\noption speed "), "unknown option"},
      {"wrong end count", replace("\nend [0-9]+", "\nend 3"), "counts 3 frames"},
      {"save file with a path", replace("\nbegin", "\nfile \"../x\" \"y\"\nbegin"), "plain name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = tmp / "bad.rec";
    write_file(file, c.text);
    app_test::Run r = replay(file, tmp / (std::string("replay-") + c.name));
    EXPECT_EQ(r.exit_code, 2) << r.describe();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The refusal has to come before the save directory is made. Each case has a directory of its
    // own, so one left by another case cannot confuse this check.
    EXPECT_FALSE(std::filesystem::exists(tmp / (std::string("replay-") + c.name)));
  }

  // Never over saves that exist (the recorded run's own, say), nor with options of its own.
  app_test::Run over = replay(rec.file, tmp / "recorded");
  EXPECT_EQ(over.exit_code, 2) << over.describe();
  EXPECT_NE(over.err.find("holds files"), std::string::npos) << over.err;
  app_test::Run seeded = run_game({"--replay", rec.file, "--seed", "4"}, tmp / "home");
  EXPECT_EQ(seeded.exit_code, 2) << seeded.describe();
  EXPECT_NE(seeded.err.find("--seed cannot be given with --replay"), std::string::npos) << seeded.err;
  app_test::Run missing = replay(tmp / "nothing.rec", tmp / "replay-missing");
  EXPECT_EQ(missing.exit_code, 2) << missing.describe();
  EXPECT_NE(missing.err.find("cannot read the recording"), std::string::npos) << missing.err;
}

}  // namespace
