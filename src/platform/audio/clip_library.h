#pragma once
// The game's clips by name, synthesized on first request and kept. The names
// are the sound player's operation names, each with a sound of its own
// (play_click_sound plays the Click, as the sound player does), the level's
// event sounds and the music loops.
#include <memory>
#include <string>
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
  // Makes every clip now (at scene build), so nothing is synthesized mid-level:
  // from the cache file when one is set and holds this build's clips, else by
  // synthesis, after which the cache file is written. A clip asked for
  // earlier comes from the cache file too.
  void preload();
  // The file preload reads and writes; empty: none.
  void use_cache_file(std::string path);
  // Key of this build's clips in the cache file.
  static std::string cache_key();

 private:
  struct Entry {
    std::string_view name;
    std::string_view same_as;  // empty: its own sound
    std::shared_ptr<AudioClip> (*make)(std::string);
    std::shared_ptr<AudioClip> clip;
  };
  Entry* find(std::string_view name);
  void read_cache();

  std::vector<Entry> entries_;
  std::string cache_path_;
  bool cache_read_ = false;    // tried this cache file already
  bool cache_wanted_ = false;  // it lacks clips made since: preload writes it
};

}  // namespace platform
