#pragma once
// Callbacks added in code (a button's clicks, a slider's changes). Adding
// and removing while they run is safe; removal takes effect at once. A copy
// (a cloned widget) starts without listeners: they belong to the code that
// added them, not to the object.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) { return *this; }

  void add(Fn fn) {
    if (fn) list_.push_back(std::make_shared<Fn>(std::move(fn)));
  }
  void remove_all() { list_.clear(); }
  size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

  void invoke(Args... args) {
    size_t n = list_.size();  // listeners added meanwhile wait for the next call
    for (size_t i = 0; i < n && i < list_.size(); ++i) {
      std::shared_ptr<Fn> keep = list_[i];  // survives a remove_all from inside
      (*keep)(args...);
    }
  }

 private:
  std::vector<std::shared_ptr<Fn>> list_;
};

}  // namespace platform
