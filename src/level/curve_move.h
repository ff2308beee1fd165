#pragma once
// Slide-in panel: each time it is shown it jumps by quickSlideDistance and
// eases back to its rest position along `curve`. The slide also runs while
// the game is paused, at a fixed step per frame.
#include <vector>

#include "level/animation_curve.h"
#include "platform/core/world.h"

class curveMove : public platform::Component {
  DM_COMPONENT(curveMove)

  AnimationCurve curve = AnimationCurve::linear(0, 0, 1, 1);  // progress -> blend factor
  float speed = 2;                                            // progress per second, 0..5
  platform::Vec3 targetToReach{};                             // rest position (local)
  float incrementStep = 0;
  platform::Ref<platform::GameObject> thisTransform;
  bool QuickSlideOnEnable = true;
  platform::Vec3 quickSlideDistance{-200, 0, 0};
  bool first_time = true;
  std::vector<platform::Ref<platform::GameObject>> next_obj;  // shown once the slide is 40 % done
  bool once = false;
  platform::Ref<platform::GameObject> RateUsPanel;  // the slide holds while it is shown

  static constexpr float kPausedStep = 0.025f;

  void awake() override;
  void start() override;
  void on_enable() override;
  void update() override;
  void set_defined_pos();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m) { m("set_defined_pos", &curveMove::set_defined_pos); }

 private:
  void begin_slide();
};
