#pragma once
// The ads object on the real web backend (libcurl), for tests against local
// servers: frames run while requests are out, as in the game.
#include <netinet/in.h>
#include <stb_image_write.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_object.h"
#include "platform/services/curl_web_requests.h"

namespace test {

struct RealWeb : AdsWorld {
  platform::CurlWebRequests curl;
  explicit RealWeb(const std::string& site, platform::WebRequestLimits limits = {}) : curl(limits) {
    platform::services().web = &curl;
    AdSettings a = ad_settings();
    a.promo_site = site;
    set_ad_settings(a);
  }
  // Frames of `dt` until pred holds or 15 s of wall time pass.
  bool run_until(const std::function<bool()>& pred, float dt = kFrame) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1, dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool settled() { return world.routine_count() == 0; }
};

// A listening socket on 127.0.0.1 at a port the system picks; sets `port`.
inline int listen_on_loopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  ::listen(fd, backlog);
  return fd;
}

// A plain grey JPEG of w x h.
inline std::string jpeg(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3, 90);
  std::string out;
  stbi_write_jpg_to_func([](void* ctx, void* d, int n) { static_cast<std::string*>(ctx)->append((char*)d, n); },
                         &out, w, h, 3, px.data(), 80);
  return out;
}

}  // namespace test
