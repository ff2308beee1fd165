/*
 * Checks the analytics back ends through what they leave behind: lines in analytics.jsonl, log
 * messages and the state of service tasks. The fixture hands its tests an absent folder and an
 * emptied main-thread queue. Start-up has an order, game services first and consent check second,
 * and both answer through tasks that finish later. The last test drives that order from a
 * coroutine inside a World, once per back end, by swapping the global services().analytics
 * pointer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"

using namespace platform;

namespace {
// Gives the number of matching messages, so callers can use it as a yes or no or compare it with
// an exact count.
int logged(const platform::CaptureSink& log, std::string_view part) { return log.count_containing(part); }
}  // namespace
namespace fs = std::filesystem;

namespace {

struct AnalyticsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The queue is one instance for the whole process, so callbacks left by another test would
    // otherwise run in this test's drain.
    MainThreadQueue::instance().clear();
    dir = fs::temp_directory_path() / ("drovenmark_analytics_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removed but not created: the code under test has to make the folder itself unless a test
    // does so first.
    fs::remove_all(dir);
  }
  void TearDown() override {
    MainThreadQueue::instance().clear();
    fs::remove_all(dir);
  }
  // Splits on '\n' alone, so an unescaped newline in an event would show up as an extra entry. A
  // missing file gives an empty list.
  std::vector<std::string> lines() const {
    std::ifstream in(dir / "analytics.jsonl", std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static std::chrono::system_clock::time_point fixed_time() {
    // 2024-05-04 10:20:30.456 UTC
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714818030456LL));
  }
};

}  // namespace

TEST_F(AnalyticsTest, OneJsonLinePerEventWithTimeNameAndValues) {
  // The injected clock makes the timestamp constant, which lets whole lines be compared, key order
  // included.
  FileAnalytics a(dir.string(), fixed_time);
  a.custom_event("ABC_Level_Start", {{"level_number", 3}});
  a.custom_event("ABC_For_Reward", {{"_Ad_count", 1}, {"extra", -2}});
  a.custom_event("ABC_Empty", {});
  auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], R"({"time":"2024-05-04T10:20:30.456Z","name":"ABC_Level_Start","values":{"level_number":3}})");
  EXPECT_EQ(l[1], R"({"time":"2024-05-04T10:20:30.456Z","name":"ABC_For_Reward","values":{"_Ad_count":1,"extra":-2}})");
  EXPECT_EQ(l[2], R"({"time":"2024-05-04T10:20:30.456Z","name":"ABC_Empty","values":{}})");
}

TEST_F(AnalyticsTest, AwkwardNamesStayOnOneLineAndReadBack) {
  struct Case {
    const char* label;
    std::string name;
    std::string read_back;  // what a reader gets from the line
  };
  const Case cases[] = {
      {"quotes", R"(say "hi")", R"(say "hi")"},
      {"newline and tab", "a\nb\r\tc", "a\nb\r\tc"},
      {"backslash", R"(C:\path\)", R"(C:\path\)"},
      {"unicode", "Niveau_\xC3\xA9t\xC3\xA9_\xF0\x9F\x8E\xAE", "Niveau_\xC3\xA9t\xC3\xA9_\xF0\x9F\x8E\xAE"},
      {"control byte", std::string("x\x01y"), std::string("x\x01y")},
      {"broken utf-8", "bad\xFF\xFEname", "bad\xEF\xBF\xBD\xEF\xBF\xBDname"},  // U+FFFD each
  };
  FileAnalytics a(dir.string(), fixed_time);
  // The same text serves as event name and as value key, so the escaping of both is tested by one
  // event.
  for (const Case& c : cases) a.custom_event(c.name, {{c.name, 1}});
  auto l = lines();
  // A raw newline in a name would give more lines than cases and shift every later index.
  ASSERT_EQ(l.size(), std::size(cases));
  for (size_t i = 0; i < l.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    // With exceptions turned off, a bad line comes back as a discarded value, and the test can
    // print it.
    auto j = nlohmann::json::parse(l[i], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << l[i];
    EXPECT_EQ(j["name"], cases[i].read_back);
    EXPECT_EQ(j["values"][cases[i].read_back], 1);
  }
}

TEST_F(AnalyticsTest, AppendsToWhatIsThereAndCreatesTheFolder) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the old line is on disk before
  // any event is appended.
  std::ofstream(dir / "analytics.jsonl") << "{\"old\":1}\n";
  FileAnalytics a(dir.string());
  a.custom_event("e", {});
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "{\"old\":1}");

  // Both dir and its child are now absent, so the second object must create two levels.
  fs::remove_all(dir);
  FileAnalytics b((dir / "deeper").string());
  b.custom_event("e", {});
  EXPECT_TRUE(fs::exists(dir / "deeper" / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, UnwritableFileIsReportedOnceAndTheGameGoesOn) {
  fs::create_directories(dir);
  fs::create_directories(dir / "analytics.jsonl");  // a folder where the file should be
  FileAnalytics a(dir.string());
  ScopedLogCapture log;
  a.custom_event("one", {});
  a.custom_event("two", {});
  EXPECT_EQ(logged(log, "analytics: cannot write"), 1);
}

TEST_F(AnalyticsTest, GameServicesStartBeforeTheConsentCheck) {
  FileAnalytics a(dir.string());
  {
    ScopedLogCapture log;
    // The refusal is logged during the call, before any drain, while the task itself is checked
    // after the drain.
    ServiceTask early = a.check_required_consents();
    EXPECT_TRUE(logged(log, "analytics: cannot check consents: the game services have not been initialized"));
    MainThreadQueue::instance().drain();
    EXPECT_TRUE(early.done());
    EXPECT_FALSE(early.succeeded());
  }
  ServiceTask init = a.initialize_game_services();
  EXPECT_FALSE(init.done());  // answers in a later frame
  MainThreadQueue::instance().drain();
  EXPECT_TRUE(init.succeeded());
  ServiceTask check = a.check_required_consents();
  EXPECT_FALSE(check.done());
  MainThreadQueue::instance().drain();
  EXPECT_TRUE(check.succeeded());
}

TEST(RecordingAnalyticsTest, KeepsEventsAndHoldsTasksOnRequest) {
  RecordingAnalytics a;
  a.custom_event("X_Level_Start", {{"level_number", 1}});
  a.custom_event("X_Level_Start", {{"level_number", 2}});
  EXPECT_EQ(a.count("X_Level_Start"), 2);
  // Must stop the test on null, because the next line dereferences the result.
  ASSERT_NE(a.last("X_Level_Start"), nullptr);
  EXPECT_EQ(a.last("X_Level_Start")->value("level_number"), 2);
  EXPECT_EQ(a.last("nothing"), nullptr);

  a.hold_tasks(true);
  ServiceTask init = a.initialize_game_services();
  EXPECT_FALSE(init.done());
  // The start-up task is still held here, so the check must not succeed, whether it is pending or
  // already failed.
  EXPECT_FALSE(a.check_required_consents().succeeded());  // too early
  a.release_tasks();
  EXPECT_TRUE(init.succeeded());
  ServiceTask check = a.check_required_consents();
  // A non-empty text finishes the held task as failed and becomes its error.
  a.release_tasks("offline");
  EXPECT_TRUE(check.done());
  EXPECT_EQ(check.error(), "offline");
}

namespace {

// Starts the game services, then checks consents, as a routine would at boot.
class StartsServices : public Component {
  DM_COMPONENT(StartsServices)
 public:
  std::vector<std::string> steps;
  void start() override { start_routine(run()); }

 private:
  // The tasks live in the coroutine frame, so their results can still be read after each wait. A
  // failed start-up is noted but does not stop the consent check from being requested.
  Routine run() {
    ServiceTask init = services().analytics->initialize_game_services();
    co_await init.wait();
    steps.push_back(init.succeeded() ? "init ok" : "init failed");
    ServiceTask check = services().analytics->check_required_consents();
    co_await check.wait();
    steps.push_back(check.succeeded() ? "consents ok" : "consents failed");
  }
};

}  // namespace

TEST_F(AnalyticsTest, RoutineAwaitsTheStartUpStepsFrameByFrame) {
  FileAnalytics file(dir.string());
  RecordingAnalytics held;
  held.hold_tasks(true);
  Analytics* saved = services().analytics;
  // The casts give both list elements one type, without which the braced list could not be
  // deduced.
  for (Analytics* a : {static_cast<Analytics*>(&file), static_cast<Analytics*>(&held)}) {
    services().analytics = a;
    World world;
    auto* c = world.create_object("analytics")->add_component<StartsServices>();
    // Nothing here drains the queue by hand, so the steps alone must carry the file version
    // through both waits.
    for (int i = 0; i < 5; ++i) world.step(1.0f / 60);
    if (a == &held) {
      EXPECT_TRUE(c->steps.empty());  // still waiting for the services
      // One release cannot cover both steps: the consent check is not requested until the next
      // frame resumes the routine, so it needs a second release and another frame.
      held.release_tasks();
      world.step(1.0f / 60);
      EXPECT_EQ(c->steps, std::vector<std::string>{"init ok"});
      held.release_tasks();
      world.step(1.0f / 60);
    }
    EXPECT_EQ(c->steps, (std::vector<std::string>{"init ok", "consents ok"}));
  }
  // The global must not keep pointing at file or held, which are destroyed when this test returns.
  services().analytics = saved;
}
