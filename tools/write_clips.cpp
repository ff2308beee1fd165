// Writes every synthesized clip to DIR/NAME.wav and prints its length, peak
// and loudness, to listen to them or look at them in other tools.
// Usage: write_clips DIR [NAME...]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/audio/wav_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: write_clips DIR [NAME...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  platform::ClipLibrary lib;
  std::vector<std::string> names(argv + 2, argv + argc);
  // With no names given, argv + 2 equals argv + argc and the list is empty, which means every
  // clip.
  if (names.empty())
    for (std::string_view n : lib.names()) names.emplace_back(n);
  std::printf("%-32s %7s %6s %6s %6s\n", "clip", "seconds", "peak", "rms", "ms");
  int failed = 0;
  for (const std::string& n : names) {
    if (!lib.has(n)) {
      std::fprintf(stderr, "no clip \"%s\"\n", n.c_str());
      // An unknown name is counted and passed over, so the others are still written.
      ++failed;
      continue;
    }
    // Times the clip() call alone, before the measuring and the file writing.
    const auto t0 = std::chrono::steady_clock::now();
    auto clip = lib.clip(n);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double sum = 0;
    float peak = 0;
    for (float s : clip->samples) {
      peak = std::max(peak, std::fabs(s));
      // Summed in double, as a float total would lose small squares over a long clip.
      sum += static_cast<double>(s) * s;
    }
    // An empty clip gives 0 here instead of 0 / 0.
    const double rms = clip->samples.empty() ? 0 : std::sqrt(sum / clip->samples.size());
    std::printf("%-32s %7.2f %6.3f %6.3f %6.1f\n", n.c_str(), clip->length(), peak, rms, ms);
    if (!platform::write_wav(dir + "/" + n + ".wav", *clip)) ++failed;
  }
  // Reduced to 0 or 1, because a raw count of 256 would reach a POSIX shell as 0.
  return failed ? 1 : 0;
}
