#pragma once
// Web requests whose answers reach the game at frames the app decides, so a
// recorded run and its replay see every answer in the same frame. The game
// gets a request of its own for each one the real backend runs; the answer
// is copied over between frames: as soon as it is in when recording, at the
// recorded frame when replaying (waiting for it if need be).
#include <memory>
#include <vector>

#include "platform/services/web_requests.h"

namespace app {

class SequencedWebRequests : public platform::WebRequests {
 public:
  explicit SequencedWebRequests(platform::WebRequests& real) : real_(real) {}

  std::shared_ptr<platform::WebRequest> get_text(std::string_view url) override;
  std::shared_ptr<platform::WebRequest> get_image(std::string_view url) override;

  // Hands over every answer that is in; calls on_done(n) for each, in request order.
  template <class F>
  void settle_ready(F&& on_done) {
    for (size_t n = 0; n < calls_.size(); ++n)
      if (calls_[n].outer && calls_[n].real->done) {
        hand_over(n);
        on_done(static_cast<int>(n));
      }
  }
  // Hands over request n's answer, waiting up to `seconds` for it; false
  // when there is no such request or it did not finish in time.
  bool settle(int n, double seconds);
  size_t count() const { return calls_.size(); }

 private:
  struct Call {
    std::shared_ptr<platform::WebRequest> outer, real;
  };
  std::shared_ptr<platform::WebRequest> start(std::shared_ptr<platform::WebRequest> real);
  void hand_over(size_t n);

  platform::WebRequests& real_;
  std::vector<Call> calls_;
};

}  // namespace app
