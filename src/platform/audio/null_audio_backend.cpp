#include "platform/audio/null_audio_backend.h"

namespace platform {

NullAudioBackend::NullAudioBackend(size_t capacity) : ring_(capacity > 0 ? capacity : 1) {}

void NullAudioBackend::record(const PlayRecord& r) {
  ring_[total_ % ring_.size()] = r;
  ++total_;
  if (observer_) observer_(r);
}

std::vector<PlayRecord> NullAudioBackend::records() const {
  std::vector<PlayRecord> out;
  const size_t n = total_ < ring_.size() ? total_ : ring_.size();
  out.reserve(n);
  for (size_t i = total_ - n; i < total_; ++i) out.push_back(ring_[i % ring_.size()]);
  return out;
}

const PlayRecord* NullAudioBackend::last() const { return total_ ? &ring_[(total_ - 1) % ring_.size()] : nullptr; }

void NullAudioBackend::clear() { total_ = 0; }

}  // namespace platform
