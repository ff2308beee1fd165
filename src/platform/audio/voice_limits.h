#pragma once

namespace platform {

// Voices that can sound at once, across all sources. A level fires a shot
// sound per turret every 0.2 s plus gates, spawns and deaths; 64 leaves room.
inline constexpr int kMaxVoices = 64;

}  // namespace platform
