#pragma once
// The synthesized clips kept in one file, so that a start reads them instead
// of making them again. The file carries a key (the synthesizer's version and
// build): a file with another key, or a damaged one, reads as no cache.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

enum class ClipCacheRead { Ok, Missing, Stale, Damaged };

// Every clip of the file into out (nothing on failure); why says what was
// wrong with a damaged file.
ClipCacheRead read_clip_cache(const std::string& path, std::string_view key,
                              std::vector<std::shared_ptr<AudioClip>>& out, std::string& why);
// Replaces the file as a whole (written beside it, then renamed), so a crash
// mid-write leaves the old file or none. False with error on failure.
bool write_clip_cache(const std::string& path, std::string_view key,
                      const std::vector<std::shared_ptr<AudioClip>>& clips, std::string& error);

}  // namespace platform
