#pragma once
// Silent output for headless runs and tests. It keeps the latest plays in a
// fixed ring (nothing allocated per play) and can pass each one on as it
// happens, so a transcript or a test can see what sounded.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform {

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(size_t capacity = 1024);

  const char* name() const override { return "null"; }
  void start_voice(int, const AudioClip&, float, bool) override {}
  void update_voice(int, float, bool) override {}
  void stop_voice(int) override {}
  void release_voice(int) override {}
  bool voice_sounding(int) const override { return false; }
  void record(const PlayRecord& r) override;

  // The kept plays, oldest first (the latest `capacity` of them).
  std::vector<PlayRecord> records() const;
  const PlayRecord* last() const;
  size_t total() const { return total_; }  // every play since the last clear
  void clear();

  // Called with every play as it happens.
  void set_observer(std::function<void(const PlayRecord&)> observer) { observer_ = std::move(observer); }

 private:
  std::vector<PlayRecord> ring_;
  size_t total_ = 0;
  std::function<void(const PlayRecord&)> observer_;
};

}  // namespace platform
