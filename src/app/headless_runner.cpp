/*
 * Steps a session by a fixed 1/fps until frame returns false; a failed begin or finish gives exit
 * code 1.
 */
#include "app/headless_runner.h"

#include "app/session.h"

namespace app {

int run_headless(Runtime& runtime, std::FILE* out) {
  Session session(runtime, out);
  const int fps = runtime.options().fps > 0 ? runtime.options().fps : 60;
  const float dt = 1.0f / static_cast<float>(fps);
  if (!session.begin()) return 1;
  while (session.frame(dt)) {
  }
  return session.finish() ? 0 : 1;
}

}  // namespace app
