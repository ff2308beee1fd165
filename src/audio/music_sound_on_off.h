#pragma once
// Keeps the audio sources on its object at the stored volume: "music_value"
// (at two thirds, so music sits under the effects) or "sound_value". Looked
// at every frame, so a change made anywhere is heard at once; the value read
// is kept while the store has had no write.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/services/preference_store.h"

class music_sound_on_off : public platform::Component {
  DM_COMPONENT(music_sound_on_off)

  bool isMusic = false;
  std::shared_ptr<platform::AudioClip> victory_sound;
  std::vector<platform::Ref<platform::AudioSource>> AudioSources;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

  // Music followers only: the victory clip once on the object's first source.
  void stop_ingame_play_vic();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m) { m("stop_ingame_play_vic", &music_sound_on_off::stop_ingame_play_vic); }

 private:
  void collect_and_apply();
  void apply();
  float stored_volume();
  // The last read, and the store and its write count it was read under.
  const platform::PreferenceStore* read_from_ = nullptr;
  uint64_t read_at_ = 0;
  bool read_music_ = false;
  float read_volume_ = 0;
  // AudioSources as last resolved, by index, while no component was added or
  // freed (a Ref finds the same component then).
  std::vector<platform::Handle> resolved_of_;
  std::vector<platform::AudioSource*> resolved_;
  uint64_t resolved_at_ = 0;  // World::component_serial() then; 0: resolve again
};
