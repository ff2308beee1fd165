#pragma once
// A small HTTP server on 127.0.0.1 for tests of the web request backends.
// Routes are added with on(); it listens on a free port from construction
// until destruction. release_held() frees handlers parked in hold().
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// The packaged library is built with these on; the header must see the same
// options or the shared structs differ in layout.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT 1
#endif
#include <httplib.h>

namespace test {

class HttpFixtureServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  HttpFixtureServer() {
    // One request per connection: nothing lingers in keep-alive at shutdown.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fixture server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it.
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~HttpFixtureServer() {
    release_held();
    server_.stop();
    thread_.join();
  }

  HttpFixtureServer(const HttpFixtureServer&) = delete;
  HttpFixtureServer& operator=(const HttpFixtureServer&) = delete;

  // Routes must be added before the first request that uses them.
  void on(const std::string& path_pattern, Handler h) { server_.Get(path_pattern, std::move(h)); }

  // A handler that answers only once release_held() runs (or the server ends):
  // stands for a server that never answers in time.
  void hold(const std::string& path_pattern) {
    on(path_pattern, [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(hold_mutex_);
      ++held_;
      hold_cv_.wait(lock, [this] { return released_; });
      --held_;
      res.set_content("late", "text/plain");
    });
  }

  void release_held() {
    {
      std::lock_guard lock(hold_mutex_);
      released_ = true;
    }
    hold_cv_.notify_all();
  }

  // Requests parked in hold() handlers right now.
  int held_count() const { return held_; }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex hold_mutex_;
  std::condition_variable hold_cv_;
  bool released_ = false;
  std::atomic<int> held_{0};
};

// A port on 127.0.0.1 with nothing listening (bound, then closed at once).
inline int unused_local_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 9;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int port = 9;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace test
