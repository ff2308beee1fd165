#include "platform/audio/clip_cache.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// magic, key length, key, clip count, then per clip: name length, name,
// sample rate, sample count, samples (float); last a checksum of all before.
constexpr char kMagic[8] = {'D', 'M', 'C', 'L', 'I', 'P', 'S', '1'};
// No clip of ours is near this long; a count past it is damage.
constexpr uint32_t kMaxSamples = 44100u * 120;
constexpr uint32_t kMaxName = 256;

// 64-bit words at a time: a few megabytes checked in well under a millisecond.
uint64_t checksum(const unsigned char* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

class Reader {
 public:
  Reader(const std::vector<unsigned char>& b, size_t end) : b_(b), end_(end) {}
  bool bytes(void* out, size_t n) {
    if (end_ - at_ < n) return false;
    std::memcpy(out, b_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool u32(uint32_t& v) { return bytes(&v, 4); }
  bool text(std::string& s, uint32_t max) {
    uint32_t n;
    if (!u32(n) || n > max || end_ - at_ < n) return false;
    s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool done() const { return at_ == end_; }

 private:
  const std::vector<unsigned char>& b_;
  size_t end_;
  size_t at_ = 0;
};

void put(std::vector<unsigned char>& b, const void* p, size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  b.insert(b.end(), c, c + n);
}
void put_u32(std::vector<unsigned char>& b, uint32_t v) { put(b, &v, 4); }
void put_text(std::vector<unsigned char>& b, std::string_view s) {
  put_u32(b, static_cast<uint32_t>(s.size()));
  put(b, s.data(), s.size());
}

}  // namespace

ClipCacheRead read_clip_cache(const std::string& path, std::string_view key,
                              std::vector<std::shared_ptr<AudioClip>>& out, std::string& why) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ClipCacheRead::Missing;
  std::vector<unsigned char> b;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) b.resize(static_cast<size_t>(size));
  const bool whole = !ec && std::fread(b.data(), 1, b.size(), f) == b.size();
  std::fclose(f);
  if (!whole) {
    why = "could not be read";
    return ClipCacheRead::Damaged;
  }
  if (b.size() < sizeof kMagic + 8 || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    why = "not a clip cache";
    return ClipCacheRead::Damaged;
  }
  Reader r(b, b.size() - 8);
  char magic[sizeof kMagic];
  std::string file_key;
  if (!r.bytes(magic, sizeof magic) || !r.text(file_key, kMaxName)) {
    why = "cut short";
    return ClipCacheRead::Damaged;
  }
  if (file_key != key) return ClipCacheRead::Stale;
  uint64_t stored;
  std::memcpy(&stored, b.data() + b.size() - 8, 8);
  if (stored != checksum(b.data(), b.size() - 8)) {
    why = "checksum mismatch";
    return ClipCacheRead::Damaged;
  }
  uint32_t count;
  std::vector<std::shared_ptr<AudioClip>> clips;
  bool ok = r.u32(count) && count <= kMaxName;
  for (uint32_t i = 0; ok && i < count; ++i) {
    auto c = std::make_shared<AudioClip>();
    uint32_t rate, n;
    ok = r.text(c->name, kMaxName) && r.u32(rate) && r.u32(n) && rate > 0 && rate <= 192000 && n <= kMaxSamples;
    if (!ok) break;
    c->sample_rate = static_cast<int>(rate);
    c->samples.resize(n);
    ok = r.bytes(c->samples.data(), n * sizeof(float));
    clips.push_back(std::move(c));
  }
  if (!ok || !r.done()) {
    why = "bad clip entry";
    return ClipCacheRead::Damaged;
  }
  out = std::move(clips);
  return ClipCacheRead::Ok;
}

bool write_clip_cache(const std::string& path, std::string_view key,
                      const std::vector<std::shared_ptr<AudioClip>>& clips, std::string& error) {
  std::vector<unsigned char> b;
  size_t samples = 0;
  for (const auto& c : clips) samples += c ? c->samples.size() : 0;
  b.reserve(64 + key.size() + clips.size() * 64 + samples * sizeof(float));
  put(b, kMagic, sizeof kMagic);
  put_text(b, key);
  uint32_t count = 0;
  for (const auto& c : clips) count += c ? 1 : 0;
  put_u32(b, count);
  for (const auto& c : clips) {
    if (!c) continue;
    put_text(b, c->name);
    put_u32(b, static_cast<uint32_t>(c->sample_rate));
    put_u32(b, static_cast<uint32_t>(c->samples.size()));
    put(b, c->samples.data(), c->samples.size() * sizeof(float));
  }
  const uint64_t sum = checksum(b.data(), b.size());
  put(b, &sum, 8);

  const std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = "cannot write " + temp;
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
