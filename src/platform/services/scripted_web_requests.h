#pragma once
// Test double: answers set per address, delivered like the real thing at the
// start of the next frame (through the main-thread queue). An address with no
// answer fails as a network error.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/web_requests.h"

namespace platform {

struct ScriptedAnswer {
  long status = 200;                 // 400 and above: protocol error
  bool network_error = false;
  std::string error;                 // for network errors
  std::string body;                  // text, or image bytes decoded like a download
  std::shared_ptr<Texture> texture;  // an image answer that skips decoding
};

class ScriptedWebRequests : public WebRequests {
 public:
  void answer(std::string url, ScriptedAnswer a);
  void answer_text(std::string url, std::string body, long status = 200);
  void answer_image(std::string url, std::shared_ptr<Texture> texture);
  void answer_network_error(std::string url, std::string error = "could not connect");
  void forget(std::string_view url);

  // While held, requests stay unfinished until release() (overlapping requests).
  void hold(bool on) { holding_ = on; }
  // Delivers every held request, in request order, at the next frame.
  void release();
  size_t held_count() const { return held_.size(); }

  std::shared_ptr<WebRequest> get_text(std::string_view url) override;
  std::shared_ptr<WebRequest> get_image(std::string_view url) override;

  // Every address asked for, in order.
  const std::vector<std::string>& requested() const { return requested_; }
  int request_count(std::string_view url) const;

 private:
  std::shared_ptr<WebRequest> start(std::string_view url, WebRequestKind kind);
  WebResult result_for(const WebRequest& req) const;

  std::map<std::string, ScriptedAnswer, std::less<>> answers_;
  std::vector<std::string> requested_;
  std::vector<std::shared_ptr<WebRequest>> held_;
  bool holding_ = false;
};

}  // namespace platform
