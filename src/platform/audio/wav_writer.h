#pragma once
// Writes a clip as a 16-bit PCM mono WAV file, for listening to the synthesized
// sounds or measuring them with other tools.
#include <string>

#include "platform/audio/audio_clip.h"

namespace platform {

// False, with an error in the log, when the file cannot be written.
bool write_wav(const std::string& path, const AudioClip& clip);

}  // namespace platform
