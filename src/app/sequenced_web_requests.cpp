#include "app/sequenced_web_requests.h"

#include <chrono>
#include <thread>

#include "platform/core/dispatch.h"

namespace app {

using platform::WebRequest;

std::shared_ptr<WebRequest> SequencedWebRequests::start(std::shared_ptr<WebRequest> real) {
  auto outer = std::make_shared<WebRequest>(real->url, real->kind);
  calls_.push_back({outer, std::move(real)});
  return outer;
}

std::shared_ptr<WebRequest> SequencedWebRequests::get_text(std::string_view url) {
  return start(real_.get_text(url));
}

std::shared_ptr<WebRequest> SequencedWebRequests::get_image(std::string_view url) {
  return start(real_.get_image(url));
}

void SequencedWebRequests::hand_over(size_t n) {
  Call& c = calls_[n];
  platform::WebResult r;
  r.network_error = c.real->network_error;
  r.protocol_error = c.real->protocol_error;
  r.data_error = c.real->data_error;
  r.error = c.real->error;
  r.status = c.real->status;
  r.text = c.real->text;
  r.texture = c.real->texture;
  std::shared_ptr<WebRequest> outer = std::move(c.outer);
  c.real.reset();
  outer->finish(std::move(r));
}

bool SequencedWebRequests::settle(int n, double seconds) {
  if (n < 0 || static_cast<size_t>(n) >= calls_.size() || !calls_[n].outer) return false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The backend's answers come in through the main-thread queue; only web
  // answers arrive there from other threads, so running it early changes
  // nothing the game sees but the real requests' state.
  while (!calls_[n].real->done) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    platform::MainThreadQueue::instance().drain();
    if (!calls_[n].real->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  hand_over(static_cast<size_t>(n));
  return true;
}

}  // namespace app
