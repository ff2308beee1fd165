#include "platform/services/image_decode.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/log.h"

namespace platform {

namespace {

DecodedImage failure(std::string error) { return DecodedImage{nullptr, std::move(error)}; }

std::string reason() {
  const char* r = stbi_failure_reason();
  return r ? r : "unknown reason";
}

void append_to_file(void* context, void* data, int size) {
  auto* file = static_cast<std::FILE*>(context);
  std::fwrite(data, 1, static_cast<size_t>(size), file);
}

// The packaged JPEG reader fills a Huffman table from the 16 code counts of a
// DHT segment without checking that they add up to at most 256, and so writes
// past the table. Walk the markers the way the reader does and refuse such a
// table before it gets there. Any other damage is left to the reader.
bool jpeg_huffman_tables_fit(std::span<const uint8_t> b) {
  auto byte = [&](size_t k) -> unsigned { return k < b.size() ? b[k] : 0u; };  // the reader reads 0 past the end
  // The reader takes any run of 0xFF before the start-of-image marker.
  size_t i = 0;
  while (i < b.size() && b[i] == 0xFF) ++i;
  if (i == 0 || i >= b.size() || b[i] != 0xD8) return true;  // not a JPEG
  ++i;
  while (i < b.size()) {
    // Bytes between markers are skipped, as is scan data: a 0xFF there is
    // followed by 0x00 (stuffing) or a restart marker.
    if (b[i] != 0xFF) {
      ++i;
      continue;
    }
    while (i < b.size() && b[i] == 0xFF) ++i;
    if (i >= b.size()) break;
    const unsigned m = b[i++];
    if (m == 0x00 || (m >= 0xD0 && m <= 0xD8)) continue;
    if (m == 0xD9) break;  // end of image
    const size_t length = (byte(i) << 8) | byte(i + 1);
    if (m == 0xC4) {
      size_t p = i + 2;
      long left = static_cast<long>(length) - 2;
      while (left > 0 && p < b.size()) {
        const unsigned q = byte(p++);
        if ((q >> 4) > 1 || (q & 15) > 3) break;  // the reader stops here
        unsigned codes = 0;
        for (int k = 0; k < 16; ++k) codes += byte(p++);
        if (codes > 256) return false;
        p += codes;
        left -= 17 + static_cast<long>(codes);
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

DecodedImage decode_image(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.empty()) return failure("no image data");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return failure("image data too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());

  if (!jpeg_huffman_tables_fit(bytes))
    return failure("image data is damaged (bad JPEG Huffman table)");

  // Read the header first so an oversized image is refused before any pixel
  // buffer is allocated.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels))
    return failure("not a readable PNG or JPEG image (" + reason() + ")");
  if (w <= 0 || h <= 0) return failure("image has no pixels");
  if (w > kMaxImageSide || h > kMaxImageSide)
    return failure("image is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                   std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide));

  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
  if (!pixels) return failure("image data is damaged (" + reason() + ")");

  auto tex = std::make_shared<Texture>();
  tex->name = std::move(name);
  tex->width = dw;
  tex->height = dh;
  tex->rgba.assign(pixels, pixels + static_cast<size_t>(dw) * dh * 4);
  stbi_image_free(pixels);
  return DecodedImage{std::move(tex), {}};
}

DecodedImage decode_image(std::string_view bytes, std::string name) {
  return decode_image(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      std::move(name));
}

bool write_png(const std::string& path, const Texture& texture) {
  const size_t expected = static_cast<size_t>(texture.width > 0 ? texture.width : 0) *
                          static_cast<size_t>(texture.height > 0 ? texture.height : 0) * 4;
  if (expected == 0 || texture.rgba.size() != expected) {
    log_error("write_png: texture \"" + texture.name + "\" has no valid pixels; " + path + " not written");
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    log_error("write_png: cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  const int encoded = stbi_write_png_to_func(append_to_file, file, texture.width, texture.height, 4,
                                             texture.rgba.data(), texture.width * 4);
  const bool write_failed = std::ferror(file) != 0;
  const bool close_failed = std::fclose(file) != 0;
  if (!encoded || write_failed || close_failed) {
    log_error("write_png: writing " + path + " failed");
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
