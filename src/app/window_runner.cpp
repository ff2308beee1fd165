/*
 * Runs a session with a picture, either live in a window or offscreen for one saved image. The
 * windowed loop polls input, steps the session by the measured time, draws, presents and then
 * sleeps to the target rate; without a window or renderer it falls back to the headless run. The
 * screenshot loop steps by a fixed time until the session stops, then draws and saves the final
 * state. In both, the GL context comes before the renderer, and the screen size is set before the
 * session begins.
 */
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/headless_runner.h"
#include "app/session.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/renderer.h"
#include "platform/gl/window_input.h"
#include "platform/input/touches.h"
#include "platform/render/screen.h"
#include "platform/services/application.h"
#include "platform/services/image_decode.h"
#include "platform/services/simulated_ad_network.h"

namespace app {

using namespace platform;

namespace {

// Render times of every frame, waited out to the last pixel, so
// the figure is the frame's whole cost on this machine's GL.
class RenderTimes {
 public:
  explicit RenderTimes(bool on) : on_(on) {
    // Room for 65536 frames, about 18 minutes at 60 a second, so storing a time never reallocates
    // in the middle of a run. The capacity is also the limit: later frames are drawn but not
    // recorded.
    if (on_) ms_.reserve(1 << 16);
  }
  template <class F>
  void time(Renderer& renderer, F&& render) {
    // With statistics off the wait for GL is skipped too, so ordinary runs don't pay for it.
    if (!on_) {
      render();
      return;
    }
    auto start = std::chrono::steady_clock::now();
    render();
    renderer.finish();
    if (ms_.size() < ms_.capacity())
      ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  void print(std::FILE* out, int w, int h) {
    // An empty list would divide by zero in the mean and has no last element for the maximum.
    if (!on_ || ms_.empty()) return;
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    // The index is rounded down: of 10 sorted times, 0.5 picks index 5 and 0.95 picks index 9, the
    // largest. The min keeps a fraction of 1 inside the list.
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
    std::fprintf(out, "render: %zu frames at %dx%d, mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                 v.size(), w, h, sum / v.size(), at(0.5), at(0.95), v.back());
  }

 private:
  bool on_;
  std::vector<double> ms_;
};

}  // namespace

int run_windowed(Runtime& runtime, std::FILE* out) {
  const Options& o = runtime.options();
  WindowOptions wo;
  if (!o.size.empty()) parse_size(o.size, wo.width, wo.height);  // checked with the command line
  std::string error;
  auto context = GlContext::open_window(wo, error);
  if (!context) {
    std::fprintf(stderr, "drovenmark: %s; running headless instead\n", error.c_str());
    return run_headless(runtime, out);
  }
  Renderer renderer;
  if (!renderer.init()) {
    std::fprintf(stderr, "drovenmark: the renderer could not start; running headless instead\n");
    // Shut down while the context still exists, and let go of the context before the headless run
    // takes over.
    renderer.shutdown();
    context.reset();
    return run_headless(runtime, out);
  }
  World& world = runtime.world();
  std::unique_ptr<AudioBackend> sound = SdlAudioBackend::open_or_null();
  // The name has to be read before the move below, which leaves `sound` empty.
  if (std::string_view(sound->name()) == "null")
    std::fprintf(stderr, "drovenmark: no sound device found; running silent\n");
  world.system<AudioSystem>().use_backend(std::move(sound));

  // Cleared by the close callback during a poll; the frame under way is still finished before the
  // loop ends.
  bool running = true;
  RenderTimes times(o.render_stats);
  Session session(runtime, out, /*until_quit=*/true);
  // While a video covers the game, presses go to the video's close button only.
  AdScreen& ad = session.ad_screen();
  // Presses and moves depend on the video, but releases go through regardless, so a touch begun
  // before the video came up still ends. The callbacks hold references to locals declared above,
  // which must outlive `input`.
  WindowInput input({[&](int id, Vec2 p) {
                       if (ad.covering())
                         ad.press(p);
                       else
                         Touches::of(world).press(id, p);
                     },
                     [&](int id, Vec2 p) {
                       if (!ad.covering()) Touches::of(world).move(id, p);
                     },
                     [&](int id, Vec2 p) { Touches::of(world).release(id, p); },
                     [&](int w, int h) {
                       // The session compares this size with the last one it recorded, so a resize
                       // reaches the recording at the next frame.
                       Screen::set_size(w, h);
                       context->resize(w, h);
                     },
                     [&] { running = false; }});
  input.set_window(context->window());
  Screen::set_size(context->width(), context->height());

  if (!session.begin()) {
    renderer.shutdown();
    return 1;
  }
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (running) {
    input.poll();
    auto now = clock::now();
    // A stall (a dragged window, a debugger) must not turn into one giant step.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    // The full elapsed time is dropped here, not carried over: after a stall of 2 s the game
    // advances 0.1 s and the other 1.9 s are lost.
    last = now;
    // The frame that ends the run is stepped but not drawn.
    if (!session.frame(dt)) break;
    context->bind_framebuffer();
    // Presenting stays outside the timing, so a wait for vsync doesn't count as render cost.
    times.time(renderer, [&] { renderer.render(world, context->width(), context->height()); });
    context->present();
    // Keep to the target frame rate when vsync does not.
    int fps = std::max(1, runtime.application().target_frame_rate());
    // Counted from the start of the frame, so work already done shortens the sleep: at 60 fps a
    // frame that took 10 ms sleeps about 6.7 ms.
    auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (clock::now() < next) std::this_thread::sleep_until(next);
  }
  bool ok = session.finish();
  times.print(out, context->width(), context->height());
  renderer.shutdown();
  return ok ? 0 : 1;
}

int run_screenshot(Runtime& runtime, std::FILE* out) {
  const Options& o = runtime.options();
  int w = 450, h = 800;
  if (!o.size.empty()) parse_size(o.size, w, h);  // checked with the command line
  std::string error;
  auto context = GlContext::open_offscreen(w, h, error);
  if (!context) {
    std::fprintf(stderr, "drovenmark: cannot render offscreen: %s\n", error.c_str());
    return 1;
  }
  Renderer renderer;
  if (!renderer.init()) {
    std::fprintf(stderr, "drovenmark: the renderer could not start\n");
    return 1;
  }
  Screen::set_size(w, h);
  // Replaces the session's own frame limit, except in a replay, which runs for as long as its
  // recording.
  const long target = o.frames > 0 ? o.frames : 120;
  Session session(runtime, out, false, target);
  if (!session.begin()) {
    renderer.shutdown();
    return 1;
  }
  // A fixed step, independent of how fast the machine is: 120 frames at 60 fps add up to 2 seconds
  // on each run.
  const float dt = 1.0f / static_cast<float>(o.fps > 0 ? o.fps : 60);
  RenderTimes times(o.render_stats);
  context->bind_framebuffer();
  // The call that reaches the limit returns false, so with a target of 120 this body runs 119
  // times and the draw after the loop shows frame 120. Without statistics the earlier frames
  // aren't drawn at all.
  while (session.frame(dt)) {
    if (o.render_stats) times.time(renderer, [&] { renderer.render(runtime.world(), w, h); });
  }
  renderer.render(runtime.world(), w, h);
  // Read back while the renderer is still up; the PNG is written from this copy after the
  // shutdown.
  Texture pixels = renderer.read_pixels(w, h);
  bool ok = session.finish();
  renderer.shutdown();
  // By now the summary and scene dump are done, so a failed image changes the exit code but loses
  // neither.
  if (!write_png(o.screenshot, pixels)) {
    std::fprintf(stderr, "drovenmark: cannot write %s\n", o.screenshot.c_str());
    return 1;
  }
  std::fprintf(out, "screenshot: %s (%dx%d, frame %ld)\n", o.screenshot.c_str(), w, h, session.frames());
  times.print(out, w, h);
  return ok ? 0 : 1;
}

}  // namespace app
