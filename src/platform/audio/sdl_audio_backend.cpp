#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include <string>

#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// ALSA's messages, to the log's info lines instead of stderr.
void alsa_to_log(const char* file, int line, const char* function, int, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  log_info(std::string("ALSA: ") + text + " (" + (file ? file : "?") + ":" + std::to_string(line) + ", " +
           (function ? function : "?") + ")");
}

// Without a sound card ALSA prints eight lines of its own on stderr while SDL
// looks for a device; the game says once that it runs silent instead. The
// handler goes on the library SDL will load (same name, same copy), which
// stays loaded so the handler stays set.
void quiet_alsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;  // no ALSA: nothing that could print
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&alsa_to_log);
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
  // Closing waits for a running callback, so the clips are safe to free after.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::open(int sample_rate) {
  if (device_) return true;
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_info(std::string("No audio output (") + SDL_GetError() + "); sounds play silently");
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = sample_rate > 0 ? sample_rate : 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms: short enough for button clicks
  want.callback = [](void* self, Uint8* stream, int len) { callback(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    log_info(std::string("No audio device (") + SDL_GetError() + "); sounds play silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  channels_ = have.channels > 0 ? have.channels : 1;
  mixer_.set_output_rate(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  log_info("Audio output: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
           std::to_string(have.freq) + " Hz, " + std::to_string(channels_) + " channels");
  return true;
}

std::unique_ptr<AudioBackend> SdlAudioBackend::open_or_null(int sample_rate) {
  auto sdl = std::make_unique<SdlAudioBackend>();
  if (sdl->open(sample_rate)) return sdl;
  return std::make_unique<NullAudioBackend>();
}

void SdlAudioBackend::callback(void* self, uint8_t* stream, int len) {
  // SDL holds the device lock while it calls us.
  auto* b = static_cast<SdlAudioBackend*>(self);
  const int frames = len / static_cast<int>(sizeof(float) * b->channels_);
  b->mixer_.mix(reinterpret_cast<float*>(stream), frames, b->channels_);
  b->callbacks_.fetch_add(1, std::memory_order_relaxed);
}

void SdlAudioBackend::lock() const {
  if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudioBackend::unlock() const {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::start_voice(int slot, const AudioClip& clip, float gain, bool loop) {
  lock();
  mixer_.start(slot, clip.samples.data(), clip.samples.size(), clip.sample_rate, gain, loop);
  unlock();
}

void SdlAudioBackend::update_voice(int slot, float gain, bool loop) {
  lock();
  mixer_.set(slot, gain, loop);
  unlock();
}

void SdlAudioBackend::stop_voice(int slot) {
  lock();
  mixer_.fade_out(slot);
  unlock();
}

// The device stops calling back: silence, and the mixer's voices stay where they were.
void SdlAudioBackend::set_paused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::release_voice(int slot) {
  lock();
  mixer_.stop(slot);
  unlock();
}

bool SdlAudioBackend::voice_sounding(int slot) const {
  lock();
  bool on = mixer_.active(slot);
  unlock();
  return on;
}

void SdlAudioBackend::render(float* out, int frames) {
  lock();
  mixer_.mix(out, frames, channels_);
  unlock();
}

}  // namespace platform
