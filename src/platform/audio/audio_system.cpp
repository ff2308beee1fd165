/*
 * Runs a fixed set of voices from play to release. A voice starts in a free slot as Playing,
 * becomes Draining when it ends or is stopped, and is Free again once the backend falls silent or
 * the drain limit passes. end_frame drives these steps and passes changed volume, mute and loop
 * settings to the backend. The state and the bits of busy_ must change together, because the frame
 * walk visits just the slots whose bit is set.
 */
#include "platform/audio/audio_system.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace platform {

namespace {
// A stopped voice's tail is given this long to fade on a device before its clip is let go.
constexpr float kDrainLimit = 0.5f;

float unit_volume(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

void copy_text(char* dst, size_t size, std::string_view s) {
  // One byte is held back for the terminator, so size must be at least 1; a size of 0 would wrap
  // around.
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

// "root/child/leaf" into a fixed buffer, cut short when it does not fit.
void write_path(const GameObject& obj, char* out, size_t size) {
  // Filled from the object up towards the root and written out in reverse. Beyond 32 levels the
  // names nearest the root are the ones left out.
  const GameObject* chain[32];
  int depth = 0;
  for (const GameObject* p = &obj; p && depth < 32; p = p->parent()) chain[depth++] = p;
  size_t len = 0;
  out[0] = 0;
  for (int i = depth - 1; i >= 0 && len + 1 < size; --i) {
    if (i != depth - 1) out[len++] = '/';
    const std::string& name = chain[i]->name();
    // Leaves room for the terminator: with a 128-byte buffer and 120 bytes written, at most 7 more
    // are copied.
    size_t n = name.size() < size - 1 - len ? name.size() : size - 1 - len;
    std::memcpy(out + len, name.data(), n);
    len += n;
  }
  out[len] = 0;
}
}  // namespace

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {
  listeners_.reserve(4);
  resolved_listeners_.reserve(4);
}

AudioSystem::~AudioSystem() {
  for (int i = 0; i < kMaxVoices; ++i)
    if (voices_[i].state != State::Free) backend_->release_voice(i);
}

void AudioSystem::use_backend(std::unique_ptr<AudioBackend> backend) {
  // The old backend must let go of its voices before it is replaced, as the clips they read are
  // dropped here too.
  for (int i = 0; i < kMaxVoices; ++i)
    if (voices_[i].state != State::Free) release(i);
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

bool AudioSystem::same_source(const Voice& v, const AudioSource& source) {
  return v.source.handle() == Ref<AudioSource>(&source).handle();
}

// Source volume is held to 0 .. 1, but scale is not capped: volume 0.5, scale 3 and listener 1
// give 1.5.
float AudioSystem::gain_for(const AudioSource& source, float scale, float listener) const {
  return source.mute ? 0.0f : unit_volume(source.volume) * scale * listener;
}

// Takes the lowest free slot, or else empties one that is in use. Playing loops are passed over,
// so the result is -1 when they fill all the slots.
int AudioSystem::take_slot() {
  int draining = -1, oldest = -1;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = voices_[i];
    if (v.state == State::Free) return i;
    if (v.state == State::Draining) {
      if (draining < 0 || v.started < voices_[draining].started) draining = i;
    } else if (!v.loop && (oldest < 0 || v.started < voices_[oldest].started)) {
      oldest = i;
    }
  }
  // All taken: give up a fading tail first, then the oldest sound that would end anyway.
  int slot = draining >= 0 ? draining : oldest;
  // Releasing cuts the old sound at once and makes any id still held for it stop counting as
  // playing.
  if (slot >= 0) release(slot);
  return slot;
}

VoiceId AudioSystem::play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale, bool one_shot) {
  // Negative and NaN scales both fail the comparison and become 0.
  scale = scale > 0 ? scale : 0;
  const int slot = take_slot();
  if (slot < 0) {
    log_warning("All " + std::to_string(kMaxVoices) + " voices play looping sounds; \"" + clip->name + "\" on \"" +
                source.game_object().path() + "\" does not play");
    return {};
  }
  const float listener = listener_volume();
  Voice& v = voices_[slot];
  v.clip = clip;
  v.source = Ref<AudioSource>(&source);
  v.resolved.forget();
  v.started = ++play_counter_;
  v.position = 0;
  v.scale = scale;
  v.drain = 0;
  // Skips 0 when the counter wraps, keeping that value for ids that name no voice.
  if (++serial_counter_ == 0) ++serial_counter_;
  v.serial = serial_counter_;
  v.state = State::Playing;
  busy_ |= uint64_t{1} << slot;
  v.one_shot = one_shot;
  v.loop = !one_shot && source.loop;
  // Makes the next end_frame leave position at 0, since that frame's time does not belong to this
  // sound.
  v.fresh = true;
  v.gain = gain_for(source, scale, listener);
  // The voice already holds its share of the clip here, which keeps the samples alive until
  // release() has told the backend to let go.
  backend_->start_voice(slot, *clip, v.gain, v.loop);

  PlayRecord r;
  write_path(source.game_object(), r.source, sizeof r.source);
  copy_text(r.clip, sizeof r.clip, clip->name);
  // Worked out apart from v.gain so that a muted play still records the volume it would have had;
  // muting is noted separately.
  r.volume = unit_volume(source.volume) * scale * listener;
  r.muted = source.mute;
  r.one_shot = one_shot;
  r.loop = v.loop;
  r.game_time = source.world().time().time;
  r.real_time = source.world().time().unscaled_time;
  backend_->record(r);
  return {slot, v.serial};
}

void AudioSystem::drain(int slot) {
  voices_[slot].state = State::Draining;
  voices_[slot].drain = 0;
}

void AudioSystem::release(int slot) {
  // Comes before the clip is reset, because the backend may read the samples until this call
  // returns.
  backend_->release_voice(slot);
  Voice& v = voices_[slot];
  v.clip.reset();
  v.source.reset();
  v.resolved.forget();
  v.state = State::Free;
  busy_ &= ~(uint64_t{1} << slot);
}

inline AudioSource* AudioSystem::source_of(Voice& v, const World& world) {
  // A freed component bumps the serial; one destroyed but not yet freed
  // resolves as before, and a dead object's is neither active nor enabled.
  return v.resolved.get(v.source, world);
}

void AudioSystem::stop(VoiceId id) {
  // Guards against old ids: without it, stopping a sound that ended long ago could silence
  // whatever now uses its slot.
  if (!is_playing(id)) return;
  backend_->stop_voice(id.slot);
  drain(id.slot);
}

void AudioSystem::stop_all_of(const AudioSource& source) {
  // Clearing the lowest set bit moves to the next used slot: from binary 10110 the walk visits
  // slots 1, 2 and 4.
  for (uint64_t busy = busy_; busy; busy &= busy - 1)
    if (const int i = std::countr_zero(busy); voices_[i].state == State::Playing && same_source(voices_[i], source)) {
      backend_->stop_voice(i);
      drain(i);
    }
}

bool AudioSystem::is_playing(VoiceId id) const {
  // The slot alone is not enough, since slots are reused; the serial tells this play from a later
  // one. The range test comes first so that an empty id, slot -1, does not index the array.
  return id.slot >= 0 && id.slot < kMaxVoices && voices_[id.slot].serial == id.serial &&
         voices_[id.slot].state == State::Playing;
}

int AudioSystem::one_shots_playing(const AudioSource& source) const {
  int n = 0;
  for (const Voice& v : voices_) n += v.state == State::Playing && v.one_shot && same_source(v, source) ? 1 : 0;
  return n;
}

int AudioSystem::voices_playing() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.state == State::Playing ? 1 : 0;
  return n;
}

void AudioSystem::add_listener(AudioListener& listener) {
  // Forces kept_listener_volume to resolve the list again, as its kept pointers no longer match.
  listeners_at_ = 0;
  // Dead references go first, so the count in the warning is right and front() can be
  // dereferenced.
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
  Ref<AudioListener> ref(&listener);
  for (const auto& r : listeners_)
    if (r == ref) return;
  listeners_.push_back(ref);
  if (listeners_.size() > 1)
    log_warning("There are " + std::to_string(listeners_.size()) + " audio listeners in the scene; sounds follow \"" +
                listeners_.front()->game_object().path() + "\"");
}

void AudioSystem::remove_listener(const AudioListener& listener) {
  listeners_at_ = 0;
  Ref<AudioListener> ref(&listener);
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r == ref || !r; });
}

float AudioSystem::listener_volume() const {
  for (const auto& r : listeners_)
    if (AudioListener* l = r.get())
      if (l->is_active_and_enabled()) return unit_volume(l->volume);
  return 1;
}

float AudioSystem::kept_listener_volume(const World& world) {
  // The raw pointers are reused only while the component serial is unchanged and this world is the
  // current one. In other cases they are resolved afresh, and a stored 0 keeps them from being
  // relied on later.
  if (listeners_at_ != world.component_serial() || World::current() != &world) {
    resolved_listeners_.clear();
    for (const auto& r : listeners_) resolved_listeners_.push_back(r.get());
    listeners_at_ = World::current() == &world ? world.component_serial() : 0;
  }
  // As listener_volume() reads them.
  for (AudioListener* l : resolved_listeners_)
    if (l && l->is_active_and_enabled()) return unit_volume(l->volume);
  return 1;
}

void AudioSystem::end_frame(World& world) {
  const float dt = world.time().unscaled_delta_time;
  const float listener = kept_listener_volume(world);
  // In slot order, as a walk over every slot; a release below clears only its own bit.
  for (uint64_t busy = busy_; busy; busy &= busy - 1) {
    const int i = std::countr_zero(busy);
    Voice& v = voices_[i];
    if (v.state == State::Draining) {
      v.drain += dt;
      // Waits for the device to finish the tail, but no longer than the limit, so a backend that
      // keeps reporting sound cannot hold the slot and clip for good.
      if (!backend_->voice_sounding(i) || v.drain > kDrainLimit) release(i);
      continue;
    }
    AudioSource* src = source_of(v, world);
    // Catches sources that went away or became inactive without stopping their voices; one-shots
    // end here as well.
    if (!src || !src->is_active_and_enabled()) {
      backend_->stop_voice(i);
      drain(i);
      continue;
    }
    // Read from the source each frame, so switching loop off lets the current pass run to its end,
    // and switching it on before then keeps the clip going.
    const bool loop = !v.one_shot && src->loop;
    if (v.fresh)
      v.fresh = false;  // the frame's time passed before it started
    else
      v.position += dt;
    const double length = v.clip->length();
    if (v.position >= length) {
      if (!loop) {
        drain(i);  // ended for the game; a device may still play its last samples
        continue;
      }
      // Keeps the overshoot so the loop stays in time: at length 2, position 2.01 becomes 0.01. A
      // frame longer than the clip also lands inside it.
      v.position = std::fmod(v.position, length);
    }
    const float gain = gain_for(*src, v.scale, listener);
    // The backend hears about a voice only when something changed, compared with the values last
    // sent.
    if (gain != v.gain || loop != v.loop) {
      backend_->update_voice(i, gain, loop);
      v.gain = gain;
      v.loop = loop;
    }
  }
}

}  // namespace platform
