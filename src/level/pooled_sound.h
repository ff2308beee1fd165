#pragma once
// One-shot sounds of the level: an emitter from pool 4 is placed and plays
// the clip once on its audio source.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

class QuarnObjectPool;
namespace platform {
class GameObject;
}

// The emitter used, or nullptr when the pool has none to give.
platform::GameObject* play_pooled_sound(QuarnObjectPool& pool, platform::Vec3 position, platform::Quat rotation,
                                        const std::shared_ptr<platform::AudioClip>& clip);
