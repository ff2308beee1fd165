// The kill script on a small scale: the bot-played game killed with SIGKILL
// a few dozen times on one save directory, the save checked after each kill.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

std::string run(const std::string& command, int& status) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  status = pclose(p);
  return out;
}

TEST(KillSoak, ThirtyKillsLeaveASaveThatOpensAndAddsUp) {
#ifdef DROVENMARK_SANITIZED
  GTEST_SKIP() << "a long run through the binary: the optimized tree runs it (too slow under the sanitizers)";
#endif
  int status = 0;
  const std::string out = run(std::string("python3 ") + DROVENMARK_SOURCE_DIR + "/scripts/kill-soak --build " +
                                  DROVENMARK_BINARY_DIR + " --kills 30 --max-wait 2.5 --seed 7 2>&1",
                              status);
  EXPECT_EQ(status, 0) << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(kills (\d+), runs that ended by themselves (\d+), opens (\d+), violations (\d+))")))
      << out;
  EXPECT_GE(std::stoi(m[1]), 25) << out;
  EXPECT_EQ(std::stoi(m[3]), 30) << out;
  EXPECT_EQ(std::stoi(m[4]), 0) << out;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(reported: wins (\d+))"))) << out;
  EXPECT_GT(std::stoi(m[1]), 0) << "some runs must get as far as a win\n" << out;
}

// The checks themselves: made-up saves, each broken one way (a level
// without its coins, an item without its price, progress gone back...).
TEST(KillSoak, TheChecksFlagEveryBrokenSave) {
  int status = 0;
  const std::string out = run(std::string("python3 ") + DROVENMARK_SOURCE_DIR + "/scripts/kill-soak --self-test 2>&1", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("kill-soak self-test: 0 failed"), std::string::npos) << out;
}

}  // namespace
