// Downloaded images are untrusted: any bytes must give a texture that keeps
// its promises or an error, never a crash or an oversized buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/services/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = platform::decode_image(std::span<const uint8_t>(data, size), "fuzz");
  if (result.ok()) {
    const auto& t = *result.texture;
    const bool sane = t.width > 0 && t.height > 0 && t.width <= platform::kMaxImageSide &&
                      t.height <= platform::kMaxImageSide &&
                      t.rgba.size() == static_cast<size_t>(t.width) * t.height * 4 && result.error.empty();
    if (!sane) __builtin_trap();
  } else if (result.error.empty()) {
    __builtin_trap();
  }
  return 0;
}
