#pragma once
// Inside the World's own sources only: a small stack of scratch lists so
// activation walks (which may nest through callbacks) reuse memory instead of
// allocating on every set_active.
#include <memory>
#include <vector>

namespace platform {

class GameObject;

namespace detail {

struct ScratchStack {
  std::vector<std::unique_ptr<std::vector<GameObject*>>> lists;
  size_t depth = 0;
  std::vector<GameObject*>& acquire() {
    if (depth == lists.size()) lists.push_back(std::make_unique<std::vector<GameObject*>>());
    auto& l = *lists[depth++];
    l.clear();
    return l;
  }
  void release() { --depth; }
};
extern ScratchStack g_scratch;

struct ScratchGuard {
  std::vector<GameObject*>& a = g_scratch.acquire();
  std::vector<GameObject*>& b = g_scratch.acquire();
  ~ScratchGuard() {
    g_scratch.release();
    g_scratch.release();
  }
};

}  // namespace detail
}  // namespace platform
