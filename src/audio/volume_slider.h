#pragma once
// What the music and sound volume sliders share: a slider showing a stored
// volume from 0 to 1, its plus and minus buttons, and the process-wide mirror
// of the volume. The two components differ only in key and mirror.
#include "platform/core/world.h"
#include "platform/ui/slider.h"

class VolumeSlider : public platform::Component {
 public:
  platform::Ref<platform::Slider> sen_slider;

  void on_enable() override { set_value(); }
  void start() override { set_value(); }

  void set_value();
  void on_slider_change();
  void on_slider_Add();
  void on_slider_Sub();

  void reflect(platform::Fields& f) override { f("sen_slider", sen_slider); }

 protected:
  VolumeSlider(const char* key, float* mirror) : key_(key), mirror_(mirror) {}
  template <class T>
  static void bind_volume(platform::Methods& m) {
    m("set_value", static_cast<void (T::*)()>(&T::set_value));
    m("on_slider_change", static_cast<void (T::*)()>(&T::on_slider_change));
    m("on_slider_Add", static_cast<void (T::*)()>(&T::on_slider_Add));
    m("on_slider_Sub", static_cast<void (T::*)()>(&T::on_slider_Sub));
  }

 private:
  void write_and_show(float v);
  float slider_value() const;

  const char* key_;
  float* mirror_;
};
