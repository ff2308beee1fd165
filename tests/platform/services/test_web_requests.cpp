/*
 * Exercises web requests in layers: the address check, the WebRequest record, the libcurl backend
 * against a local HTTP server, the scripted double, and routines that await a download. A request
 * is filled in when MainThreadQueue is drained, so tests start requests, drain the queue directly,
 * through pump_until or through world.step, and then look at the result. The larger tables pair
 * each request with an Expect, which check compares field by field. The queue is shared by the
 * whole process, so the fixtures clear it before and after each test.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/curl_web_requests.h"
#include "platform/services/scripted_web_requests.h"
#include "platform/services/web_requests.h"
#include "platform/services/http_fixture_server.h"

namespace {

using namespace std::chrono_literals;
using platform::CurlWebRequests;
using platform::MainThreadQueue;
using platform::ScriptedWebRequests;
using platform::WebRequest;
using platform::WebRequestKind;
using platform::WebRequestLimits;
using RequestPtr = std::shared_ptr<WebRequest>;

// Write callback for the stb encoders. They may deliver an image in several pieces, so each call
// adds to the string behind ctx.
void append(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string png_bytes(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  // The bytes step by 7 and wrap at 256, so index 37 gives 259, stored as 3. The image is
  // therefore not one flat colour.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

std::string jpeg_bytes(int w, int h) {
  // Three channels of even grey, without alpha. JPEG is lossy, so tests compare the size of the
  // decoded texture and not its pixels.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3, 128);
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), 90);
  return out;
}

// Runs the frame-start delivery until pred holds; false when the deadline
// passes first (a hang is a failure, not a stuck test).
bool pump_until(const std::function<bool()>& pred, std::chrono::seconds limit = 20s) {
  // A steady clock keeps the limit right even if the system time is changed during the run.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline and before any drain, so one that already holds
  // returns true without touching the queue.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MainThreadQueue::instance().drain();
    // Gives the worker thread and the server a chance to run between drains.
    std::this_thread::yield();
  }
  return true;
}

// Returns true once every request is done, whether it succeeded or failed. An empty list counts as
// done at once.
bool pump_until_done(const std::vector<RequestPtr>& reqs) {
  return pump_until([&] {
    for (const auto& r : reqs)
      if (!r->done) return false;
    return true;
  });
}

// The name carries the process id but not the test name. Tests that run one after another in a
// process reuse the same files, which the fixture writes in SetUp and removes in TearDown.
std::filesystem::path temp_path(const std::string& leaf) {
  return std::filesystem::temp_directory_path() / ("drovenmark_web_" + std::to_string(::getpid()) + "_" + leaf);
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// What a finished request must look like.
struct Expect {
  // The defaults describe a plain HTTP success: no error flag, status 200 and no texture. A case
  // sets only what differs from that.
  bool network = false;
  bool protocol = false;
  bool data = false;
  long status = 200;
  // Left unset, the body is not compared. That differs from an empty string, which would demand an
  // empty body.
  std::optional<std::string> text;  // exact body, when it matters
  int width = 0, height = 0;        // texture size; 0: no texture
  std::string error_part;           // must appear in the error text
};

void check(const WebRequest& r, const Expect& e, const std::string& what) {
  SCOPED_TRACE(what + " (" + r.url + ")");
  // A failed ASSERT returns from this function only, so a caller that loops over a table still
  // checks the remaining cases.
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.network_error, e.network) << r.error;
  EXPECT_EQ(r.protocol_error, e.protocol) << r.error;
  EXPECT_EQ(r.data_error, e.data) << r.error;
  // failed() must agree with the three flags, and the error text must be present exactly when it
  // is true.
  EXPECT_EQ(r.failed(), e.network || e.protocol || e.data);
  EXPECT_EQ(r.status, e.status);
  if (r.failed()) {
    EXPECT_FALSE(r.error.empty());
  } else {
    EXPECT_TRUE(r.error.empty()) << r.error;
  }
  if (e.text) {
    EXPECT_EQ(r.text, *e.text);
  }
  // A width of 0 means that no texture may exist, which also covers failed image requests.
  // Otherwise the pixels must be RGBA: 3 by 2 needs 24 bytes, and the JPEG made from three
  // channels also comes back with four.
  if (e.width) {
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture->width, e.width);
    EXPECT_EQ(r.texture->height, e.height);
    EXPECT_EQ(r.texture->rgba.size(), static_cast<size_t>(e.width) * e.height * 4);
  } else {
    EXPECT_EQ(r.texture, nullptr);
  }
  if (!e.error_part.empty()) {
    EXPECT_NE(r.error.find(e.error_part), std::string::npos) << r.error;
  }
}

// Builds the expectation for a network error. The status stays 0 when no HTTP response arrived,
// but is 302 or 200 when the headers came in before the transfer was given up. An empty part skips
// the comparison of the message.
Expect network(std::string part, long status = 0) {
  Expect e;
  e.network = true;
  e.status = status;
  e.error_part = std::move(part);
  return e;
}

class WebRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::instance().clear(); }
  void TearDown() override { MainThreadQueue::instance().clear(); }
};

// --- addresses --------------------------------------------------------------

TEST(WebAddress, OnlyHttpHttpsWithAHostAndFileAreRequested) {
  struct Case {
    const char* url;
    const char* problem;  // part of the error; nullptr: accepted
  } cases[] = {
      {"http://127.0.0.1:8080/a/b.html", nullptr},
      {"HTTPS://Example.com", nullptr},
      {"https://user@example.com:443/x?y#z", nullptr},
      {"http://[::1]:8080/", nullptr},
      {"file:///tmp/x.txt", nullptr},
      {"", "empty"},
      {"http:///x", "no host"},
      {"https://", "no host"},
      {"http://:80/x", "no host"},
      {"http://user@/x", "no host"},
      {"http://?q", "no host"},
      // A promotion address built from an empty site prefix.
      {"com.example.game/compaign.html", "no scheme"},
      {"://x", "no scheme"},
      {"ftp://example.com/x", "unsupported scheme \"ftp\""},
      {"gopher://example.com", "unsupported scheme"},
  };
  for (const auto& c : cases) {
    const std::string problem = platform::web_address_error(c.url);
    if (!c.problem) {
      EXPECT_EQ(problem, "") << c.url;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.url << " -> " << problem;
    }
  }
}

// --- the request record -----------------------------------------------------

TEST_F(WebRequestsTest, FinishesOnceRunsCallbacksOnceAndLogsFailures) {
  auto req = std::make_shared<WebRequest>("http://h/x", WebRequestKind::Text);
  int before = 0, after = 0;
  req->on_done([&](WebRequest& r) {
    ++before;
    EXPECT_TRUE(r.done);
  });

  // Capturing starts before finish, because that is the call that writes the failure line.
  platform::ScopedLogCapture log;
  platform::WebResult fail;
  fail.network_error = true;
  fail.error = "boom";
  req->finish(fail);
  platform::WebResult late;
  late.text = "late";
  req->finish(late);  // ignored: a request finishes once

  // A callback added late is run inside on_done itself and not lost, so a caller need not check
  // done first.
  req->on_done([&](WebRequest&) { ++after; });  // already done: runs at once
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  // The second result changed nothing: the error flag stays, the text is still empty, and a single
  // failure line was logged.
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(req->text, "");
  EXPECT_EQ(log.count("web: GET http://h/x failed: boom"), 1);
}

namespace {
// A component waiting for a download, the way a promotion client does.
class ResultListener : public platform::Component {
  DM_COMPONENT(ResultListener)
 public:
  int answers = 0;
  void got(WebRequest&) { ++answers; }
};
}  // namespace

TEST_F(WebRequestsTest, AComponentDestroyedWhileItsRequestRunsIsNeverCalled) {
  platform::World world;
  auto* gone = world.create_object("gone")->add_component<ResultListener>();
  auto* stays = world.create_object("stays")->add_component<ResultListener>();
  auto req = std::make_shared<WebRequest>("http://h/x", WebRequestKind::Text);
  // The component is handed over together with the method, which ties the subscription to its
  // lifetime. A lambda holding the raw pointer would give the request nothing to recognise a
  // destroyed component by.
  req->on_done<&ResultListener::got>(gone);
  req->on_done<&ResultListener::got>(stays);
  world.destroy(&gone->game_object());
  // The step lets the world carry out the destruction before the answer arrives. From here on gone
  // may dangle, so the test looks only at stays.
  world.step(1.0f / 60);
  req->finish({});
  EXPECT_EQ(stays->answers, 1);
  EXPECT_TRUE(req->finished.empty()) << "a finished request lets its subscribers go";
}

// --- the libcurl backend ----------------------------------------------------

class CurlWebRequestsTest : public WebRequestsTest {
 protected:
  // The body limit for requests made with capped(). The cases use bodies of exactly 4096 bytes,
  // which pass, and of 4097, which do not.
  static constexpr size_t kCap = 4096;

  void SetUp() override {
    WebRequestsTest::SetUp();
    server_.on("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, drovenmark", "text/plain");
    });
    server_.on("/icons.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_, "image/png");
    });
    server_.on("/inst1/3.jpg", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(jpeg_, "image/jpeg");
    });
    // Sent with status 200 and an image content type, so the request can fail only when the bytes
    // are decoded.
    server_.on("/corrupt.jpg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xff\xd8\xff garbage after a jpeg marker", "image/jpeg");
    });
    server_.on("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    // /hop/n redirects n times before it answers: /hop/2 leads to /hop/1, then to /hop/0, which
    // sends the text.
    server_.on(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      if (n == 0)
        res.set_content("arrived", "text/plain");
      else
        res.set_redirect("/hop/" + std::to_string(n - 1));
    });
    // The target is a file that exists, so the failure expected for this address comes from
    // refusing the redirect and not from a missing file.
    server_.on("/to-file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file://" + text_file_.string());
    });
    // The whole body is set at once, so the response announces its length and can be judged before
    // the body arrives.
    server_.on(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    // No Content-Length: only the running count can stop it.
    server_.on(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const size_t total = std::stoul(req.matches[1]);
      // The provider is called again after this handler has returned, so the running count lives
      // on the heap and is shared by its copies.
      auto sent = std::make_shared<size_t>(0);
      res.set_chunked_content_provider("text/plain", [total, sent](size_t, httplib::DataSink& sink) {
        // Sends pieces of up to 512 bytes. For 4097 that is eight full pieces, 4096 bytes in all,
        // and then one of a single byte that crosses the limit.
        const size_t n = std::min<size_t>(512, total - *sent);
        if (n > 0) {
          const std::string piece(n, 'y');
          sink.write(piece.data(), piece.size());
          *sent += n;
        }
        if (*sent >= total) sink.done();
        return true;
      });
    });
    write_file(text_file_, "from a file");
    write_file(png_file_, png_);
    // One byte over the limit, for the case of a local file that is too large.
    write_file(big_file_, std::string(kCap + 1, 'z'));
  }

  void TearDown() override {
    std::filesystem::remove(text_file_);
    std::filesystem::remove(png_file_);
    std::filesystem::remove(big_file_);
    WebRequestsTest::TearDown();
  }

  static WebRequestLimits capped() {
    WebRequestLimits l;
    l.max_body_bytes = kCap;
    return l;
  }

  // The images are built when the fixture is constructed, before SetUp hands them to the server
  // and writes them to disk.
  std::string png_ = png_bytes(3, 2);
  std::string jpeg_ = jpeg_bytes(16, 8);
  std::filesystem::path text_file_ = temp_path("page.txt");
  std::filesystem::path png_file_ = temp_path("icons.png");
  std::filesystem::path big_file_ = temp_path("big.txt");
  // Declared last and so destroyed first, while the strings and paths that its handlers read still
  // exist.
  test::HttpFixtureServer server_;
};

TEST_F(CurlWebRequestsTest, EachKindOfAnswerGivesTheRightFlags) {
  Expect text_ok;
  text_ok.text = "hello, drovenmark";
  Expect png_ok;
  png_ok.width = 3, png_ok.height = 2;
  Expect jpeg_ok;
  jpeg_ok.width = 16, jpeg_ok.height = 8;
  Expect not_found;
  // A 404 is a protocol error and not a network error, because the server did answer. A text
  // request also keeps the body of that answer.
  not_found.protocol = true, not_found.status = 404, not_found.error_part = "404";
  Expect not_found_text = not_found;
  not_found_text.text = "no such page";
  Expect corrupt;
  // A data error keeps status 200: the transfer went well and only the content was unusable.
  corrupt.data = true, corrupt.error_part = "decoded";
  Expect arrived;
  arrived.text = "arrived";
  Expect file_text;
  // No HTTP takes part in reading a file, so its status is 0 even on success.
  file_text.status = 0, file_text.text = "from a file";
  Expect file_png = png_ok;
  file_png.status = 0;
  Expect full;
  full.text = std::string(kCap, 'x');
  Expect full_chunked;
  full_chunked.text = std::string(kCap, 'y');
  const std::string too_large = "body larger than 4096 bytes";

  struct Case {
    const char* what;
    std::string url;
    WebRequestKind kind;
    Expect expect;
  } cases[] = {
      {"text", server_.url("/text"), WebRequestKind::Text, text_ok},
      {"png", server_.url("/icons.png"), WebRequestKind::Image, png_ok},
      {"jpeg", server_.url("/inst1/3.jpg"), WebRequestKind::Image, jpeg_ok},
      {"404 text keeps the body", server_.url("/gone"), WebRequestKind::Text, not_found_text},
      {"404 image", server_.url("/gone"), WebRequestKind::Image, not_found},
      {"unknown path", server_.url("/nothing/here"), WebRequestKind::Text, [] {
         Expect e;
         e.protocol = true, e.status = 404;
         return e;
       }()},
      {"corrupt image", server_.url("/corrupt.jpg"), WebRequestKind::Image, corrupt},
      {"text fetched as image", server_.url("/text"), WebRequestKind::Image, corrupt},
      {"five redirects", server_.url("/hop/5"), WebRequestKind::Text, arrived},
      {"six redirects", server_.url("/hop/6"), WebRequestKind::Text, network("redirect", 302)},
      {"redirect to a local file", server_.url("/to-file"), WebRequestKind::Text, network("\"file\" not supported", 302)},
      {"file text", "file://" + text_file_.string(), WebRequestKind::Text, file_text},
      {"file image", "file://" + png_file_.string(), WebRequestKind::Image, file_png},
      {"missing file", "file://" + temp_path("missing.txt").string(), WebRequestKind::Text, network("")},
      {"file on localhost", "file://localhost" + text_file_.string(), WebRequestKind::Text, file_text},
      {"file on another host", "file://elsewhere" + text_file_.string(), WebRequestKind::Text,
       network("not a file on this machine")},
      {"file with escapes", "file://" + text_file_.parent_path().string() + "/%" +
           [&] {
             // Writes the first letter of the file name as a percent escape and leaves the rest
             // alone. The name starts with d, which is 0x64, so the address contains %64rovenmark
             // and must still reach the same file.
             char b[3];
             std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(text_file_.filename().string()[0]));
             return std::string(b);
           }() + text_file_.filename().string().substr(1),
       WebRequestKind::Text, file_text},
      {"file past the cap", "file://" + big_file_.string(), WebRequestKind::Text, network("larger than 4096")},
      {"body at the cap", server_.url("/sized/4096"), WebRequestKind::Text, full},
      {"body past the cap", server_.url("/sized/4097"), WebRequestKind::Text, network(too_large, 200)},
      {"chunked body at the cap", server_.url("/chunked/4096"), WebRequestKind::Text, full_chunked},
      {"chunked body past the cap", server_.url("/chunked/4097"), WebRequestKind::Text, network(too_large, 200)},
      {"refused connection", "http://127.0.0.1:" + std::to_string(test::unused_local_port()) + "/x",
       WebRequestKind::Text, network("connect")},
      {"unsupported scheme", "ftp://127.0.0.1/x", WebRequestKind::Text, network("unsupported scheme")},
      {"no host", "http:///x", WebRequestKind::Image, network("no host")},
      {"no scheme", "com.example.game/ads.jpg", WebRequestKind::Image, network("no scheme")},
  };

  // All at once: more than max_parallel, so some wait their turn.
  CurlWebRequests web(capped());
  // Filled in the order of the cases. Answers may come in any order, but the loop below pairs each
  // request with its expectation by index.
  std::vector<RequestPtr> reqs;
  for (const auto& c : cases)
    reqs.push_back(c.kind == WebRequestKind::Text ? web.get_text(c.url) : web.get_image(c.url));
  // Stops here on a timeout, since the fields of an unfinished request mean nothing yet.
  ASSERT_TRUE(pump_until_done(reqs));
  for (size_t i = 0; i < reqs.size(); ++i) check(*reqs[i], cases[i].expect, cases[i].what);
}

// A local file's answer comes with the next frame's queue, never later, so
// runs that read their content from files do not depend on the machine's load.
TEST_F(CurlWebRequestsTest, AFileAnswersAtTheNextFrame) {
  CurlWebRequests web;
  auto req = web.get_text("file://" + text_file_.string());
  EXPECT_FALSE(req->done);
  // One drain and no waiting loop: if the file were answered later than the next frame, done would
  // still be false here.
  MainThreadQueue::instance().drain();
  EXPECT_TRUE(req->done);
  EXPECT_EQ(req->text, "from a file");
}

TEST_F(CurlWebRequestsTest, ResultsArriveOnlyThroughTheFrameStartQueue) {
  CurlWebRequests web;
  auto req = web.get_text(server_.url("/text"));
  // A default thread id stands for no thread, so the comparison at the end also fails if the
  // callback never ran.
  std::thread::id callback_thread;
  req->on_done([&](WebRequest&) { callback_thread = std::this_thread::get_id(); });

  // The worker has posted the answer, but the game sees nothing until the
  // queue is drained.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // Proves that an answer is waiting in the queue. Without this, the checks that the request is
  // still open could pass merely because the download was slow.
  ASSERT_GT(MainThreadQueue::instance().pending(), 0u);
  EXPECT_FALSE(req->done);
  EXPECT_TRUE(req->text.empty());

  MainThreadQueue::instance().drain();
  EXPECT_TRUE(req->done);
  EXPECT_EQ(req->text, "hello, drovenmark");
  EXPECT_EQ(callback_thread, std::this_thread::get_id());
}

TEST_F(CurlWebRequestsTest, AnAnswerPastTheTimeOutIsANetworkError) {
  server_.hold("/slow");
  WebRequestLimits limits;
  // Far below the 20 seconds that pump_until allows, so the request runs into its own limit well
  // before the test gives up.
  limits.total_timeout_ms = 300;
  CurlWebRequests web(limits);
  auto req = web.get_text(server_.url("/slow"));
  auto fast = web.get_text(server_.url("/text"));  // not stuck behind the slow one
  ASSERT_TRUE(pump_until_done({req, fast}));
  check(*req, network("Timeout"), "slow");
  EXPECT_EQ(fast->text, "hello, drovenmark");
}

TEST_F(CurlWebRequestsTest, DestructionCancelsRunningAndQueuedRequests) {
  server_.hold("/slow");
  // Declared outside the block so that the requests can be inspected after the service that made
  // them is gone.
  std::vector<RequestPtr> reqs;
  {
    WebRequestLimits limits;
    // With a single slot the image request cannot start while /slow is held, so destruction meets
    // one running and one queued request.
    limits.max_parallel = 1;
    CurlWebRequests web(limits);
    reqs.push_back(web.get_text(server_.url("/slow")));
    reqs.push_back(web.get_image(server_.url("/icons.png")));  // waits behind it
    // Let the first one reach the server so it is cancelled in flight.
    ASSERT_TRUE(pump_until([&] { return server_.held_count() == 1; }));
  }
  // Every request finishes, none hangs.
  MainThreadQueue::instance().drain();
  for (const auto& r : reqs) check(*r, network("request cancelled"), "cancelled");
}

// --- the scripted double ----------------------------------------------------

TEST_F(WebRequestsTest, ScriptedAnswersPerAddress) {
  ScriptedWebRequests web;
  web.answer_text("http://site/list.html", "a,b,c");
  web.answer_text("http://site/gone.html", "missing", 404);
  // This answer is a finished texture, so nothing has to be decoded. The two addresses under inst1
  // get raw bytes instead, which go through decoding and can fail there.
  web.answer_image("http://site/ads.jpg", platform::Texture::solid("atlas", 512, 512, platform::Color::white()));
  platform::ScriptedAnswer bytes;
  bytes.body = png_bytes(2, 2);
  web.answer("http://site/inst1/1.jpg", bytes);
  platform::ScriptedAnswer junk;
  junk.body = "junk";
  web.answer("http://site/inst1/2.jpg", junk);
  web.answer_network_error("http://site/down.html", "unreachable");

  Expect text_ok;
  text_ok.text = "a,b,c";
  Expect not_found;
  not_found.protocol = true, not_found.status = 404, not_found.text = "missing";
  Expect atlas;
  atlas.width = 512, atlas.height = 512;
  Expect decoded;
  decoded.width = 2, decoded.height = 2;
  Expect corrupt;
  // No message part is set, so check asks only that some error text is present.
  corrupt.data = true;

  struct Case {
    std::string url;
    WebRequestKind kind;
    Expect expect;
  } cases[] = {
      {"http://site/list.html", WebRequestKind::Text, text_ok},
      {"http://site/gone.html", WebRequestKind::Text, not_found},
      {"http://site/ads.jpg", WebRequestKind::Image, atlas},
      {"http://site/inst1/1.jpg", WebRequestKind::Image, decoded},
      {"http://site/inst1/2.jpg", WebRequestKind::Image, corrupt},
      {"http://site/down.html", WebRequestKind::Text, network("unreachable")},
      {"http://site/unscripted", WebRequestKind::Text, network("no answer")},
      {"http:///list.html", WebRequestKind::Text, network("no host")},
  };
  std::vector<RequestPtr> reqs;
  for (const auto& c : cases)
    reqs.push_back(c.kind == WebRequestKind::Text ? web.get_text(c.url) : web.get_image(c.url));
  for (const auto& r : reqs) EXPECT_FALSE(r->done) << "answers wait for the next frame";
  MainThreadQueue::instance().drain();
  for (size_t i = 0; i < reqs.size(); ++i) check(*reqs[i], cases[i].expect, cases[i].url);
  // Addresses are recorded in call order even when they cannot be served: the unscripted one and
  // the one without a host count as well. Index 2 is the third case.
  EXPECT_EQ(web.requested().size(), reqs.size());
  EXPECT_EQ(web.requested()[2], "http://site/ads.jpg");
}

TEST_F(WebRequestsTest, ScriptedHoldKeepsRequestsOpenUntilReleased) {
  ScriptedWebRequests web;
  web.answer_text("http://site/list.html", "first");
  web.hold(true);
  auto a = web.get_text("http://site/list.html");
  auto b = web.get_text("http://site/list.html");
  // While answers are held, a drain leaves both requests open. They still count as made, so the
  // request count is already 2.
  MainThreadQueue::instance().drain();
  EXPECT_FALSE(a->done);
  EXPECT_FALSE(b->done);
  EXPECT_EQ(web.held_count(), 2u);
  EXPECT_EQ(web.request_count("http://site/list.html"), 2);

  web.answer_text("http://site/list.html", "second");  // looked up at release
  web.release();
  EXPECT_EQ(web.held_count(), 0u);
  MainThreadQueue::instance().drain();
  EXPECT_EQ(a->text, "second");
  EXPECT_EQ(b->text, "second");
}

// --- routines awaiting a request ---------------------------------------------

struct Downloader : platform::Component {
  DM_COMPONENT(Downloader)
  platform::WebRequests* web = nullptr;
  std::string text;
  std::shared_ptr<platform::Texture> image;
  // Set on resumption whatever the outcome, which tells a routine that never woke up from one
  // whose download failed and left text or image empty.
  bool resumed = false;
  uint64_t resumed_frame = 0;

  // The address is taken by value because a coroutine keeps its parameters in its own frame, where
  // a reference could outlive the caller's string. The shared pointer in the same frame keeps the
  // request alive while the routine is suspended.
  platform::Routine fetch_text(std::string url) {
    auto req = web->get_text(url);
    co_await req->wait();
    resumed = true;
    // Recorded right after the await, so a test can compare it with the frame in which the answer
    // was delivered.
    resumed_frame = world().time().frame_count;
    if (!req->failed()) text = req->text;
  }
  platform::Routine fetch_image(std::string url) {
    auto req = web->get_image(url);
    co_await req->wait();
    resumed = true;
    if (!req->failed()) image = req->texture;
  }
};

TEST_F(WebRequestsTest, ARoutineResumesInTheFrameItsRequestFinishes) {
  ScriptedWebRequests web;
  web.answer_text("http://site/compaign.html", "a,b");
  platform::World world;
  auto* d = world.create_object("ads")->add_component<Downloader>();
  d->web = &web;
  d->start_routine(d->fetch_text("http://site/compaign.html"));
  EXPECT_FALSE(d->resumed);
  // A single step must both deliver the queued answer and resume the routine. Had the resumption
  // slipped to the next frame, resumed would still be false below.
  world.step(1.0f / 60);
  EXPECT_TRUE(d->resumed);
  EXPECT_EQ(d->resumed_frame, world.time().frame_count);
  EXPECT_EQ(d->text, "a,b");
}

TEST_F(WebRequestsTest, ARoutineStoppedBeforeTheAnswerIsNotResumed) {
  ScriptedWebRequests web;
  web.answer_text("http://site/compaign.html", "a,b");
  web.hold(true);
  platform::World world;
  auto* obj = world.create_object("ads");
  auto* d = obj->add_component<Downloader>();
  d->web = &web;
  d->start_routine(d->fetch_text("http://site/compaign.html"));
  // Steps once with the answer held, so the routine is still waiting when its object is switched
  // off.
  world.step(1.0f / 60);
  // Deactivating the object stops its routines but leaves the component in place, so d can still
  // be read at the end.
  obj->set_active(false);
  web.release();
  world.step(1.0f / 60);
  // The second step would catch a resumption that came one frame after the answer.
  world.step(1.0f / 60);
  EXPECT_FALSE(d->resumed);
  // The stopped routine has been removed from the world, not merely left suspended.
  EXPECT_EQ(world.routine_count(), 0u);
}

TEST_F(CurlWebRequestsTest, ARoutineAwaitingADownloadResumesWithTheImage) {
  // Declared before the world and so destroyed after it, which keeps the pointer held by the
  // component valid for the component's whole life.
  CurlWebRequests web;
  platform::World world;
  auto* d = world.create_object("ads")->add_component<Downloader>();
  d->web = &web;
  d->start_routine(d->fetch_image(server_.url("/icons.png")));
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // A real download may take any number of frames. Each step delivers what has arrived, and the
  // deadline turns a hang into a failure.
  while (!d->resumed && std::chrono::steady_clock::now() < deadline) {
    world.step(1.0f / 60);
    std::this_thread::yield();
  }
  ASSERT_TRUE(d->resumed);
  ASSERT_NE(d->image, nullptr);
  EXPECT_EQ(d->image->width, 3);
  EXPECT_EQ(d->image->height, 2);
}

}  // namespace
