/*
 * Keeps the world's AudioSystem told of this listener: it is added on enable and removed on
 * disable.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/world.h"

namespace platform {

void AudioListener::on_enable() { world().system<AudioSystem>().add_listener(*this); }

void AudioListener::on_disable() {
  if (auto* s = world().find_system<AudioSystem>()) s->remove_listener(*this);
}

}  // namespace platform
