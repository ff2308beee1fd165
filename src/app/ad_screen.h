#pragma once
// What the embedded ad network puts on the screen, drawn over every scene:
// while a video plays, a full-screen card with the placement, a countdown and,
// once the video may be closed, a close button; while a banner is shown, a
// strip at the bottom centre. These are interface objects the app adds to
// the World (kept across scene loads) and updates itself after every frame,
// since the game behind a video is paused. A press on the close button is
// taken here, not by the game's pointer events.
#include <optional>
#include <string>

#include "platform/core/world.h"
#include "platform/ui/rect.h"

namespace platform {
class SimulatedAdNetwork;
class Text;
}  // namespace platform

namespace app {

inline constexpr const char* kAdScreenName = "AdNetworkScreen";

class AdScreen {
 public:
  explicit AdScreen(platform::SimulatedAdNetwork& ads) : ads_(ads) {}

  // Once, before the first scene.
  void build(platform::World& world);
  // After every frame: follows the network (video, countdown, close button, banner).
  void update(platform::World& world);

  // A video covers the screen: the game behind is paused.
  bool covering() const;
  // The placement on the screen (empty when none).
  const std::string& placement() const;
  // The close button's screen rectangle, while it is shown.
  std::optional<platform::Rect> close_rect() const;
  // A press at p (screen pixels) while a video is up; true when it closed the video.
  bool press(platform::Vec2 p);

  // Sees every press, whether or not it hit the close button (a recording).
  class PressObserver {
   public:
    virtual ~PressObserver() = default;
    virtual void ad_pressed(platform::Vec2 p) = 0;
  };
  void set_press_observer(PressObserver* o) { observer_ = o; }

 private:
  platform::SimulatedAdNetwork& ads_;
  platform::Ref<platform::GameObject> video_, close_, banner_;
  platform::Ref<platform::Text> placement_, countdown_, banner_label_;
  int shown_seconds_ = -1;  // countdown on the card, redrawn when it changes
  std::string shown_placement_;
  PressObserver* observer_ = nullptr;
};

}  // namespace app
