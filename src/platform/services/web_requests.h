#pragma once
// GET requests for a text or an image. A request finishes later, on the main
// thread at the start of a frame; until then `done` is false. Read the result
// fields only once `done` is true.
//
//   auto req = services().web->get_text(url);
//   co_await req->wait();
//   if (req->failed()) co_return;
//   use(req->text);
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/signal.h"
#include "platform/render/texture.h"

namespace platform {

enum class WebRequestKind { Text, Image };

// What a backend hands back. Moved into the request on the main thread.
struct WebResult {
  bool network_error = false;   // no answer: bad address, refused, time-out, body too large, cancelled
  bool protocol_error = false;  // answered with HTTP status 400 or above
  bool data_error = false;      // answered, but the image could not be decoded
  std::string error;            // readable reason for any of the three
  long status = 0;              // HTTP status; 0 for file addresses and when nothing answered
  std::string text;             // body of a text request (also kept on protocol errors)
  std::shared_ptr<Texture> texture;  // image requests that succeeded
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  WebRequest(std::string url, WebRequestKind kind) : url(std::move(url)), kind(kind) {}
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string url;
  const WebRequestKind kind;

  bool done = false;
  bool network_error = false;
  bool protocol_error = false;
  bool data_error = false;
  std::string error;
  long status = 0;
  std::string text;
  std::shared_ptr<Texture> texture;

  // Any of the three errors: what callers check before using text or texture.
  bool failed() const { return network_error || protocol_error || data_error; }

  // Emitted once, on the main thread, when the request finishes; its
  // subscribers are let go afterwards. A component subscriber is held by
  // handle: one destroyed while the request runs is never called.
  Signal<WebRequest&> finished;

  // Connects to `finished`, or runs at once when the request is done already
  // (and hands back an empty connection).
  template <class F>
  Connection on_done(F&& fn) {
    if (done) {
      fn(*this);
      return {};
    }
    return finished.connect(std::forward<F>(fn));
  }
  template <auto Method, class T>
  Connection on_done(T* target) {
    if (done) {
      (target->*Method)(*this);
      return {};
    }
    return finished.connect<Method>(target);
  }

  // `co_await req->wait();` resumes the routine in the frame the request
  // finishes. The awaiter keeps the request alive.
  WaitAwaiter wait() {
    return wait_until_fn([self = shared_from_this()] { return self->done; });
  }

  // Main thread only (backends call it from a posted job). A request finishes
  // once; later calls are ignored.
  void finish(WebResult result);
};

class WebRequests {
 public:
  virtual ~WebRequests() = default;
  virtual std::shared_ptr<WebRequest> get_text(std::string_view url) = 0;
  // The body is decoded as PNG or JPEG; see decode_image for the limits.
  virtual std::shared_ptr<WebRequest> get_image(std::string_view url) = 0;
};

// Why an address cannot be requested at all, or "" when it can: it must be
// http://HOST..., https://HOST... or file://... . Addresses without a scheme
// are refused rather than guessed as http.
std::string web_address_error(std::string_view url);

// The result of a request that got an answer: a protocol error from status
// 400 on, else the body as text, or decoded as an image (a data error when it
// cannot be). `name` names the texture. Any thread.
WebResult answered_result(WebRequestKind kind, long status, std::string body, std::string name);

// Finishes req with result at the start of the next frame (any thread).
void post_web_result(std::shared_ptr<WebRequest> req, WebResult result);

}  // namespace platform
