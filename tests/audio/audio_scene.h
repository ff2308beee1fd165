#pragma once
// A scene with a main camera carrying the listener, an audio source and the
// sound player, and short flat clips to tell plays apart by name.
#include <memory>
#include <string>
#include <string_view>

#include "audio/play_fx.h"
#include "level/fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/render/camera.h"

namespace test {

inline std::shared_ptr<platform::AudioClip> named_clip(std::string name) {
  auto c = std::make_shared<platform::AudioClip>();
  c->name = std::move(name);
  c->samples.assign(441, 0.1f);
  return c;
}

struct AudioScene : GameFixture {
  platform::GameObject* camera = object("Main Camera");
  platform::AudioSource* camera_source;
  play_fx* fx;

  AudioScene() {
    camera->set_tag("MainCamera");
    camera->add_component<platform::Camera>();
    camera->add_component<platform::AudioListener>();
    camera_source = camera->add_component<platform::AudioSource>();
    fx = camera->add_component<play_fx>();
  }
  platform::NullAudioBackend& out() {
    return *world.system<platform::AudioSystem>().backend_as<platform::NullAudioBackend>();
  }
  int plays_of(std::string_view clip) {
    int n = 0;
    for (const auto& r : out().records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
};

}  // namespace test
