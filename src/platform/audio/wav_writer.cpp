/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and writes it
 * out in one call. The small helpers append to one byte vector, so the order of the calls is the
 * file's layout. They store numbers low byte first whatever the host's byte order.
 */
#include "platform/audio/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xff));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void put_tag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

bool write_wav(const std::string& path, const AudioClip& clip) {
  if (clip.sample_rate <= 0) {
    log_error("Cannot write \"" + path + "\": clip \"" + clip.name + "\" has no sample rate");
    return false;
  }
  // Two bytes per sample: 1000 samples give 2000 data bytes, a RIFF size of 2036 and a file of
  // 2044.
  const uint32_t data_bytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + data_bytes);
  put_tag(b, "RIFF");
  put32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<uint32_t>(clip.sample_rate));
  put32(b, static_cast<uint32_t>(clip.sample_rate) * 2);
  put16(b, 2);
  put16(b, 16);
  put_tag(b, "data");
  put32(b, data_bytes);
  for (float s : clip.samples) {
    // NaN becomes silence, and clamping keeps the rounded value within -32767 to 32767, so it fits
    // int16_t.
    float c = std::isnan(s) ? 0.0f : (s > 1 ? 1 : (s < -1 ? -1 : s));
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log_error("Cannot write \"" + path + "\": the file cannot be opened");
    return false;
  }
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose flushes buffered bytes and can fail itself; calling it first closes the file even after
  // a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) log_error("Cannot write \"" + path + "\": the write failed");
  return ok;
}

}  // namespace platform
