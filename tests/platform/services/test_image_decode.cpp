/*
 * Tests image decoding and PNG writing on images built in memory. Helpers encode small pictures
 * with stb_image_write and then damage chosen bytes, so the decoder meets both good files and
 * headers that lie about sizes. Good input must yield the expected pixels; bad input must yield an
 * error text and no texture. The writing tests send a texture through a file and back, and check
 * that refused writes leave one error in the log and no file.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/image_decode.h"

namespace {

using platform::decode_image;
using platform::Texture;

// Write callback for stb_image_write, with the target string as its context. It appends because an
// encoder may deliver one image in several pieces.
void append(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Pixels whose value tells where they came from: r = x, g = y, b and a fixed.
std::vector<uint8_t> gradient(int w, int h) {
  // Widening the first factor makes the whole product size_t arithmetic, not int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 40);
      p[1] = static_cast<uint8_t>(y * 40);
      p[2] = 200;
      // Alpha falls with x, 255, 254, 253 along a row of three, so a decoder that dropped it would
      // be noticed.
      p[3] = static_cast<uint8_t>(255 - x);
    }
  return px;
}

std::string png(int w, int h) {
  std::string out;
  auto px = gradient(w, h);
  // The last argument is the row stride in bytes; rows are packed, so it is four times the width.
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

// One flat colour survives lossy compression nearly unchanged, which allows a narrow tolerance in
// the test.
std::string jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < px.size(); i += 3) px[i] = r, px[i + 1] = g, px[i + 2] = b;
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), 95);
  return out;
}

// A well-formed file, so its rejection is due to the format and not to damage.
std::string bmp(int w, int h) {
  std::string out;
  auto px = gradient(w, h);
  stbi_write_bmp_to_func(append, &out, w, h, 4, px.data());
  return out;
}

// A 1 x 1 PNG whose header claims another width (the header CRC is not checked
// by the reader, so this reaches the size checks).
std::string png_claiming_width(uint32_t width) {
  // The width occupies bytes 16 to 19, highest byte first: 0x7fffffff is stored as 7f ff ff ff.
  std::string data = png(1, 1);
  // signature (8) + chunk length (4) + "IHDR" (4), then the big-endian width.
  for (int i = 0; i < 4; ++i) data[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
  return data;
}

// A JPEG whose first Huffman table claims 16 x 255 codes (a table holds 256).
std::string jpeg_with_oversized_huffman_table() {
  std::string data = jpeg(8, 8, 10, 20, 30);
  const size_t dht = data.find("\xff\xc4");
  // Without this exit, npos + 5 would wrap round to 4 and the loop would overwrite the start of
  // the file.
  if (dht == std::string::npos) return {};
  // marker (2) + length (2) + class/id (1), then the 16 counts.
  for (size_t k = 0; k < 16; ++k) data[dht + 5 + k] = '\xff';
  return data;
}

// A 1 x 1 PNG followed by an image-data chunk that claims 2 GB it does not have.
std::string png_claiming_huge_chunk() {
  std::string data = png(1, 1);
  const size_t idat = data.find("IDAT");
  // The length field sits in the four bytes before the chunk type, so the cut removes both and the
  // forged chunk takes their place.
  data.resize(idat - 4);
  // The claimed length is 0x7ffffff0, or 2147483632 bytes, while 16 bytes follow.
  data += std::string("\x7f\xff\xff\xf0", 4) + "IDAT" + std::string(16, '\0');
  return data;
}

// The process id keeps test runs that happen at the same time from sharing a file.
std::filesystem::path temp_path(const std::string& leaf) {
  return std::filesystem::temp_directory_path() / ("drovenmark_test_" + std::to_string(::getpid()) + "_" + leaf);
}

TEST(DecodeImage, PngKeepsEveryPixelWithRowsTopToBottom) {
  // Unequal sides reveal swapped dimensions, and the green value, 0 in the first row and 40 in the
  // second, reveals flipped rows.
  auto result = decode_image(png(3, 2), "grad");
  ASSERT_TRUE(result.ok()) << result.error;
  const Texture& t = *result.texture;
  EXPECT_EQ(t.name, "grad");
  EXPECT_EQ(t.width, 3);
  EXPECT_EQ(t.height, 2);
  EXPECT_EQ(t.rgba, gradient(3, 2));
}

TEST(DecodeImage, JpegDecodesToOpaqueRgba) {
  auto result = decode_image(jpeg(16, 8, 200, 40, 90), "photo");
  ASSERT_TRUE(result.ok()) << result.error;
  const Texture& t = *result.texture;
  EXPECT_EQ(t.width, 16);
  EXPECT_EQ(t.height, 8);
  // Has to hold before the pixels are indexed below.
  ASSERT_EQ(t.rgba.size(), 16u * 8 * 4);
  // Lossy: close to the colour written, fully opaque.
  EXPECT_NEAR(t.rgba[0], 200, 6);
  EXPECT_NEAR(t.rgba[1], 40, 6);
  EXPECT_NEAR(t.rgba[2], 90, 6);
  // The encoded image had three channels, so the decoder supplies this value.
  EXPECT_EQ(t.rgba[3], 255);
}

TEST(DecodeImage, SideLimitIsInclusive) {
  struct Case {
    int w, h;
    // A side of 4096 is the largest allowed, and 4097 fails as width and as height.
    bool ok;
  } cases[] = {{4096, 1, true}, {4097, 1, false}, {1, 4097, false}};
  for (const auto& c : cases) {
    auto result = decode_image(png(c.w, c.h), "edge");
    EXPECT_EQ(result.ok(), c.ok) << c.w << " x " << c.h << ": " << result.error;
    if (!c.ok) {
      EXPECT_FALSE(result.error.empty());
    }
  }
}

TEST(DecodeImage, BadDataGivesAnErrorNotATexture) {
  const std::string good = png(4, 4);
  struct Case {
    const char* what;
    std::string bytes;
    // The default empty text is found in any message, so such cases accept any error as long as it
    // is not empty.
    const char* error_part = "";
  } cases[] = {
      {"empty", ""},
      {"text", "<html>not an image</html>"},
      {"png signature only", good.substr(0, 8)},
      {"truncated png", good.substr(0, good.size() / 2)},
      {"truncated jpeg", jpeg(16, 16, 1, 2, 3).substr(0, 40)},
      {"zero width", png_claiming_width(0)},
      {"huge width", png_claiming_width(0x7fffffff)},
      {"bmp is not accepted", bmp(2, 2)},
      // Found by fuzzing: these reach memory faults or multi-gigabyte
      // allocations inside the reader unless stopped before it.
      {"jpeg huffman table too large", jpeg_with_oversized_huffman_table(), "Huffman"},
      {"jpeg huffman table too large after fill bytes", "\xff\xff" + jpeg_with_oversized_huffman_table(),
       "Huffman"},
      {"png chunk longer than the file", png_claiming_huge_chunk(), "outofmem"},
  };
  // The two fill bytes in one Huffman case move the table by two positions, so a check tied to
  // fixed offsets would miss it.
  for (const auto& c : cases) {
    auto result = decode_image(c.bytes, c.what);
    EXPECT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.texture, nullptr) << c.what;
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << c.what << ": " << result.error;
    EXPECT_FALSE(result.error.empty()) << c.what;
  }
}

TEST(WritePng, WritesAFileThatDecodesToTheSamePixels) {
  Texture t;
  t.name = "shot";
  t.width = 5;
  t.height = 3;
  t.rgba = gradient(5, 3);
  const auto path = temp_path("shot.png");
  ASSERT_TRUE(platform::write_png(path.string(), t));

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Removed before the assertions, so a failed one leaves no file behind.
  std::filesystem::remove(path);
  auto back = decode_image(bytes, "back");
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.texture->width, 5);
  EXPECT_EQ(back.texture->height, 3);
  EXPECT_EQ(back.texture->rgba, t.rgba);
}

TEST(WritePng, RefusesBadTexturesAndUnwritablePaths) {
  Texture short_pixels;
  short_pixels.name = "short";
  short_pixels.width = 4;
  short_pixels.height = 4;
  // A 4 x 4 texture needs 64 bytes, so ten cannot match.
  short_pixels.rgba.resize(10);
  Texture empty;
  empty.name = "empty";
  Texture fine;
  fine.name = "fine";
  fine.width = 1;
  fine.height = 1;
  // This texture is valid, which leaves the missing directory as the sole reason for its failure.
  fine.rgba = {1, 2, 3, 4};

  struct Case {
    const char* what;
    const Texture* texture;
    std::string path;
  } cases[] = {
      {"pixel count does not match the size", &short_pixels, temp_path("short.png").string()},
      {"no pixels", &empty, temp_path("empty.png").string()},
      {"missing directory", &fine, temp_path("no_such_dir/fine.png").string()},
  };
  for (const auto& c : cases) {
    // A new capture for each case makes the expected count of one message apply to that case
    // alone.
    platform::ScopedLogCapture log;
    EXPECT_FALSE(platform::write_png(c.path, *c.texture)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, platform::LogLevel::Error) << c.what;
    EXPECT_NE(log.lines()[0].text.find(c.path), std::string::npos) << c.what;
  }
}

}  // namespace
