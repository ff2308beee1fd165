// The promotion client against a server that misbehaves in every way a
// broken or hostile site can: the game keeps stepping frames while the
// requests are out, and whatever did not arrive whole keeps the built-in
// content (the client's arrays stay empty, so the house components show
// their own).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ads/real_web.h"

using namespace platform;

namespace {

using namespace std::chrono_literals;

// How one file of the site is answered. The connection is closed after it.
using Answer = std::function<void(int fd, const std::atomic<bool>& stop)>;

bool send_all(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string head(const std::string& status, const std::string& type, long length) {
  std::string h = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
  if (!type.empty()) h += "Content-Type: " + type + "\r\n";
  if (length >= 0) h += "Content-Length: " + std::to_string(length) + "\r\n";
  return h + "\r\n";
}

Answer ok(std::string body, std::string type) {
  return [body, type](int fd, const std::atomic<bool>&) {
    send_all(fd, head("200 OK", type, static_cast<long>(body.size())) + body);
  };
}

// A raw HTTP server on 127.0.0.1: it answers each path with the Answer set
// for it (404 otherwise), one connection per request, each on its own thread
// so a slow answer holds up nothing else. Every answer stops when the server does.
class HostileServer {
 public:
  HostileServer() {
    fd_ = test::listen_on_loopback(16, port_);
    accept_ = std::thread([this] { accept_loop(); });
  }
  ~HostileServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    accept_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : handlers_) t.join();
  }

  void on(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(a);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void accept_loop() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard lock(mutex_);
      handlers_.emplace_back([this, c] { serve(c); });
    }
  }

  void serve(int c) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    Answer a;
    {
      std::lock_guard lock(mutex_);
      if (auto it = routes_.find(path); it != routes_.end()) a = it->second;
    }
    if (a)
      a(c, stop_);
    else
      send_all(c, head("404 Not Found", "text/plain", 0));
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
  }

  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread accept_;
  std::mutex mutex_;
  std::map<std::string, Answer> routes_;
  std::vector<std::thread> handlers_;
};

// --- misbehaviours --------------------------------------------------------

// Announces a body, then sends it a byte at a time far below any useful speed.
Answer drip(std::string body) {
  return [body](int fd, const std::atomic<bool>& stop) {
    if (!send_all(fd, head("200 OK", "text/html", static_cast<long>(body.size())))) return;
    for (char ch : body) {
      if (stop || !send_all(fd, std::string(1, ch))) return;
      std::this_thread::sleep_for(100ms);
    }
  };
}

// Announces the whole body and sends a part of it before dropping the line.
Answer dropped_mid_body(std::string body) {
  return [body](int fd, const std::atomic<bool>&) {
    send_all(fd, head("200 OK", "text/html", static_cast<long>(body.size())) + body.substr(0, body.size() / 3));
  };
}

// A body that never ends (no length announced), sent as fast as it is taken.
Answer endless(std::string type) {
  return [type](int fd, const std::atomic<bool>& stop) {
    if (!send_all(fd, head("200 OK", type, -1))) return;
    const std::string chunk(16384, ',');
    for (int i = 0; i < 4096 && !stop; ++i)  // 64 MB at most
      if (!send_all(fd, chunk)) return;
  };
}

// Announces a length past any cap; the bytes need not follow.
Answer announced_huge() {
  return [](int fd, const std::atomic<bool>&) { send_all(fd, head("200 OK", "text/html", 1L << 40) + "a,b,c"); };
}

// Sends the request back to itself.
Answer redirect_to(std::string location) {
  return [location](int fd, const std::atomic<bool>&) {
    send_all(fd, "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  };
}

// Bytes that are no HTTP answer at all.
Answer not_http(std::string bytes) {
  return [bytes](int fd, const std::atomic<bool>&) { send_all(fd, bytes); };
}

// A header line that never ends.
Answer endless_header() {
  return [](int fd, const std::atomic<bool>& stop) {
    if (!send_all(fd, "HTTP/1.1 200 OK\r\nX-Filler: ")) return;
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 1024 && !stop; ++i)
      if (!send_all(fd, chunk)) return;
  };
}

std::string garbage(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

std::string full_list() {
  std::string s;
  for (int i = 1; i <= 16; ++i) s += "com.maker.g" + std::to_string(i) + ",Game " + std::to_string(i) + ",\n";
  for (int t = 1; t <= 5; ++t) s += "com.maker.t" + std::to_string(t) + (t < 5 ? ",\n" : "\n");
  return s;
}

// Limits small enough that every misbehaviour ends within a few seconds.
WebRequestLimits quick_limits() {
  WebRequestLimits l;
  l.connect_timeout_ms = 2000;
  l.total_timeout_ms = 4000;
  l.low_speed_bytes_per_second = 256;
  l.low_speed_seconds = 1;
  l.max_body_bytes = 2 * 1024 * 1024;
  return l;
}

enum class File { List, Atlas, Picture };

struct Case {
  const char* what;
  File file;                      // the one file that misbehaves; the others are served well
  std::function<Answer()> answer;
  bool links, icons;              // what the client holds afterwards
  int pictures;                   // interstitial pictures received
  const char* logged = nullptr;   // part of a log line, when the failure is logged
};

TEST(PromoHostileServer, TheGameRunsOnAndKeepsItsBuiltInContent) {
  const std::string list = full_list();
  const std::string atlas = test::jpeg(512, 512);
  const std::string picture = test::jpeg(60, 100);
  const std::string big_atlas = test::jpeg(4096, 4096);

  const std::vector<Case> cases = {
      {"list dripped a byte at a time", File::List, [&] { return drip(list); }, false, false, 0},
      {"list dropped mid-body", File::List, [&] { return dropped_mid_body(list); }, false, false, 0},
      {"list that never ends", File::List, [] { return endless("text/html"); }, false, false, 0},
      {"list announced past the cap", File::List, [] { return announced_huge(); }, false, false, 0},
      {"list redirected to itself", File::List,
       [] { return redirect_to("/site/com.drovenmark.game/compaign.html"); }, false, false, 0},
      {"list that is no HTTP answer", File::List, [] { return not_http(garbage(3000, 7)); }, false, false, 0},
      {"list behind an endless header", File::List, [] { return endless_header(); }, false, false, 0},
      {"list of garbage bytes without commas", File::List,
       [] {
         std::string g = garbage(4000, 11);
         for (char& c : g)
           if (c == ',') c = ';';
         return ok(g, "text/html");
       },
       false, false, 0, "fewer than 17 entries"},
      {"list served as a picture type", File::List, [&] { return ok(list, "image/jpeg"); }, true, true, 1},
      {"atlas dripped", File::Atlas, [&] { return drip(atlas); }, true, false, 1},
      {"atlas dropped mid-body", File::Atlas, [&] { return dropped_mid_body(atlas); }, true, false, 1},
      {"atlas that never ends", File::Atlas, [] { return endless("image/jpeg"); }, true, false, 1},
      {"atlas redirected in a loop", File::Atlas, [] { return redirect_to("/site/com.drovenmark.game/ads.jpg"); },
       true, false, 1},
      {"atlas of garbage bytes", File::Atlas, [] { return ok(garbage(20000, 3), "image/jpeg"); }, true, false, 1},
      {"atlas of 4096 x 4096", File::Atlas, [&] { return ok(big_atlas, "image/jpeg"); }, true, true, 1},
      {"atlas served as a page", File::Atlas, [&] { return ok(atlas, "text/html"); }, true, true, 1},
      {"atlas that is a page", File::Atlas, [] { return ok("<html><body>ads</body></html>", "image/jpeg"); },
       true, false, 1},
      {"picture of garbage bytes", File::Picture, [] { return ok(garbage(5000, 5), "image/jpeg"); }, true, true, 0,
       "decoded"},
      {"picture dropped mid-body", File::Picture, [&] { return dropped_mid_body(picture); }, true, true, 0},
      {"picture that never ends", File::Picture, [] { return endless("image/jpeg"); }, true, true, 0,
       "body larger than"},
  };

  // At a drawn frame's time and at a physics step's.
  for (const float dt : {1.0f / 60, 0.02f}) for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", frames of " + std::to_string(dt) + " s");
    HostileServer server;
    const std::string base = "/site/";
    server.on(base + "com.drovenmark.game/compaign.html", c.file == File::List ? c.answer() : ok(list, "text/html"));
    server.on(base + "com.drovenmark.game/ads.jpg", c.file == File::Atlas ? c.answer() : ok(atlas, "image/jpeg"));
    for (int r = 1; r <= 5; ++r)
      server.on(base + "inst1/" + std::to_string(r) + ".jpg",
                c.file == File::Picture ? c.answer() : ok(picture, "image/jpeg"));

    test::RealWeb w(server.url(base), quick_limits());
    w.make_ads();
    const uint64_t before = w.world.time().frame_count;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }, dt));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Frames went on the whole time: a frame is a few milliseconds here, so
    // a request that held the frame loop would leave far fewer.
    EXPECT_GE(static_cast<double>(w.world.time().frame_count - before), waited * 20) << waited << " s";

    const Get_Data_From_Server& g = *w.client;
    EXPECT_EQ(g.LinksGot, c.links);
    EXPECT_EQ(g.NativeIconGot, c.icons);
    EXPECT_EQ(Get_Data_From_Server::inst_counter, c.pictures);
    if (!c.links)
      for (int j = 1; j <= 16; ++j) EXPECT_TRUE(g.native_names[j].empty() && g.native_links[j].empty());
    if (!c.icons)
      for (const auto& s : g.native_images) EXPECT_EQ(s, nullptr);
    if (c.pictures == 0)
      for (const auto& t : g.Selected_Inst_images) EXPECT_EQ(t, nullptr);
    if (c.icons) {
      ASSERT_NE(g.native_images[16], nullptr);
      EXPECT_EQ(g.native_images[16]->width, 128.0f);
      EXPECT_EQ(g.native_images[16]->texture->width, 512);  // not the whole download
      EXPECT_EQ(g.native_images[16]->texture->height, 512);
    }
    if (c.logged) EXPECT_TRUE(w.log_has(c.logged)) << c.logged;
  }
}

}  // namespace
