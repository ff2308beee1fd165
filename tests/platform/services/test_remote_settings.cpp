/*
 * Runs JsonRemoteSettings against small JSON files and a scripted web double, checking what can be
 * read after a fetch and how subscribers hear about it. A test builds the object on a path or
 * address, calls fetch, and then drains MainThreadQueue, because the answer is delivered by the
 * drain and not inside the call. The queue and services().web are shared by the whole process, so
 * the fixture empties the queue and removes the web service before each test, and a test that
 * needs one installs its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/services/remote_settings.h"
#include "platform/services/scripted_web_requests.h"
#include "platform/services/services.h"

using namespace platform;

namespace {
int logged(const platform::CaptureSink& log, std::string_view part) { return log.count_containing(part); }
}  // namespace
namespace fs = std::filesystem;

namespace {

struct RemoteSettingsTest : ::testing::Test {
  fs::path dir;
  // Holds the service found at SetUp so that TearDown can put it back. Tests store the address of
  // a local double in services().web, and that double is already destroyed when TearDown runs.
  WebRequests* saved_web = nullptr;
  std::vector<FetchResponse> heard;

  void SetUp() override {
    MainThreadQueue::instance().clear();
    saved_web = services().web;
    services().web = nullptr;
    // The process id and the test name keep runs in parallel processes out of each other's files.
    dir = fs::temp_directory_path() / ("drovenmark_remote_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    services().web = saved_web;
    MainThreadQueue::instance().clear();
    fs::remove_all(dir);
  }
  std::string write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller can read it. An existing file of the same name is replaced.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  // Subscribes, fetches, checks nothing answered inside the call, then runs the frame.
  void fetch(JsonRemoteSettings& rs) {
    // This subscription stays after the helper returns. A second call on the same object would
    // record each answer twice, so tests that fetch again call rs.fetch directly.
    rs.fetch_completed.connect([this](const FetchResponse& r) { heard.push_back(r); });
    rs.fetch(RemoteAttributes{}, RemoteAttributes{});
    // heard must be empty on entry, so a test that has already fetched clears it first.
    ASSERT_TRUE(heard.empty());
    MainThreadQueue::instance().drain();
  }
};

}  // namespace

TEST_F(RemoteSettingsTest, FileContentsDecideWhatIsReadAndEveryFetchAnswers) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    FetchStatus status;
    int priority;
    const char* log;
  };
  // Kept in a named string because the case table stores only its c_str pointer.
  const std::string deep = R"({"Priority": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
  // Success depends on the document being an object, not on Priority being there: {"Other": 3}
  // succeeds with one setting, and Priority then reads as the fallback 0.
  const Case cases[] = {
      {"valid", R"({"Priority": 1})", FetchStatus::Success, 1, "remote settings: fetched 1 settings from"},
      {"missing", nullptr, FetchStatus::Failed, 0, "; using no settings"},
      {"malformed", R"({"Priority": )", FetchStatus::Failed, 0, "is not valid JSON"},
      {"not an object", "[1]", FetchStatus::Failed, 0, "does not hold a JSON object"},
      {"empty file", "", FetchStatus::Failed, 0, "is not valid JSON"},
      {"no such key", R"({"Other": 3})", FetchStatus::Success, 0, "fetched 1 settings"},
      {"a number past any double", R"({"Priority": 1e999})", FetchStatus::Failed, 0, "is not valid JSON"},
      // Reading and logging such a value would recurse once per level.
      {"nested past any settings file", deep.c_str(), FetchStatus::Failed, 0, "nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    // Nothing ever writes absent.json, so a case without text finds no file even though earlier
    // cases left settings.json behind.
    std::string path = (dir / "absent.json").string();
    if (c.text) path = write("settings.json", c.text);
    ScopedLogCapture log;
    JsonRemoteSettings rs(path);
    fetch(rs);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status, c.status);
    // The error text is empty exactly when the fetch succeeded.
    EXPECT_EQ(heard[0].error.empty(), c.status == FetchStatus::Success);
    EXPECT_EQ(rs.get_int("Priority", 0), c.priority);
    EXPECT_TRUE(logged(log, c.log));
  }
}

TEST_F(RemoteSettingsTest, ShippedFileHoldsPriorityOne) {
  // Reads the file in the source tree, so changing Priority there also means changing this
  // expectation.
  JsonRemoteSettings rs(std::string(DROVENMARK_SOURCE_DIR) + "/assets/remote_settings.json");
  fetch(rs);
  EXPECT_EQ(rs.get_int("Priority", 0), 1);
}

TEST_F(RemoteSettingsTest, OnlyWholeNumbersInRangeReadAsIntegers) {
  // 2.0 has no fractional part and reads as 2, while 1.5 does not qualify. 10000000000 is a whole
  // number but lies above 2147483647, the largest 32-bit int.
  JsonRemoteSettings rs(write("s.json", R"({"a": 7, "b": -1, "c": 2.0, "d": 1.5, "e": "1", "f": true,
                                           "g": 10000000000, "h": null})"));
  fetch(rs);
  struct Case {
    const char* key;
    int expected;
    bool warns;
  };
  // The fallback 9 is none of the stored values, so a 9 shows that the default was returned. A key
  // holding null warns because it is present with the wrong type; an absent key stays silent.
  const Case cases[] = {{"a", 7, false},  {"b", -1, false}, {"c", 2, false}, {"d", 9, true}, {"e", 9, true},
                        {"f", 9, true},   {"g", 9, true},   {"h", 9, true},  {"absent", 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScopedLogCapture log;
    EXPECT_EQ(rs.get_int(c.key, 9), c.expected);
    EXPECT_EQ(logged(log, "not a whole number") > 0, c.warns);
  }
}

TEST_F(RemoteSettingsTest, FailedFetchAfterAGoodOneReadsAsEmpty) {
  std::string path = write("s.json", R"({"Priority": 2})");
  JsonRemoteSettings rs(path);
  fetch(rs);
  EXPECT_EQ(rs.get_int("Priority"), 2);
  write("s.json", "garbage");
  // Called directly since heard already holds the first answer. The subscriber from the earlier
  // helper call is still connected, which is why heard ends with two entries.
  rs.fetch(RemoteAttributes{}, RemoteAttributes{});
  EXPECT_EQ(rs.get_int("Priority"), 2);  // unchanged until the answer comes
  MainThreadQueue::instance().drain();
  EXPECT_EQ(rs.get_int("Priority"), 0);
  EXPECT_FALSE(rs.has_key("Priority"));
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(RemoteSettingsTest, SubscribersLeavingDuringTheAnswerAreSkipped) {
  JsonRemoteSettings rs(write("s.json", "{}"));
  int first = 0, second = 0, third = 0;
  // Declared ahead of the first subscriber, which captures it by reference, and assigned below.
  // That is in time because the subscribers run only in the drain.
  Connection second_id;
  rs.fetch_completed.connect([&](const FetchResponse&) {
    ++first;
    second_id.disconnect();
    rs.fetch_completed.connect([&](const FetchResponse&) { ++third; });  // joins for the next answer
  });
  second_id = rs.fetch_completed.connect([&](const FetchResponse&) { ++second; });
  rs.fetch(RemoteAttributes{}, RemoteAttributes{});
  MainThreadQueue::instance().drain();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  rs.fetch(RemoteAttributes{}, RemoteAttributes{});
  MainThreadQueue::instance().drain();
  // The second answer also runs the first subscriber again, which connects one more counter. That
  // one waits for a later answer, so third is 1 and not 2.
  EXPECT_EQ(third, 1);
}

TEST_F(RemoteSettingsTest, AnswerAfterTheServiceIsGoneIsDropped) {
  auto rs = std::make_unique<JsonRemoteSettings>(write("s.json", "{}"));
  rs->fetch(RemoteAttributes{}, RemoteAttributes{});
  rs.reset();
  MainThreadQueue::instance().drain();  // must not touch the dead object
  SUCCEED();
}

TEST_F(RemoteSettingsTest, WebAnswerAfterTheServiceIsGoneIsDroppedAndOverlappingFetchesBothAnswer) {
  ScriptedWebRequests web;
  services().web = &web;
  web.answer_text("https://example.test/s.json", R"({"Priority": 2})");
  // Holding the answers leaves the requests of both objects open at once, so gone can be destroyed
  // while its own is still unanswered.
  web.hold(true);
  auto gone = std::make_unique<JsonRemoteSettings>("https://example.test/s.json");
  gone->fetch(RemoteAttributes{}, RemoteAttributes{});
  JsonRemoteSettings rs("https://example.test/s.json");
  rs.fetch_completed.connect([this](const FetchResponse& r) { heard.push_back(r); });
  rs.fetch(RemoteAttributes{}, RemoteAttributes{});
  rs.fetch(RemoteAttributes{}, RemoteAttributes{});
  gone.reset();
  web.release();
  MainThreadQueue::instance().drain();  // must not touch the dead object
  // Two fetches were started before either was answered, and each still gets its own answer.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(rs.get_int("Priority"), 2);
}

TEST_F(RemoteSettingsTest, EmptyAttributeRecordsAreAccepted) {
  // These types are unrelated to RemoteAttributes. That the call below compiles through the base
  // class reference is part of what is tested.
  struct userAttributes {};
  struct appAttributes {};
  JsonRemoteSettings rs(write("s.json", R"({"Priority": 3})"));
  RemoteSettings& service = rs;
  service.fetch_completed.connect([this](const FetchResponse& r) { heard.push_back(r); });
  service.fetch(userAttributes{}, appAttributes{});
  MainThreadQueue::instance().drain();
  EXPECT_EQ(service.get_int("Priority"), 3);
}

TEST_F(RemoteSettingsTest, AddressesWithASchemeGoThroughTheWebService) {
  // file:// without a web service is still read locally.
  {
    JsonRemoteSettings rs("file://" + write("s.json", R"({"Priority": 4})"));
    fetch(rs);
    EXPECT_EQ(rs.get_int("Priority"), 4);
  }
  // http without a web service cannot be fetched.
  {
    heard.clear();
    // SetUp left no web service, so no connection is tried and the address needs no listener. The
    // failure still has to arrive through the queue, as the helper checks.
    JsonRemoteSettings rs("http://127.0.0.1:1/settings.json");
    ScopedLogCapture log;
    fetch(rs);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status, FetchStatus::Failed);
    EXPECT_TRUE(logged(log, "no web requests service"));
  }
  ScriptedWebRequests web;
  services().web = &web;
  web.answer_text("https://example.test/settings.json", R"({"Priority": 5})");
  web.answer_network_error("https://down.test/settings.json", "could not connect");
  {
    heard.clear();
    JsonRemoteSettings rs("https://example.test/settings.json");
    fetch(rs);
    EXPECT_EQ(rs.get_int("Priority"), 5);
    // One fetch makes one request, with no retry.
    EXPECT_EQ(web.request_count("https://example.test/settings.json"), 1);
  }
  {
    heard.clear();
    JsonRemoteSettings rs("https://down.test/settings.json");
    ScopedLogCapture log;
    fetch(rs);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].status, FetchStatus::Failed);
    EXPECT_TRUE(logged(log, "cannot fetch https://down.test/settings.json: could not connect; using no settings"));
  }
}
