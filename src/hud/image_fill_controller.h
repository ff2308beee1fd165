#pragma once
// An image that steps through its pictures at a fixed pace, in game time.
// Picture 0 is only the starting look: the cycle runs 1, 2, ..., last, 1, ...
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/texture.h"

class ImageFillController : public platform::Component {
  DM_COMPONENT(ImageFillController)

  std::vector<std::shared_ptr<platform::Sprite>> images;  // at least 2
  float fillAmount = 0;
  float timePerImage = 1;
  int currentIndex = 1;

  void update() override;

  void FillNextImage() {}
  void SetValue(int) {}

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
