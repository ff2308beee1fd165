// The remote settings are downloaded: any body must give a configuration
// that answers every read with a whole number (its default when the key is
// missing or holds anything else), never a crash or an exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/dispatch.h"
#include "platform/services/remote_settings.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = "/tmp/drovenmark-fuzz-remote-" + std::to_string(::getpid()) + ".json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  platform::JsonRemoteSettings settings(g_path);
  settings.check_local_file();
  settings.fetch(platform::RemoteAttributes{}, platform::RemoteAttributes{});
  platform::MainThreadQueue::instance().drain();
  if (settings.completed_count() != 1) __builtin_trap();

  for (const char* key : {"Priority", "", "missing"}) {
    const int a = settings.get_int(key, 7), b = settings.get_int(key, -3);
    if (!settings.has_key(key) && (a != 7 || b != -3)) __builtin_trap();
    if (a != b && !(a == 7 && b == -3)) __builtin_trap();  // a stored number reads the same whatever the default
  }
  return 0;
}
