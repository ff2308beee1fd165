/*
 * Checks that a clip library gives the same clips whether it synthesizes them or reads them from
 * its cache file. A library is given the file with use_cache_file before preload, which reads what
 * it can, makes the rest and writes the file again when it was absent, incomplete or unusable. The
 * results are compared with a reference library that has no cache file. Some tests also read,
 * write or alter the file directly, to tell a real read from a silent new synthesis.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/clip_cache.h"
#include "platform/audio/clip_library.h"
#include "platform/core/log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty directory and a cache path in it; the file doesn't exist until a
// test or a library writes it.
class ClipCacheTest : public ::testing::Test {
 protected:
  fs::path dir;
  std::string file;
  void SetUp() override {
    // The process id and the test name keep runs at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("drovenmark_clips_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a directory left by an earlier run that was cut off may
    // still be here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "sound_clips.cache").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // The clips as synthesis makes them, made once for every test.
  static ClipLibrary& made() {
    // Synthesized on first use and shared by later tests in the process. It is given no cache
    // file, so a bad file can't spoil the reference.
    static ClipLibrary lib = [] {
      ClipLibrary l;
      l.preload();
      return l;
    }();
    return lib;
  }
  static void expect_synthesized(ClipLibrary& lib) {
    for (std::string_view name : lib.names()) {
      SCOPED_TRACE(std::string(name));
      auto c = lib.clip(name);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->name, made().clip(name)->name);
      EXPECT_EQ(c->sample_rate, made().clip(name)->sample_rate);
      // Samples are compared exactly, with no tolerance: the cache has to bring back the same
      // floats that synthesis gave.
      EXPECT_EQ(c->samples, made().clip(name)->samples);
    }
  }
  // A file that can't be opened gives an empty vector, not an error.
  std::vector<char> bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Truncating matters when the new content is shorter than the old, and the stream closes on
  // return, so a library opened next sees all the bytes.
  void put_bytes(const std::vector<char>& b) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
};

TEST_F(ClipCacheTest, AStartWithoutTheFileSynthesizesAndTheNextReadsTheSameClipsBack) {
  ScopedLogCapture log;
  {
    ClipLibrary lib;
    lib.use_cache_file(file);
    lib.preload();
    expect_synthesized(lib);
  }
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::string why;
  // Read directly, because a second library would pass the checks below even without a usable
  // file, by synthesizing again.
  ASSERT_EQ(read_clip_cache(file, ClipLibrary::cache_key(), clips, why), ClipCacheRead::Ok);
  EXPECT_FALSE(clips.empty());

  ClipLibrary again;
  again.use_cache_file(file);
  again.preload();
  expect_synthesized(again);
  // Covers both starts: a file that isn't there yet is no cause for a message.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipCacheTest, ClipsComeFromTheFileWhenItsKeyMatches) {
  // A file whose Click is silence of an odd length: only a read gives that.
  auto odd = std::make_shared<AudioClip>();
  odd->name = "Click";
  // 123 samples at 0.25 are unlike the synthesized Click, so getting them back shows that the file
  // was used.
  odd->samples.assign(123, 0.25f);
  std::string error;
  ASSERT_TRUE(write_clip_cache(file, ClipLibrary::cache_key(), {odd}, error)) << error;

  ClipLibrary lib;
  lib.use_cache_file(file);
  // A scene's check asks for its clips before the scene's preload.
  EXPECT_EQ(lib.clip("Click")->samples, odd->samples);
  lib.preload();
  EXPECT_EQ(lib.clip("Click")->samples, odd->samples);
  // Clips the file lacked are made, and the file is written again with all of them.
  EXPECT_EQ(lib.clip("Music")->samples, made().clip("Music")->samples);
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::string why;
  ASSERT_EQ(read_clip_cache(file, ClipLibrary::cache_key(), clips, why), ClipCacheRead::Ok);
  EXPECT_EQ(clips.size(), made().names().size() - 1);  // play_click_sound shares the Click
}

TEST_F(ClipCacheTest, AStaleOrDamagedFileIsMadeAgainAndReplaced) {
  {
    ClipLibrary lib;
    lib.use_cache_file(file);
    lib.preload();
  }
  const std::vector<char> good = bytes();
  // Makes sure that byte 12 and the middle byte, changed below, exist in the file.
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::vector<char> file;
    bool warned;  // damage is worth a line; a file of another build is expected
  };
  std::vector<Case> cases;
  // A file of zero bytes counts as damaged, unlike one that is absent.
  cases.push_back({"empty", {}, true});
  cases.push_back({"cut short", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true});
  std::vector<char> flipped = good;
  // One flipped bit leaves the length and the start of the file as they were, so only a check over
  // the content can notice it.
  flipped[flipped.size() / 2] ^= 0x40;
  cases.push_back({"a sample changed", flipped, true});
  std::vector<char> magic = good;
  magic[0] = 'X';
  cases.push_back({"not a cache", magic, true});
  std::vector<char> stale = good;
  stale[12] ^= 1;  // inside the key: another synthesizer's clips
  cases.push_back({"another build", stale, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_bytes(c.file);
    // A fresh capture for each case keeps the message counts apart.
    ScopedLogCapture log;
    ClipLibrary lib;
    lib.use_cache_file(file);
    lib.preload();
    expect_synthesized(lib);
    EXPECT_EQ(log.count_containing("is damaged"), c.warned ? 1 : 0);
    // The rewritten file must match the first one byte for byte, so the writer may not put in
    // anything that varies between runs, such as a time.
    EXPECT_EQ(bytes(), good);
  }
}

TEST_F(ClipCacheTest, AFileThatCannotBeWrittenCostsALineAndNothingElse) {
  ScopedLogCapture log;
  ClipLibrary lib;
  // The directory "missing" isn't created, so the write fails while synthesis goes on as usual.
  lib.use_cache_file((dir / "missing" / "sound_clips.cache").string());
  lib.preload();
  expect_synthesized(lib);
  EXPECT_EQ(log.count_containing("Sound clip cache not kept"), 1);
}

}  // namespace
