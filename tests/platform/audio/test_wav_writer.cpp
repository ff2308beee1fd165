/*
 * Writes a clip to disk, reads the raw bytes back and checks the 44-byte header and the
 * little-endian 16-bit samples at fixed offsets; a path that cannot be opened must give false and
 * a logged error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/wav_writer.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

// The top byte is cast before shifting because a uint8_t promotes to int, where a value of 128 or
// more would reach the sign bit.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t s16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

TEST(WavWriter, WritesMono16BitPcmWithTheClipsRateAndSamples) {
  AudioClip c;
  c.name = "Test";
  c.sample_rate = 22050;
  c.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f};
  std::string path = std::string(DROVENMARK_BINARY_DIR) + "/test_wav_writer.wav";
  ASSERT_TRUE(write_wav(path, c));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());

  // Six samples make 44 + 12 = 56 bytes. The assertion ends the test here on a wrong size, before
  // the fixed offsets below are read.
  ASSERT_EQ(b.size(), 44u + 2 * c.samples.size());
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(b[22], 1);  // channels
  EXPECT_EQ(u32(b, 24), 22050u);
  EXPECT_EQ(u32(b, 28), 44100u);  // bytes a second
  EXPECT_EQ(b[34], 16);           // bits
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(b, 40), 2 * c.samples.size());
  // The values fit a scale of 32767 with rounding: 0.5 gives 16383.5 and becomes 16384. The
  // out-of-range 3.0 is held at full scale, and -1.0 gives -32767, not -32768.
  const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767};
  for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_EQ(s16(b, 44 + 2 * i), expected[i]) << i;
}

TEST(WavWriter, UnwritablePathLogsAnErrorAndReturnsFalse) {
  AudioClip c;
  c.name = "Test";
  c.samples = {0.1f};
  ScopedLogCapture log;
  EXPECT_FALSE(write_wav("/nonexistent-dir/x.wav", c));
  EXPECT_TRUE(log.contains("Cannot write \"/nonexistent-dir/x.wav\": the file cannot be opened"));
}

}  // namespace
