#pragma once
// PNG and JPEG bytes to RGBA textures, and textures to PNG files.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/texture.h"

namespace platform {

// Largest width and height accepted by decode_image.
constexpr int kMaxImageSide = 4096;

struct DecodedImage {
  std::shared_ptr<Texture> texture;  // null on failure
  std::string error;                 // why, when texture is null

  bool ok() const { return texture != nullptr; }
};

// Decodes PNG or JPEG data to RGBA, rows top to bottom. Anything else, a
// truncated file, or a side of 0 or over kMaxImageSide gives an error, never a
// crash. Safe to call from any thread.
DecodedImage decode_image(std::span<const uint8_t> bytes, std::string name);
DecodedImage decode_image(std::string_view bytes, std::string name);

// Writes the texture as an RGBA PNG file; false (and an error in the log) when
// the texture is empty or the file cannot be written.
bool write_png(const std::string& path, const Texture& texture);

}  // namespace platform
