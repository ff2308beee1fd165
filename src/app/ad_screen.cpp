/*
 * Draws the simulated ad network's state as interface objects and turns presses into close
 * requests. build creates the video card and the banner strip, both hidden, and keeps references
 * to the parts that change. update then copies the network's state onto them, touching an object
 * when its value differs from what is shown. press works from the close button's rectangle and
 * leaves it to the network to end the video, so the card disappears at the next update.
 */
#include "app/ad_screen.h"

#include <cmath>

#include "platform/core/assets.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"

namespace app {

using namespace platform;

namespace {

// Over every scene's canvases, and never hit by the game's pointer events.
constexpr int kSortOrder = 30000;

// Equal anchors pin the element to one point with size as its own size; anchors {0, 0} and {1, 1}
// with size zero make it fill its parent. Raycasts are off because presses are judged by
// close_rect.
RectElement* element(GameObject* o, Vec2 anchor_min, Vec2 anchor_max, Vec2 size, Vec2 offset = {}) {
  auto* r = o->add_component<RectElement>();
  r->anchor_min = anchor_min;
  r->anchor_max = anchor_max;
  r->size_delta = size;
  r->raycast_target = false;
  r->set_anchored_position(offset);
  return r;
}

Image* image(GameObject* o, Color c, const char* sprite = nullptr) {
  auto* im = o->add_component<Image>();
  im->color = c;
  if (sprite) im->sprite = resolve_asset<Sprite>(sprite);
  return im;
}

Text* label(World& w, GameObject* parent, const char* name, Vec2 anchor, Vec2 size, float font, Color c,
            std::string text) {
  GameObject* o = w.create_object(name, parent);
  element(o, anchor, anchor, size);
  auto* t = o->add_component<Text>();
  t->text = std::move(text);
  t->font_size = font;
  t->color = c;
  return t;
}

}  // namespace

void AdScreen::build(World& world) {
  GameObject* root = world.create_object(kAdScreenName);
  auto* canvas = root->add_component<Canvas>();
  canvas->sort_order = kSortOrder;
  root->add_component<RectElement>()->raycast_target = false;
  // Without this the objects would go with the scene that was current when they were built.
  world.keep_alive(root);

  GameObject* video = world.create_object("AdVideo", root);
  element(video, {0, 0}, {1, 1}, {0, 0});
  image(video, {0.04f, 0.04f, 0.06f, 1});
  label(world, video, "AdTag", {0.5f, 0.9f}, {600, 60}, 30, {0.65f, 0.7f, 0.78f, 1}, "ADVERTISEMENT");
  GameObject* screen = world.create_object("AdPicture", video);
  element(screen, {0.5f, 0.55f}, {0.5f, 0.55f}, {640, 640});
  image(screen, {0.16f, 0.2f, 0.32f, 1});
  GameObject* play = world.create_object("AdPlay", screen);
  element(play, {0.5f, 0.5f}, {0.5f, 0.5f}, {220, 220});
  image(play, {1, 0.84f, 0.2f, 0.9f}, "ring:256:10");
  placement_ = Ref<Text>(label(world, video, "AdPlacement", {0.5f, 0.24f}, {660, 60}, 34, Color::white(), ""));
  countdown_ = Ref<Text>(label(world, video, "AdCountdown", {0.5f, 0.17f}, {660, 60}, 30, {1, 0.84f, 0.2f, 1}, ""));
  GameObject* close = world.create_object("AdCloseButton", video);
  element(close, {1, 1}, {1, 1}, {96, 96}, {-70, -70});
  image(close, {0.9f, 0.92f, 0.95f, 0.95f}, "disc:128");
  label(world, close, "X", {0.5f, 0.5f}, {96, 96}, 48, {0.08f, 0.08f, 0.1f, 1}, "X");
  video->set_active(false);

  GameObject* banner = world.create_object("AdBanner", root);
  // Drawn at twice the network's banner size. A 320 by 50 banner becomes 640 by 100, and the
  // offset of half the height, 50, rests it on the bottom edge.
  const float bw = static_cast<float>(ads_.banner_width()) * 2, bh = static_cast<float>(ads_.banner_height()) * 2;
  element(banner, {0.5f, 0}, {0.5f, 0}, {bw, bh}, {0, bh * 0.5f});
  image(banner, {0.93f, 0.93f, 0.9f, 1});
  banner_label_ = Ref<Text>(label(world, banner, "AdBannerText", {0.5f, 0.5f}, {bw - 20, bh}, 26, {0.1f, 0.1f, 0.14f, 1}, ""));
  banner->set_active(false);

  video_ = video->ref();
  close_ = close->ref();
  banner_ = banner->ref();
}

bool AdScreen::covering() const { return ads_.is_showing(); }
const std::string& AdScreen::placement() const { return ads_.showing(); }

void AdScreen::update(World&) {
  GameObject* video = video_.get();
  GameObject* close = close_.get();
  GameObject* banner = banner_.get();
  // Any part that no longer resolves stops the whole update.
  if (!video || !close || !banner) return;
  const bool up = ads_.is_showing();
  if (video->active_self() != up) video->set_active(up);
  if (up) {
    const SimulatedAdConfig& c = ads_.config();
    const double elapsed = ads_.showing_elapsed();
    // Rounded up, so 0 appears only once the full length has passed: 4.2 s into a 15 s video
    // leaves 10.8 and shows 11. The max keeps an overrun from going negative.
    const int left = static_cast<int>(std::ceil(std::max(0.0, c.video_length - elapsed)));
    if (ads_.showing() != shown_placement_) {
      shown_placement_ = ads_.showing();
      if (Text* t = placement_.get()) t->text = shown_placement_;
      // left is never negative, so -1 forces the countdown to be written again for the new
      // placement, even if the number happens to be the same.
      shown_seconds_ = -1;
    }
    if (left != shown_seconds_) {
      shown_seconds_ = left;
      if (Text* t = countdown_.get()) t->text = "ends in " + std::to_string(left) + " s";
    }
    // A negative skippable_after means the video can never be closed. With 5 and a length of 15,
    // the button is up from 5 s until just before 15 s.
    const bool closable = c.skippable_after >= 0 && elapsed >= c.skippable_after && elapsed < c.video_length;
    if (close->active_self() != closable) close->set_active(closable);
  } else {
    // Forgetting the placement makes the next video count as new even when it has the same name.
    shown_placement_.clear();
  }
  // Handled apart from the video, so a banner can come or go while one plays.
  const bool strip = ads_.banner_visible();
  if (banner->active_self() != strip) {
    banner->set_active(strip);
    if (strip)
      if (Text* t = banner_label_.get()) t->text = "BANNER AD  " + ads_.banner_placement();
  }
}

std::optional<Rect> AdScreen::close_rect() const {
  GameObject* close = close_.get();
  // The objects stay as the last update left them, so the network is asked as well: a video that
  // ended since then has no button to press.
  if (!covering() || !close || !close->active_in_hierarchy()) return std::nullopt;
  auto* r = close->get_component<RectElement>();
  if (!r) return std::nullopt;
  return r->screen_rect();
}

bool AdScreen::press(Vec2 p) {
  // Told first, before a hit can close the video and change what is on the screen.
  if (observer_) observer_->ad_pressed(p);
  std::optional<Rect> r = close_rect();
  // True needs three things in turn: a visible button, a press inside it, and the network agreeing
  // to close.
  return r && r->contains(p) && ads_.close_current();
}

}  // namespace app
