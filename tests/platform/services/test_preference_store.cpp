/*
 * Exercises a store of typed game settings in its in-memory and SQLite forms, then the text dump
 * made from a store. The fixture gives a test its own directory, and most SQLite tests follow one
 * path: write or damage the database, open it with a fixed clock, check the values, the log and
 * the file names, then reopen to see what reached the disk. Tests that need a sudden death, a
 * refused write or a race do that work in forked children. Such a child leaves through _exit or
 * SIGKILL, so the parent judges it by its wait status and by the database it leaves behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/preference_store.h"
#include "platform/services/prefs_dump.h"
#include "platform/services/sqlite_preference_store.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// An empty part is found in any text, so passing "" asks whether there is a line of that level at
// all. The SIGKILL test relies on this to assert that no error was logged.
bool any_line_has(const CaptureSink& log, std::string_view part, LogLevel level) {
  for (const auto& l : log.lines())
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

// A file that cannot be opened yields an empty string rather than a failure, so a comparison with
// non-empty expected bytes also proves that the file exists.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a database file with a connection of its own, as another tool would.
void exec_sql(const fs::path& file, const std::string& sql) {
  // A failed ASSERT here returns from this helper only. The calling test is marked as failed but
  // carries on with its next statement.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied out before SQLite's buffer is freed, and the connection is closed before
  // the result is asserted, so a failing statement leaks neither.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// 2024-05-04 10:20:30 UTC
std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714818030));
}
// The name a damaged file is expected to get when the store is opened with fixed_time: the UTC
// time written without separators, so 10:20:30 becomes T102030Z.
constexpr const char* kAsideStem = "prefs.sqlite3.corrupt-20240504T102030Z";

// Gives a test an empty directory and the path of the database inside it. The database is not
// created here, so a test can put a damaged or hand-made file there before the first open.
struct PrefStoreTest : ::testing::Test {
  fs::path dir;
  fs::path file;

  void SetUp() override {
    // The process id keeps test runs going on at the same time apart, and the test name keeps
    // tests within one run apart.
    dir = fs::temp_directory_path() / ("drovenmark_prefs_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // A parameterised test's name contains a slash, as in "SomeTest/Memory", so the path can be
    // more than one level deep and a plain create_directory would fail.
    fs::create_directories(dir);
    file = dir / SqlitePreferenceStore::kFileName;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Opens the SQLite store on dir with the fixed clock. ASSERT cannot be used in a function that
  // returns a value, so a failed open is recorded with its error text and a null pointer comes
  // back.
  std::unique_ptr<SqlitePreferenceStore> open_store() {
    auto r = SqlitePreferenceStore::open(dir.string(), fixed_time);
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }

  // Files in dir whose names start with `prefix`.
  std::vector<std::string> files_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      // Searching backwards from position 0 can only match at the start, so this is a prefix test
      // that does not scan the rest of the name.
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

// ---------------------------------------------------------------------------
// Behaviour every store shares (the in-memory one is the tests' double).

struct StoreKind {
  const char* name;
  bool on_disk;
};

// Runs each test body once per StoreKind, so both stores are held to the same behaviour. Tests
// here must use the PreferenceStore interface alone, since the memory store has no file to look
// at.
struct PrefStoreSemantics : PrefStoreTest, ::testing::WithParamInterface<StoreKind> {
  // For the on-disk kind a second call within one test opens the same database again, while the
  // memory kind starts empty each time.
  std::unique_ptr<PreferenceStore> make() {
    if (GetParam().on_disk) return open_store();
    return std::make_unique<MemoryPreferenceStore>();
  }
};

TEST_P(PrefStoreSemantics, AbsentKeysReadDefaultsAndOtherTypesReadAsAbsent) {
  auto s = make();
  EXPECT_FALSE(s->has_key("levels_unlocked"));
  EXPECT_EQ(s->get_int("levels_unlocked"), 0);
  EXPECT_EQ(s->get_int("levels_unlocked", 1), 1);
  EXPECT_EQ(s->get_float("music_value"), 0.0f);
  EXPECT_EQ(s->get_float("music_value", 0.5f), 0.5f);
  EXPECT_EQ(s->get_string("Music"), "");
  EXPECT_EQ(s->get_string("Music", "no"), "no");

  s->set_string("Music", "yes");
  EXPECT_TRUE(s->has_key("Music"));
  // A string that is not a number must give the caller's default of 7, not 0, even though has_key
  // says the key is there.
  EXPECT_EQ(s->get_int("Music", 7), 7);
  EXPECT_EQ(s->get_float("Music", 2.0f), 2.0f);
}

// A hand edit that changes a key's type: a number the wanted type holds
// exactly still reads, anything else reads as the default; each key is
// logged once, however often the game reads it.
TEST_P(PrefStoreSemantics, AKeyOfAnotherTypeIsReadWhenExactAndSaidOnce) {
  auto s = make();
  // 500.0 is a whole number within int range and reads as 500, while 2.5 has a fraction and falls
  // back to the default.
  s->set_float("total_coins", 500.0f);
  s->set_float("levels_unlocked", 2.5f);
  // 3e9 is whole but above 2147483647, the largest 32-bit int, so it must read as the default
  // instead of being cast or clamped.
  s->set_float("air_strike_count", 3e9f);
  s->set_int("music_value", 1);
  // Text is not parsed: "3" read as an int gives the default 1, not 3.
  s->set_string("medic_pack_count", "3");
  s->set_int("Music", 1);
  // Capture starts after the writes, so the six lines counted at the end can come only from the
  // reads.
  ScopedLogCapture log;
  // Three rounds give 18 mismatched reads. With one report per key that must still leave six log
  // lines.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->get_int("total_coins", 10), 500);
    EXPECT_EQ(s->get_int("levels_unlocked", 1), 1);
    EXPECT_EQ(s->get_int("air_strike_count", 1), 1);
    EXPECT_EQ(s->get_float("music_value", 0.5f), 1.0f);
    EXPECT_EQ(s->get_int("medic_pack_count", 1), 1);
    EXPECT_EQ(s->get_string("Music", "no"), "no");
  }
  EXPECT_EQ(log.count_containing("prefs: \"total_coins\" holds a float where an int is read; reading it as 500"), 1);
  EXPECT_EQ(log.count_containing("\"levels_unlocked\" holds a float where an int is read; reading it as 1 (its default)"), 1);
  EXPECT_EQ(log.count_containing("\"air_strike_count\" holds a float"), 1);
  EXPECT_EQ(log.count_containing("\"music_value\" holds an int where a float is read"), 1);
  EXPECT_EQ(log.count_containing("\"medic_pack_count\" holds a string where an int is read"), 1);
  EXPECT_EQ(log.count_containing("\"Music\" holds an int where a string is read; reading it as \"no\""), 1);
  EXPECT_EQ(log.lines().size(), 6u);
}

TEST_P(PrefStoreSemantics, OverwriteReplacesValueAndTypeAndDeleteRemoves) {
  auto s = make();
  s->set_int("k", 5);
  s->set_int("k", 6);
  EXPECT_EQ(s->get_int("k"), 6);
  s->set_float("k", 1.5f);
  // The -1 shows that the int 6 is gone and that 1.5 is not rounded. Had the old row stayed beside
  // the new one, this read would return 6.
  EXPECT_EQ(s->get_int("k", -1), -1);
  EXPECT_EQ(s->get_float("k"), 1.5f);
  s->set_string("k", "x");
  s->set_string("k", "longer text than before");
  EXPECT_EQ(s->get_string("k"), "longer text than before");
  s->set_int("k", 3);
  EXPECT_EQ(s->get_string("k", "none"), "none");
  EXPECT_EQ(s->get_int("k"), 3);

  s->delete_key("k");
  EXPECT_FALSE(s->has_key("k"));
  EXPECT_EQ(s->get_int("k"), 0);
  s->delete_key("never_there");  // harmless
  EXPECT_TRUE(s->entries().empty());
}

// Readers keep a value while the write count holds: every kind of write
// must move it, and no other store may ever show the same count.
TEST_P(PrefStoreSemantics, EveryWriteMovesTheWriteCountAndReadsDoNot) {
  auto s = make();
  s->set_int("kept", 1);
  // The order matters: "kept" is overwritten and rewritten before it is deleted, and "lang" is set
  // before the batch removes it. Writing the same value again must still move the count, so a
  // store may not skip the step for unchanged values.
  const std::pair<const char*, std::function<void(PreferenceStore&)>> writes[] = {
      {"a new int", [](PreferenceStore& p) { p.set_int("coins", 5); }},
      {"an int overwritten", [](PreferenceStore& p) { p.set_int("kept", 2); }},
      {"the same int again", [](PreferenceStore& p) { p.set_int("kept", 2); }},
      {"a float", [](PreferenceStore& p) { p.set_float("music_value", 0.3f); }},
      {"a string", [](PreferenceStore& p) { p.set_string("lang", "de"); }},
      {"a key deleted", [](PreferenceStore& p) { p.delete_key("kept"); }},
      {"a batch", [](PreferenceStore& p) { p.batch().set_int("coins", 4).remove("lang").commit(); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // The count is taken before the reads and compared on both sides of them, so a change seen
    // after write() can be due to that write alone.
    const uint64_t before = s->writes();
    EXPECT_NE(before, 0u) << "this store counts";
    s->get_int("coins");
    s->get_float("music_value");
    s->has_key("lang");
    EXPECT_EQ(s->writes(), before) << "reads leave it";
    write(*s);
    EXPECT_NE(s->writes(), before);
  }
  const uint64_t last = s->writes();
  // The first store is destroyed before the next is made, so the new one may get the same address.
  // A reader that remembers a pointer and a count would then take old values for current ones if
  // counts started over.
  s.reset();
  auto again = make();
  EXPECT_NE(again->writes(), last) << "a store made afterwards, maybe in the same place";
}

TEST_P(PrefStoreSemantics, EntriesAreSortedByKeyWithTheirTypes) {
  auto s = make();
  // Inserted as b, c, a, so neither insertion order nor its reverse would pass for key order.
  s->set_string("b", "s");
  s->set_int("c", 1);
  s->set_float("a", 2.0f);
  auto e = s->entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].key, "a");
  EXPECT_EQ(e[0].type, PrefType::Float);
  EXPECT_EQ(e[1].key, "b");
  EXPECT_EQ(e[1].type, PrefType::String);
  EXPECT_EQ(e[2].key, "c");
  EXPECT_EQ(e[2].type, PrefType::Int);
}

TEST_P(PrefStoreSemantics, ABatchLandsWholeOnCommitAndNotBefore) {
  auto s = make();
  s->set_int("total_coins", 10);
  s->set_string("gone", "x");
  PreferenceBatch b = s->batch();
  // The batch mixes new keys, an overwrite and a removal. The checks before the commit look at one
  // of each, so a batch that writes through early is caught.
  b.set_int("total_coins", 60).set_int("levels_unlocked", 2).set_float("f", 0.5f).set_string("t", "y").remove("gone");
  b.set_int("total_coins", 70);  // later writes of a key win, as single writes would
  EXPECT_EQ(s->get_int("total_coins"), 10) << "nothing shows before the commit";
  EXPECT_FALSE(s->has_key("levels_unlocked"));
  EXPECT_TRUE(s->has_key("gone"));

  EXPECT_TRUE(b.commit());
  EXPECT_EQ(s->get_int("total_coins"), 70);
  EXPECT_EQ(s->get_int("levels_unlocked"), 2);
  EXPECT_EQ(s->get_float("f"), 0.5f);
  EXPECT_EQ(s->get_string("t"), "y");
  EXPECT_FALSE(s->has_key("gone"));

  EXPECT_TRUE(b.commit()) << "committed writes are not applied twice; an empty batch is fine";
  // Four keys remain: total_coins, levels_unlocked, f and t. "gone" was removed by the batch.
  EXPECT_EQ(s->entries().size(), 4u);
  { auto dropped = s->batch(); dropped.set_int("total_coins", 1); }  // never committed
  EXPECT_EQ(s->get_int("total_coins"), 70);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreSemantics,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What survives on disk.

TEST_F(PrefStoreTest, EveryValueAndTypeSurvivesReopening) {
  // The extremes catch a value narrowed or sign-changed on its way through SQLite's 64-bit
  // integers. None of the values is 42, the default used when reading back, so a lost key cannot
  // pass for a stored 0.
  const int32_t ints[] = {0, 1, -1, 999999, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // Covers both zeros, the largest finite float, the smallest positive one (1e-45f) and infinity.
  // A detour through short decimal text could lose some of these.
  const float floats[] = {0.5f,          0.0f,   -0.0f,   1.1f,
                          3.4028235e38f, 1e-45f, -300.0f, std::numeric_limits<float>::infinity()};
  // Quotes and SQL text show that values are bound or escaped, not pasted into a statement. The
  // string with a NUL is built with its length of 10, since a C string would stop after "nul", and
  // the store has to keep those bytes too.
  const std::string strings[] = {"",
                                 "no",
                                 "it's \"quoted\"",
                                 "O'Brien; DROP TABLE prefs; --",
                                 "ünïcödé ✓ 日本",
                                 std::string(61, '0'),
                                 std::string("nul\0inside", 10),
                                 "  spaces  "};
  {
    // The inner scope destroys this store before the second open, so the checks below read from
    // the file and not from memory.
    auto s = open_store();
    for (size_t i = 0; i < std::size(ints); ++i) s->set_int("int_" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) s->set_float("float_" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i) s->set_string("str_" + std::to_string(i), strings[i]);
    s->set_int("deleted", 4);
    s->set_int("retyped", 4);
    s->delete_key("deleted");
    s->set_string("retyped", "now text");
    s->set_string("", "empty key");
    s->set_int("key with 'quote", 1);
  }
  auto s = open_store();
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s->get_int("int_" + std::to_string(i), 42), ints[i]) << i;
  for (size_t i = 0; i < std::size(floats); ++i) {
    float got = s->get_float("float_" + std::to_string(i), 42.0f);
    EXPECT_EQ(got, floats[i]) << i;
    // -0.0f == 0.0f is true, so the equality check alone would miss a lost minus sign.
    EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(s->get_string("str_" + std::to_string(i), "absent"), strings[i]) << i;
  EXPECT_FALSE(s->has_key("deleted"));
  EXPECT_EQ(s->get_string("retyped"), "now text");
  EXPECT_EQ(s->get_int("retyped", -7), -7);
  EXPECT_EQ(s->get_string(""), "empty key");
  EXPECT_EQ(s->get_int("key with 'quote"), 1);
  // The extra three are "retyped", the empty key and the key with a quote. "deleted" must not
  // count, which makes 6 + 8 + 8 + 3 = 25.
  EXPECT_EQ(s->entries().size(), std::size(ints) + std::size(floats) + std::size(strings) + 3);
}

TEST_F(PrefStoreTest, TheSqliteShellReadsTheTable) {
  // The shell is an outside tool that may not be installed, so its absence skips the test instead
  // of failing it.
  if (!fs::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3 shell";
  auto s = open_store();
  s->set_int("levels_unlocked", 3);
  s->set_float("music_value", 0.5f);
  s->set_string("Music", "no");
  // The store stays open: the shell must see committed writes through the WAL.
  std::string cmd = "/usr/bin/sqlite3 -separator '|' '" + file.string() +
                    "' 'SELECT key, type, typeof(value), value FROM prefs ORDER BY key' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The command sends stderr to stdout, so out holds the shell's own error text when this fails.
  EXPECT_EQ(pclose(p), 0) << out;
  // ORDER BY compares bytes, which puts the capital M of "Music" before the lower-case keys. 0.5
  // is exact in binary, so its printed form is stable.
  EXPECT_EQ(out,
            "Music|string|text|no\n"
            "levels_unlocked|int|integer|3\n"
            "music_value|float|real|0.5\n");
}

TEST_F(PrefStoreTest, ValuesTypedIntoTheShellAreRead) {
  { auto s = open_store(); }
  // The first store has already created the table and been closed, so these rows arrive as an edit
  // made between two runs of the game.
  exec_sql(file,
           "INSERT INTO prefs VALUES('total_coins','int',500), ('PlayerArmour','float',330), "
           "('SelLang','int',2), ('Sound','string','yes')");
  auto s = open_store();
  EXPECT_EQ(s->get_int("total_coins"), 500);
  EXPECT_EQ(s->get_float("PlayerArmour"), 330.0f);  // a whole number typed for a float
  EXPECT_EQ(s->get_string("Sound"), "yes");
  // A correct hand edit must not be mistaken for damage.
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
}

// A writer killed at any moment loses nothing that a write had returned for.
TEST_F(PrefStoreTest, EveryReturnedWriteSurvivesSigkill) {
  // The child sends each index through this pipe after the write has returned, so the last number
  // the parent reads marks how much must have survived.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    auto r = SqlitePreferenceStore::open(dir.string());
    // The child uses _exit throughout, so it does not run the test runner's exit handlers or flush
    // output buffers copied by the fork.
    if (!r.store) _exit(3);
    for (int32_t i = 0; i < 100000; ++i) {
      // 400 is even, so i and i + 400 have the same parity and a key keeps its type: k1 holds ints
      // and k2 holds strings throughout.
      std::string key = "k" + std::to_string(i % 400);  // overwrites as well as inserts
      if (i % 2)
        r.store->set_int(key, i);
      else
        r.store->set_string(key, "v" + std::to_string(i));
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
  }
  // The parent must drop its own copy of the write end. Otherwise the draining loop after the kill
  // would never see end of file and would hang.
  close(fds[1]);
  int32_t last = -1;
  int32_t got = 0;
  while (last < 600 && read(fds[0], &got, sizeof got) == sizeof got) last = got;
  // By now the index has reached at least 600, so all 400 keys were inserted and at least 201 were
  // overwritten. If the child ended early, the loop stops at end of file and the WIFSIGNALED check
  // reports it.
  kill(pid, SIGKILL);
  // Writes reported between our last read and the kill count too.
  while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed, status " << status;
  ASSERT_GE(last, 600);

  ScopedLogCapture log;
  auto s = open_store();
  // The newest returned write of each key is there (a later, unreported one may be too).
  for (int32_t i = std::max(0, last - 399); i <= last; ++i) {
    std::string key = "k" + std::to_string(i % 400);
    if (i % 2) {
      int32_t v = s->get_int(key, -1);
      EXPECT_TRUE(v == i || v == i + 400) << key << " = " << v << ", last reported " << last;
    } else {
      std::string v = s->get_string(key, "absent");
      EXPECT_TRUE(v == "v" + std::to_string(i) || v == "v" + std::to_string(i + 400))
          << key << " = " << v << ", last reported " << last;
    }
  }
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
  EXPECT_FALSE(any_line_has(log, "", LogLevel::Error));
}

// ---------------------------------------------------------------------------
// Unusable files are kept aside, never deleted.

TEST_F(PrefStoreTest, RandomBytesAreMovedAsideWithTheirJournalAndTheFreshStorePersists) {
  // The seed is fixed, so the junk is the same on each run and a failure can be repeated.
  std::mt19937 rng(7);
  std::string junk(5000, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  write_file(file, junk);
  // A journal belongs to the database it was written for. Left in place, it would sit beside the
  // fresh database under the very name SQLite looks for, so it has to move together with the
  // damaged file.
  write_file(dir / "prefs.sqlite3-wal", "stale journal");

  ScopedLogCapture log;
  auto r = SqlitePreferenceStore::open(dir.string(), fixed_time);
  ASSERT_TRUE(r.store) << r.error;
  EXPECT_TRUE(r.store->entries().empty());
  const fs::path aside = dir / kAsideStem;
  EXPECT_EQ(r.moved_aside, aside.string());
  EXPECT_EQ(read_file(aside), junk);
  EXPECT_EQ(read_file(dir / (std::string(kAsideStem) + "-wal")), "stale journal");
  // The log must name both the original path and the new one, so that a player can find the old
  // file.
  EXPECT_TRUE(any_line_has(log, file.string(), LogLevel::Error));
  EXPECT_TRUE(any_line_has(log, aside.string(), LogLevel::Error));

  r.store->set_int("total_coins", 10);
  r.store.reset();
  // The second open must accept the fresh database as it is and leave the file set aside
  // untouched.
  auto s = open_store();
  EXPECT_EQ(s->get_int("total_coins"), 10);
  EXPECT_EQ(read_file(aside), junk);
}

TEST_F(PrefStoreTest, MalformedTablesAreMovedAside) {
  // Each statement makes a valid SQLite database in which prefs has the wrong shape. A check that
  // the file is readable is therefore not enough, and the columns, the primary key and the kind of
  // object have to be looked at as well.
  struct Case {
    const char* name;
    const char* sql;
  } cases[] = {
      {"wrong columns", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)"},
      {"extra column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value, note)"},
      {"columns renamed", "CREATE TABLE prefs(name TEXT PRIMARY KEY, type TEXT, value)"},
      {"key not primary", "CREATE TABLE prefs(key TEXT, type TEXT, value)"},
      {"a view named prefs", "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixed clock and so one aside name. Without an empty directory the second
    // case would find that name taken.
    fs::remove_all(dir);
    fs::create_directories(dir);
    exec_sql(file, c.sql);
    // exec_sql has closed its connection, so the file is complete and its bytes can be compared
    // with the file moved aside.
    const std::string original = read_file(file);

    ScopedLogCapture log;
    auto r = SqlitePreferenceStore::open(dir.string(), fixed_time);
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_TRUE(r.store->entries().empty());
    EXPECT_EQ(read_file(dir / kAsideStem), original);
    EXPECT_TRUE(any_line_has(log, (dir / kAsideStem).string(), LogLevel::Error));
    r.store->set_string("Music", "yes");
    r.store.reset();
    // Reopening shows that the replacement table passes the same shape check that rejected the old
    // one.
    auto s = open_store();
    EXPECT_EQ(s->get_string("Music"), "yes");
  }
}

// A hand edit that spoils one row must not cost the player the others: the
// row reads as absent (or, for a number too large, as the nearest one its
// type holds), is logged with its value, and the file as it was is copied
// aside before the game writes anything.
TEST_F(PrefStoreTest, ARowThatDoesNotFitIsLeftOutAndTheOthersAreKept) {
  struct Case {
    const char* name;
    const char* row;       // inserted beside ('levels_unlocked','int',12)
    const char* key;       // the spoilt key, as the log names it
    bool read;             // the key reads (clamped); otherwise it reads as absent
  } cases[] = {
      {"int holding text", "('total_coins','int','lots')", "\"total_coins\" (type int) holds 'lots'", false},
      {"int holding a fraction", "('total_coins','int',12.5)", "holds 12.5, not a whole number", false},
      {"int too large", "('total_coins','int',4294967296)", "\"total_coins\" holds 4294967296", true},
      {"float holding text", "('music_value','float','loud')", "\"music_value\" (type float) holds 'loud'", false},
      {"float beyond 32 bits", "('music_value','float',1e300)", "\"music_value\" holds ", true},
      {"string holding a blob", "('Music','string',x'00ff')", "holds a blob of 2 bytes", false},
      {"unknown type", "('Music','bool',1)", "\"Music\" (type bool) holds 1, an unknown type", false},
      {"null key", "(NULL,'int',1)", "a row whose key is not text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The table itself has the right shape, so only the row is at fault and the file must stay in
    // place.
    exec_sql(file, std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value);"
                               "INSERT INTO prefs VALUES('levels_unlocked','int',12), ") + c.row);

    ScopedLogCapture log;
    auto r = SqlitePreferenceStore::open(dir.string(), fixed_time);
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_TRUE(r.moved_aside.empty());
    EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
    EXPECT_EQ(r.store->get_int("levels_unlocked"), 12);
    // Two entries when the bad number was clamped, one when the row was left out. The row for
    // levels_unlocked must be there in both cases.
    EXPECT_EQ(r.store->entries().size(), c.read ? 2u : 1u);
    if (std::string(c.name) == "int too large") EXPECT_EQ(r.store->get_int("total_coins"), 2147483647);
    if (std::string(c.name) == "float beyond 32 bits") EXPECT_EQ(r.store->get_float("music_value"), FLT_MAX);
    // The level follows the loss: a clamped number is a warning, a row that reads as absent is an
    // error.
    EXPECT_TRUE(any_line_has(log, c.key, c.read ? LogLevel::Warning : LogLevel::Error));
    const std::string copy = "prefs.sqlite3.before-repair-20240504T102030Z";
    EXPECT_TRUE(any_line_has(log, copy, c.read ? LogLevel::Warning : LogLevel::Error));
    ASSERT_EQ(files_starting("prefs.sqlite3.before-repair"), std::vector<std::string>{copy});

    // The game's next write of the key replaces the row; the copy still holds it.
    r.store->set_int("total_coins", 40);
    r.store->set_float("music_value", 0.5f);
    r.store->set_string("Music", "yes");
    r.store.reset();
    auto s = open_store();
    EXPECT_EQ(s->get_int("total_coins"), 40);
    EXPECT_EQ(s->get_int("levels_unlocked"), 12);
    sqlite3* db = nullptr;
    // The copy is opened read-only with plain SQLite, because opening it as a store could repair
    // or copy it again. Its two rows show that the spoilt one was kept, even with a NULL key.
    ASSERT_EQ(sqlite3_open_v2((dir / copy).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    // The statement is finalised first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

TEST_F(PrefStoreTest, ASecondCorruptFileGetsAFreshNameAndTheFirstIsKept) {
  write_file(file, "first broken file, long enough to not be a database header");
  { open_store(); }
  write_file(file, "second broken file, long enough to not be a database header");
  // The first open already moved a file to the plain name in this same second, so the second file
  // must get "-2" and not overwrite the first.
  auto r = SqlitePreferenceStore::open(dir.string(), fixed_time);  // same second: the name is taken
  ASSERT_TRUE(r.store);
  EXPECT_EQ(r.moved_aside, (dir / (std::string(kAsideStem) + "-2")).string());
  EXPECT_EQ(read_file(dir / kAsideStem), "first broken file, long enough to not be a database header");
  EXPECT_EQ(read_file(r.moved_aside), "second broken file, long enough to not be a database header");
}

TEST_F(PrefStoreTest, OpeningFailsClearlyWhenTheDirectoryIsMissing) {
  ScopedLogCapture log;
  // The store creates its file but not missing parent directories. The error has to carry the full
  // path of the database.
  auto r = SqlitePreferenceStore::open((dir / "no" / "such" / "dir").string());
  EXPECT_FALSE(r.store);
  EXPECT_NE(r.error.find((dir / "no" / "such" / "dir" / "prefs.sqlite3").string()), std::string::npos) << r.error;
  EXPECT_TRUE(any_line_has(log, "cannot open the preferences", LogLevel::Error));
}

// ---------------------------------------------------------------------------
// A write the disk refuses: the game goes on with the value, and it is saved
// once writing works again. RLIMIT_FSIZE stands in for a full disk (it binds
// root too); it runs in a child so the limit cannot touch the test runner.
TEST_F(PrefStoreTest, FailedWritesAreKeptInMemoryAndSavedWhenWritingWorksAgain) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The default action of SIGXFSZ ends the process, which would hide how the store handles a
    // failed write.
    signal(SIGXFSZ, SIG_IGN);  // make oversize writes fail with EFBIG instead of killing us
    ScopedLogCapture log;
    auto r = SqlitePreferenceStore::open(dir.string());
    // Assertions made in the child would not reach the parent's test runner, so each check has its
    // own exit code, which the parent prints.
    if (!r.store) _exit(10);
    auto& s = *r.store;
    s.set_int("total_coins", 10);
    s.set_string("Music", "no");

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Only the soft limit is lowered. The hard limit stays as it was, which is what allows the
    // limit to be raised again below.
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    s.set_int("total_coins", 20);
    s.set_string("Music", "yes");
    s.delete_key("Music");
    if (s.get_int("total_coins") != 20 || s.has_key("Music")) _exit(11);
    // Three writes failed but only two keys are pending: total_coins, and Music with its deletion
    // replacing the earlier set.
    if (s.unsaved_count() != 2) _exit(12);
    int errors = 0;
    for (const auto& l : log.lines()) errors += l.level == LogLevel::Error;
    if (errors != 1) _exit(13);  // one report for the failure streak, not one per write

    setrlimit(RLIMIT_FSIZE, &old);
    // Writing an unrelated key is enough to bring the pending ones to disk with it, so the count
    // of unsaved keys drops to 0.
    s.set_int("levels_unlocked", 2);
    if (s.unsaved_count() != 0) _exit(14);
    bool recovered = false;
    for (const auto& l : log.lines()) recovered |= l.text.find("works again") != std::string::npos;
    if (!recovered) _exit(15);
    // The store is not destroyed here, so what the parent finds was saved by the write above and
    // not by closing.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed in the child";

  ScopedLogCapture log;
  auto s = open_store();
  EXPECT_EQ(s->get_int("total_coins"), 20);
  // The file held "no" for Music before the failures. Its absence shows that pending deletions are
  // kept and replayed just like pending values.
  EXPECT_FALSE(s->has_key("Music"));
  EXPECT_EQ(s->get_int("levels_unlocked"), 2);
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
}

TEST_F(PrefStoreTest, AFailedWriteLeavesTheSavedValueIntact) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    auto r = SqlitePreferenceStore::open(dir.string());
    if (!r.store) _exit(10);
    r.store->set_int("total_coins", 10);
    rlimit tiny{};
    getrlimit(RLIMIT_FSIZE, &tiny);
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    r.store->set_int("total_coins", 99);
    // Memory shows 99 while the file still holds 10. Leaving without the destructor keeps a last
    // save on closing from blurring that difference.
    _exit(r.store->get_int("total_coins") == 99 ? 0 : 11);  // no close: as if the game died
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto s = open_store();
  EXPECT_EQ(s->get_int("total_coins"), 10);
}

// A batch the disk refuses changes nothing, on disk or in memory, and says so.
TEST_F(PrefStoreTest, AFailedBatchChangesNeitherTheFileNorMemory) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    ScopedLogCapture log;
    auto r = SqlitePreferenceStore::open(dir.string());
    if (!r.store) _exit(10);
    auto& s = *r.store;
    s.set_int("total_coins", 10);
    s.set_int("levels_unlocked", 3);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // Contrast this with single writes, which keep a refused value in memory: the caller gets
    // false and has to decide what to do.
    if (s.batch().set_int("total_coins", 110).set_int("levels_unlocked", 4).commit()) _exit(11);
    if (s.get_int("total_coins") != 10 || s.get_int("levels_unlocked") != 3) _exit(12);
    if (s.unsaved_count() != 0) _exit(13);  // not retried later key by key
    // One error names all the keys of the batch, in the order in which they were set.
    if (!any_line_has(log, "\"total_coins\", \"levels_unlocked\"", LogLevel::Error)) _exit(14);
    setrlimit(RLIMIT_FSIZE, &old);
    // The connection is usable again: no transaction was left open.
    if (!s.batch().set_int("medic_pack_count", 3).commit()) _exit(15);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed in the child";
  auto s = open_store();
  // The refused 110 and 4 must not have slipped in with the later batch that succeeded.
  EXPECT_EQ(s->get_int("total_coins"), 10);
  EXPECT_EQ(s->get_int("levels_unlocked"), 3);
  EXPECT_EQ(s->get_int("medic_pack_count"), 3);
}

TEST_F(PrefStoreTest, ABatchWithNanIsRefusedWhole) {
  ScopedLogCapture log;
  {
    auto s = open_store();
    s->set_float("music_value", 0.5f);
    // The int comes first and is valid on its own. It must be dropped with the NaN, or the batch
    // would be half applied.
    EXPECT_FALSE(s->batch().set_int("total_coins", 5).set_float("music_value", std::nanf("")).commit());
    EXPECT_EQ(s->get_float("music_value"), 0.5f);
    EXPECT_FALSE(s->has_key("total_coins"));
    EXPECT_TRUE(any_line_has(log, "NaN", LogLevel::Error));
  }
  // Looking again after a reopen shows that the file agrees with memory, and that closing did not
  // save part of the batch.
  auto s = open_store();
  EXPECT_FALSE(s->has_key("total_coins"));
  EXPECT_EQ(s->get_float("music_value"), 0.5f);
}

// Some processes open one fresh directory at the same moment: each gets a
// working store, and none fails on the table another one just made.
TEST_F(PrefStoreTest, OpeningAFreshStoreFromSeveralProcessesAtOnceWorks) {
  // The race depends on timing, so one round could pass by luck. Ten rounds from an empty
  // directory make an overlap more likely.
  constexpr int kRounds = 10, kProcesses = 6;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A starting gate: no byte is ever sent, and the children wait in read until the last write
    // end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> kids;
    for (int i = 0; i < kProcesses; ++i) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // Each child must close its inherited write end, or its own read would never see end of
        // file.
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 0) _exit(9);  // released together when the pipe closes
        ScopedLogCapture log;
        auto r = SqlitePreferenceStore::open(dir.string());
        if (!r.store) {
          std::fprintf(stderr, "%s\n", r.error.c_str());
          _exit(10);
        }
        r.store->set_int("writer_" + std::to_string(i), i);
        // A write that met another process's lock must have waited and landed. One kept only in
        // memory would still read back but would be counted as unsaved here.
        if (r.store->unsaved_count() != 0) _exit(11);
        // A warning or error would mean that a half-made table was taken for damage, or that a
        // lock surfaced as a failure.
        for (const auto& l : log.lines())
          if (l.level != LogLevel::Info) _exit(12);
        _exit(0);
      }
      kids.push_back(pid);
    }
    close(go[0]);
    // Closing the parent's write end releases the children. It has to come before the waitpid
    // loop, or both sides would wait for each other.
    close(go[1]);
    for (pid_t pid : kids) {
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round << ": check " << WEXITSTATUS(status) << " failed";
    }
    auto s = open_store();
    // Each child wrote a key of its own, so a smaller count means that one process replaced or
    // lost another's work.
    EXPECT_EQ(s->entries().size(), static_cast<size_t>(kProcesses)) << "round " << round;
    EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
  }
}

TEST_F(PrefStoreTest, NanIsKeptForTheRunButNotWritten) {
  ScopedLogCapture log;
  {
    auto s = open_store();
    s->set_float("music_value", 0.5f);
    s->set_float("music_value", std::nanf(""));
    // The running game gets back what it set, although the file keeps the earlier 0.5.
    EXPECT_TRUE(std::isnan(s->get_float("music_value")));
    EXPECT_TRUE(any_line_has(log, "NaN", LogLevel::Error));
    s->set_int("other", 1);  // later writes are not held up by it
    // The NaN must not be queued as unsaved, since retrying it could never succeed and would leave
    // the count above zero.
    EXPECT_EQ(s->unsaved_count(), 0u);
  }
  auto s = open_store();
  EXPECT_EQ(s->get_float("music_value"), 0.5f);
  EXPECT_EQ(s->get_int("other"), 1);
}

// ---------------------------------------------------------------------------
// Reading without changing anything (prefs dump)

TEST_F(PrefStoreTest, ReadingMakesNoFilesAndReportsAMissingStore) {
  auto missing = SqlitePreferenceStore::read(dir.string(), true);
  EXPECT_EQ(missing.values, nullptr);
  EXPECT_NE(missing.error.find("no saved preferences"), std::string::npos) << missing.error;
  // Looking for a store must not create one, which a plain SQLite open would do by default.
  EXPECT_TRUE(fs::is_empty(dir));

  { open_store()->set_int("levels_unlocked", 4); }
  // Taken after the store has closed, so it is the state that a read has to leave unchanged.
  const std::vector<std::string> before = files_starting("");
  // Values must come back in both modes, but the directory is compared only when the caller says
  // that there is no writer.
  for (bool no_writer : {true, false}) {
    auto r = SqlitePreferenceStore::read(dir.string(), no_writer);
    ASSERT_NE(r.values, nullptr) << r.error;
    EXPECT_EQ(r.values->get_int("levels_unlocked"), 4);
    if (no_writer) EXPECT_EQ(files_starting(""), before) << "no -wal or -shm left behind";
  }
}

TEST_F(PrefStoreTest, ReadingFindsWhatAKilledGameLeftInItsJournal) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto r = SqlitePreferenceStore::open(dir.string());
    if (!r.store) _exit(10);
    r.store->batch().set_int("total_coins", 250).set_int("levels_unlocked", 3).commit();
    // SIGKILL skips the destructor. A normal close would let SQLite fold the journal into the main
    // file and remove it, leaving nothing to test.
    kill(getpid(), SIGKILL);  // no close: the values stay in the -wal file
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Makes sure the set-up worked: without a journal file the reads below would prove nothing about
  // it.
  ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3-wal"));
  // Even in the mode that leaves no extra files behind, the reader must take the journal into
  // account. Reading the main file alone would miss these values.
  auto r = SqlitePreferenceStore::read(dir.string(), true);
  ASSERT_NE(r.values, nullptr) << r.error;
  EXPECT_EQ(r.values->get_int("total_coins"), 250);
  EXPECT_EQ(r.values->get_int("levels_unlocked"), 3);
}

TEST_F(PrefStoreTest, ReadingADamagedStoreReportsItAndMovesNothing) {
  const std::string garbage(5000, '\x5a');
  write_file(file, garbage);
  auto r = SqlitePreferenceStore::read(dir.string(), true);
  EXPECT_EQ(r.values, nullptr);
  EXPECT_NE(r.error.find("damaged"), std::string::npos) << r.error;
  // Opening this file for play would move it aside. Reading only reports it, so the directory
  // still holds the one file with its bytes unchanged.
  EXPECT_EQ(files_starting(""), std::vector<std::string>{"prefs.sqlite3"});
  EXPECT_EQ(read_file(file), garbage);

  // The garbage is removed first so that the next open makes a fresh, valid table and does not add
  // a file set aside to the directory.
  fs::remove(file);
  { open_store(); }
  // A row the game would read as absent is reported beside the others.
  exec_sql(file, "INSERT INTO prefs VALUES('total_coins','int','lots'), ('levels_unlocked','int',4)");
  r = SqlitePreferenceStore::read(dir.string(), true);
  ASSERT_NE(r.values, nullptr) << r.error;
  EXPECT_EQ(r.values->get_int("levels_unlocked"), 4);
  EXPECT_FALSE(r.values->has_key("total_coins"));
  // The odd row comes back to the caller as text, so a dump can show it beside the values that
  // could be read.
  ASSERT_EQ(r.odd_rows.size(), 1u);
  EXPECT_NE(r.odd_rows[0].find("\"total_coins\" (type int) holds 'lots'"), std::string::npos) << r.odd_rows[0];
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt").empty());
  EXPECT_TRUE(files_starting("prefs.sqlite3.before-repair").empty());
}

// ---------------------------------------------------------------------------
// prefs dump

TEST(PrefsDump, SortedByKeyWithTypeAndQuotedStrings) {
  // The dump needs only the store interface, so the memory store is enough and nothing touches the
  // disk.
  MemoryPreferenceStore s;
  s.set_int("levels_unlocked", 3);
  s.set_float("music_value", 0.5f);
  s.set_string("Music", "no");
  s.set_int("total_coins", -20);
  s.set_float("PlayerArmour", 330.0f);
  // 1.1f is not exact in binary. It must print as 1.1, the short form that reads back as the same
  // float, and not as a longer run of digits.
  s.set_float("tenth", 1.1f);
  s.set_string("which_country", "");
  // Brings together the characters that need escaping: quotes, a backslash, a newline and a
  // control byte. Escaping them keeps each entry on one line.
  s.set_string("note", "two words \"quoted\" back\\slash\nnew line\x01");
  s.set_string("stars_value1", "ünï");
  s.set_int("key with space", 1);
  s.set_int("", 2);
  std::ostringstream out;
  dump_preferences(s, out);
  // Keys are ordered by their raw bytes and quoted only for printing. Ordered by printed form,
  // "key with space" would begin with a quote mark and come before Music. Plain keys stay bare,
  // while an empty key or one with spaces is quoted so that the fields can be told apart, and
  // UTF-8 text passes through as it is.
  EXPECT_EQ(out.str(),
            "\"\" int 2\n"
            "Music string \"no\"\n"
            "PlayerArmour float 330\n"
            "\"key with space\" int 1\n"
            "levels_unlocked int 3\n"
            "music_value float 0.5\n"
            "note string \"two words \\\"quoted\\\" back\\\\slash\\nnew line\\x01\"\n"
            "stars_value1 string \"ünï\"\n"
            "tenth float 1.1\n"
            "total_coins int -20\n"
            "which_country string \"\"\n");
}

}  // namespace
