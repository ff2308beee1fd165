/*
 * Copies one stored volume onto the audio sources of its object. awake, on_enable and start
 * collect the sources anew and then apply the volume; update only applies it. Two caches keep the
 * per-frame work small: the stored value is read again after a write to the store, and the
 * references are resolved again when components come or go.
 */
#include "audio/music_sound_on_off.h"

#include "state/prefs.h"

float music_sound_on_off::stored_volume() {
  const platform::PreferenceStore& store = prefs();
  const uint64_t writes = store.writes();
  if (writes == 0 || &store != read_from_ || writes != read_at_ || isMusic != read_music_) {
    // A stored music value of 0.9 gives 0.6 here; a sound value is used as stored.
    read_volume_ = isMusic ? store.get_float("music_value") / 1.5f : store.get_float("sound_value");
    read_from_ = &store;
    read_at_ = writes;
    read_music_ = isMusic;
  }
  return read_volume_;
}

void music_sound_on_off::collect_and_apply() {
  AudioSources.clear();
  std::vector<platform::AudioSource*> found;
  game_object().get_components(found);
  for (platform::AudioSource* s : found) AudioSources.emplace_back(s);
  apply();
}

void music_sound_on_off::apply() {
  const float v = stored_volume();
  const platform::World& w = world();
  // The size is compared too, because the loop below uses one index for AudioSources and both
  // resolved lists.
  if (resolved_at_ != w.component_serial() || platform::World::current() != &w ||
      resolved_.size() != AudioSources.size()) {
    resolved_at_ = platform::World::current() == &w ? w.component_serial() : 0;
    resolved_of_.clear();
    resolved_.clear();
    for (const auto& ref : AudioSources) {
      resolved_of_.push_back(ref.handle());
      resolved_.push_back(ref.get());
    }
  }
  for (size_t i = 0; i < AudioSources.size(); ++i) {
    // An entry can be pointed at another source without any component being added or freed, so
    // each handle is compared as well.
    if (AudioSources[i].handle() != resolved_of_[i]) {
      resolved_of_[i] = AudioSources[i].handle();
      resolved_[i] = AudioSources[i].get();
    }
    if (platform::AudioSource* s = resolved_[i]) s->volume = v;
  }
}

void music_sound_on_off::awake() { collect_and_apply(); }
void music_sound_on_off::on_enable() { collect_and_apply(); }
void music_sound_on_off::start() { collect_and_apply(); }
void music_sound_on_off::update() { apply(); }

void music_sound_on_off::stop_ingame_play_vic() {
  if (!isMusic) return;
  if (auto* source = game_object().get_component<platform::AudioSource>()) source->play_one_shot(victory_sound);
}

void music_sound_on_off::reflect(platform::Fields& f) {
  f("isMusic", isMusic);
  f("victory_sound", victory_sound);
  f("AudioSources", AudioSources);
}
