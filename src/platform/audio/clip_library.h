#pragma once
// The game's clips by name, synthesized on first request and kept. The names
// are the sound player's operation names, each with a sound of its own
// (play_click_sound plays the Click, as the sound player does), the level's
// event sounds and the music loops.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

class ClipLibrary {
 public:
  ClipLibrary();

  // One library for the process: clips never change, so every world shares them.
  static ClipLibrary& shared();

  // The clip called name; an unknown name logs a warning and gives nullptr.
  std::shared_ptr<AudioClip> clip(std::string_view name);
  bool has(std::string_view name) const;
  // Every name answered, in table order.
  std::vector<std::string_view> names() const;
  // Makes every clip now (at scene build), so nothing is synthesized mid-level.
  void preload();

 private:
  struct Entry {
    std::string_view name;
    std::string_view same_as;  // empty: its own sound
    std::shared_ptr<AudioClip> (*make)(std::string);
    std::shared_ptr<AudioClip> clip;
  };
  Entry* find(std::string_view name);

  std::vector<Entry> entries_;
};

}  // namespace platform
