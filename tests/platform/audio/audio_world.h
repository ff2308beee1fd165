#pragma once
// A world with a camera carrying the listener, the default (null) backend and
// helpers to make flat test clips and step frames of real time.
#include <memory>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/world.h"

namespace test {

// seconds of a constant level at 1 kHz: easy to reason about in the mixer.
inline std::shared_ptr<platform::AudioClip> flat_clip(std::string name, float seconds, float level = 0.5f,
                                                      int rate = 1000) {
  auto c = std::make_shared<platform::AudioClip>();
  c->name = std::move(name);
  c->sample_rate = rate;
  c->samples.assign(static_cast<size_t>(seconds * rate + 0.5f), level);
  return c;
}

struct AudioWorld {
  platform::World world;
  platform::AudioSystem& audio = world.system<platform::AudioSystem>();
  platform::GameObject* camera = world.create_object("Main Camera");
  platform::AudioListener* listener = camera->add_component<platform::AudioListener>();

  platform::NullAudioBackend& out() { return *audio.backend_as<platform::NullAudioBackend>(); }

  platform::AudioSource* source(const std::string& name, platform::GameObject* parent = nullptr) {
    return world.create_object(name, parent)->add_component<platform::AudioSource>();
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
};

}  // namespace test
