/*
 * Adds up frame time until the current picture's share is full, then moves to the next index and
 * puts that picture on the object's image component.
 */
#include "hud/image_fill_controller.h"

#include "platform/ui/image.h"

void ImageFillController::update() {
  // A pace of 0 or less would change pictures every frame at best; hold still.
  if (!(timePerImage > 0)) return;
  // A fraction of the picture's time: with timePerImage 2, a frame of 0.1 seconds adds 0.05.
  fillAmount += world().time().delta_time / timePerImage;
  if (fillAmount < 1) return;
  // Time past the full mark is dropped, so a long frame moves on by one picture at most.
  fillAmount = 0;
  currentIndex += 1;
  if (currentIndex > static_cast<int>(images.size()) - 1) currentIndex = 1;
  if (currentIndex >= static_cast<int>(images.size())) return;  // fewer than 2 pictures
  if (auto* image = game_object().get_component<platform::Image>()) image->sprite = images[currentIndex];
}

void ImageFillController::reflect(platform::Fields& f) {
  f("images", images);
  f("fillAmount", fillAmount);
  f("timePerImage", timePerImage);
  f("currentIndex", currentIndex);
}

void ImageFillController::bind(platform::Methods& m) {
  m("FillNextImage", &ImageFillController::FillNextImage);
  m("SetValue", &ImageFillController::SetValue);
}
