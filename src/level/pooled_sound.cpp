#include "level/pooled_sound.h"

#include "level/quarn_object_pool.h"
#include "platform/audio/audio_source.h"

platform::GameObject* play_pooled_sound(QuarnObjectPool& pool, platform::Vec3 position, platform::Quat rotation,
                                        const std::shared_ptr<platform::AudioClip>& clip) {
  platform::GameObject* emitter = pool.SpawnPooledObj(kPoolSoundEmitter, position, rotation);
  if (!emitter) return nullptr;
  // A shot without a clip set is silent, not an error on every shot.
  if (auto* source = emitter->get_component<platform::AudioSource>(); source && clip) source->play_one_shot(clip);
  return emitter;
}
