#pragma once
// Web requests over libcurl. One worker thread runs every transfer (several at
// once through one multi handle); results are posted to the main thread.
#include <cstddef>
#include <memory>

#include "platform/services/web_requests.h"

namespace platform {

struct WebRequestLimits {
  long connect_timeout_ms = 10'000;     // to open the connection
  long total_timeout_ms = 30'000;       // the whole request, redirects included
  long low_speed_bytes_per_second = 1024;  // abort when slower than this ...
  long low_speed_seconds = 10;             // ... for this long
  long max_redirects = 5;
  size_t max_body_bytes = 8u << 20;     // larger bodies fail as a network error
  int max_parallel = 4;                 // transfers running at once; more wait their turn
};

class CurlWebRequests : public WebRequests {
 public:
  explicit CurlWebRequests(WebRequestLimits limits = {});
  // Cancels what has not finished (those requests finish with a network
  // error at the next frame) and joins the worker.
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  std::shared_ptr<WebRequest> get_text(std::string_view url) override;
  std::shared_ptr<WebRequest> get_image(std::string_view url) override;

  const WebRequestLimits& limits() const { return limits_; }

 private:
  struct Worker;
  std::shared_ptr<WebRequest> start(std::string_view url, WebRequestKind kind);

  WebRequestLimits limits_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace platform
