#pragma once
// One signal type for every event in the engine and the game: input,
// interface listeners, service results, the game's static events.
//
//   Signal<Vec2, bool> moved;
//   moved.connect<&Runner::on_moved>(this);      // a component: held by handle
//   ScopedConnection c = moved.connect([&](Vec2, bool) { ... });
//   moved.emit(dir, false);
//
// A component subscriber is held by its handle, never by its address: once
// the component is destroyed it is skipped and dropped, never called, so no
// event keeps a raw pointer to a component across frames. Other subscribers
// (plain callables, plain objects) belong to the code that connected them,
// which disconnects them, or holds a ScopedConnection that does.
//
// Emitting allocates nothing. Subscribers run in connection order. One that
// disconnects (itself or another) during an emit is not called after that;
// one connected during an emit is called from the next emit on. Connecting
// may allocate: the list grows, and a callable larger than a few pointers is
// kept on the heap.
//
// A signal belongs to its place, not to its value: a copy starts without
// subscribers and assigning one to another leaves both lists as they were
// (a cloned button does not click for its template's listeners).
// Main thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

namespace detail {
// What a Connection needs of a signal, whatever its arguments.
class SignalCore {
 public:
  virtual ~SignalCore() = default;
  virtual void disconnect(uint64_t id) = 0;
  virtual bool connected(uint64_t id) const = 0;
};
// The component behind a handle, or null once it is destroyed (or marked for it).
Component* live_component(Handle h);
// Entries held by every signal in the process, dropped ones included until
// they are removed: what a long run watches for growth.
inline std::atomic<long> signal_entries{0};
}  // namespace detail

// Subscriber entries held by all signals together (see detail::signal_entries).
inline long signal_subscriber_count() { return detail::signal_entries.load(std::memory_order_relaxed); }

// A subscription. Copies name the same subscription. Reads as disconnected
// once the subscriber is disconnected, dropped or the signal is gone.
class Connection {
 public:
  Connection() = default;
  bool connected() const {
    auto core = core_.lock();
    return core && core->connected(id_);
  }
  explicit operator bool() const { return connected(); }
  void disconnect() {
    if (auto core = core_.lock()) core->disconnect(id_);
    core_.reset();
    id_ = 0;
  }

 private:
  template <class... Args>
  friend class Signal;
  Connection(std::weak_ptr<detail::SignalCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}

  std::weak_ptr<detail::SignalCore> core_;
  uint64_t id_ = 0;
};

// Disconnects when it goes out of scope (or is reset or assigned another).
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.disconnect();
      c_ = std::exchange(o.c_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { c_.disconnect(); }

  bool connected() const { return c_.connected(); }
  explicit operator bool() const { return connected(); }
  void reset() { c_.disconnect(); }
  // Keeps the subscription and hands it back; this token no longer ends it.
  Connection release() { return std::exchange(c_, {}); }

 private:
  Connection c_;
};

template <class... Args>
class Signal {
  static_assert((!std::is_rvalue_reference_v<Args> && ...), "a signal hands the same arguments to every subscriber");

 public:
  Signal() = default;
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }
  ~Signal() {
    if (state_) state_->closed = true;  // an emit still running stops after the current subscriber
  }

  // A member function of a component (held by handle) or of a plain object
  // (held by address: its owner disconnects it before it goes).
  template <auto Method, class T>
  Connection connect(T* target) {
    if (!target) return {};
    Slot s;
    s.key = &kMemberKey<Method, T>;
    if constexpr (std::is_base_of_v<Component, T>) s.owner = detail::handle_of(static_cast<const Component*>(target));
    if constexpr (std::is_base_of_v<Component, T>) {
      if (!s.owner.empty()) {
        s.call = &member_call<Method, T>;
        return add(std::move(s));
      }
    }
    // A plain object, or a component outside any World: held by address.
    s.call = &object_call<Method, T>;
    std::memcpy(s.buf, &target, sizeof target);
    return add(std::move(s));
  }

  // A callable. With an owner it lives as long as that component: skipped
  // and dropped once the component is destroyed.
  template <class F>
  Connection connect(F&& fn) {
    return connect_callable(Handle{}, std::forward<F>(fn));
  }
  template <class F>
  Connection connect(const Component* owner, F&& fn) {
    if (!owner) return {};
    return connect_callable(detail::handle_of(owner), std::forward<F>(fn));
  }

  // Ends the latest subscription of target's Method; false when there is none.
  template <auto Method, class T>
  bool disconnect(T* target) {
    if (!state_ || !target) return false;
    Handle h{};
    if constexpr (std::is_base_of_v<Component, T>) h = detail::handle_of(static_cast<const Component*>(target));
    auto matches = [&](const Slot& s) {
      if (!s.id || s.key != &kMemberKey<Method, T>) return false;
      if (s.call == &object_call<Method, T>) return s.object() == static_cast<void*>(target);
      return s.owner == h;
    };
    for (auto* list : {&state_->pending, &state_->slots})
      for (size_t i = list->size(); i-- > 0;)
        if (matches((*list)[i])) {
          state_->kill((*list)[i]);
          state_->tidy();
          return true;
        }
    return false;
  }
  // Ends every subscription held for this component.
  void disconnect(const Component* owner) {
    if (!state_ || !owner) return;
    const Handle h = detail::handle_of(owner);
    if (h.empty()) return;
    for (auto* list : {&state_->slots, &state_->pending})
      for (Slot& s : *list)
        if (s.id && s.owner == h) state_->kill(s);
    state_->tidy();
  }
  void clear() {
    if (!state_) return;
    for (auto* list : {&state_->slots, &state_->pending})
      for (Slot& s : *list) state_->kill(s);
    state_->tidy();
  }

  // Subscribers still connected whose component, if any, is still there
  // (a destroyed one is left out at once; the next emit drops it).
  size_t size() const {
    if (!state_) return 0;
    size_t n = 0;
    for (auto* list : {&state_->slots, &state_->pending})
      for (const Slot& s : *list) n += s.id && (s.owner.empty() || detail::live_component(s.owner)) ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }

  void emit(Args... args) {
    if (!state_) return;
    // The signal's owner may go away inside a subscriber (a finished request
    // dropping its last reference): the list lives until the emit is over.
    std::shared_ptr<State> keep = state_;
    State& st = *keep;
    // Connections made meanwhile wait in `pending`, so this list neither
    // grows nor moves while we walk it.
    const size_t n = st.slots.size();
    ++st.emitting;
    for (size_t i = 0; i < n && !st.closed; ++i) {
      Slot& s = st.slots[i];
      if (!s.id) continue;
      Component* c = nullptr;
      if (!s.owner.empty() && !(c = detail::live_component(s.owner))) {
        st.kill(s);  // destroyed: dropped, never called
        continue;
      }
      s.call(s.buf, c, args...);
    }
    --st.emitting;
    st.tidy();
  }

 private:
  using Call = void (*)(void* buf, Component* owner, Args... args);
  using Manage = void (*)(void* from, void* to);  // to == nullptr: destroy from; else move from into to
  static constexpr size_t kInline = 4 * sizeof(void*);

  struct Slot {
    uint64_t id = 0;  // 0: disconnected or dropped
    Handle owner{};   // the component it is held for; empty: none
    Call call = nullptr;
    const void* key = nullptr;  // identifies a member-function subscriber for disconnect<&T::m>(target)
    Manage manage = nullptr;    // null: buf is trivially copied and needs no destruction
    alignas(std::max_align_t) unsigned char buf[kInline];

    Slot() = default;
    Slot(Slot&& o) noexcept { take(o); }
    Slot& operator=(Slot&& o) noexcept {
      if (this != &o) {
        destroy();
        take(o);
      }
      return *this;
    }
    ~Slot() { destroy(); }
    void* object() const {
      void* p;
      std::memcpy(&p, buf, sizeof p);
      return p;
    }
    void take(Slot& o) {
      id = o.id;
      owner = o.owner;
      call = o.call;
      key = o.key;
      manage = o.manage;
      if (manage)
        manage(o.buf, buf);
      else
        std::memcpy(buf, o.buf, kInline);
      o.manage = nullptr;
      o.id = 0;
    }
    void destroy() {
      if (Manage m = std::exchange(manage, nullptr)) m(buf, nullptr);
    }
  };

  struct State final : detail::SignalCore {
    std::vector<Slot> slots;
    std::vector<Slot> pending;  // connected during an emit
    uint64_t next_id = 1;
    int emitting = 0;
    bool dirty = false;  // some slot is dead
    bool closed = false;

    ~State() { held(-static_cast<long>(slots.size() + pending.size())); }
    static void held(long n) { detail::signal_entries.fetch_add(n, std::memory_order_relaxed); }
    void kill(Slot& s) {
      if (!s.id) return;
      s.id = 0;
      dirty = true;
    }
    // After an emit, and after a disconnect outside one: drop the dead,
    // then let in what was connected meanwhile. A dead callable is moved
    // out before it is destroyed, so its destructor may disconnect or
    // connect others without pulling the list from under us.
    void tidy() {
      if (emitting) return;
      // Nothing dead (a dead slot always leaves dirty set) and nothing waiting.
      if (!dirty && pending.empty()) return;
      ++emitting;
      while (dirty) {
        dirty = false;
        for (auto* list : {&slots, &pending})
          for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i].id && (*list)[i].manage) Slot gone(std::move((*list)[i]));
      }
      --emitting;
      long gone = static_cast<long>(std::erase_if(slots, [](const Slot& s) { return !s.id; }));
      if (!pending.empty()) {
        for (Slot& s : pending)
          if (s.id)
            slots.push_back(std::move(s));
          else
            ++gone;
        pending.clear();
      }
      held(-gone);
    }
    Slot* find(uint64_t id) {
      for (auto* list : {&slots, &pending})
        for (Slot& s : *list)
          if (s.id == id) return &s;
      return nullptr;
    }
    void disconnect(uint64_t id) override {
      if (!id) return;
      if (Slot* s = find(id)) {
        kill(*s);
        tidy();
      }
    }
    bool connected(uint64_t id) const override {
      if (!id) return false;
      return const_cast<State*>(this)->find(id) != nullptr;
    }
  };

  // One address per member-function subscriber kind (a variable, so no two share it).
  template <auto Method, class T>
  static constexpr char kMemberKey = 0;
  template <auto Method, class T>
  static void member_call(void*, Component* c, Args... args) {
    (static_cast<T*>(c)->*Method)(args...);
  }
  template <auto Method, class T>
  static void object_call(void* buf, Component*, Args... args) {
    T* t;
    std::memcpy(&t, buf, sizeof t);
    (t->*Method)(args...);
  }
  template <class F>
  static void inline_call(void* buf, Component*, Args... args) {
    (*std::launder(static_cast<F*>(buf)))(args...);
  }
  template <class F>
  static void inline_manage(void* from, void* to) {
    F* f = std::launder(static_cast<F*>(from));
    if (to) ::new (to) F(std::move(*f));
    f->~F();
  }
  template <class F>
  static void heap_call(void* buf, Component*, Args... args) {
    F* f;
    std::memcpy(&f, buf, sizeof f);
    (*f)(args...);
  }
  template <class F>
  static void heap_manage(void* from, void* to) {
    if (to)
      std::memcpy(to, from, sizeof(F*));
    else {
      F* f;
      std::memcpy(&f, from, sizeof f);
      delete f;
    }
  }

  template <class Fn>
  Connection connect_callable(Handle owner, Fn&& fn) {
    using F = std::decay_t<Fn>;
    static_assert(std::is_invocable_v<F&, Args...>, "the subscriber cannot take the signal's arguments");
    Slot s;
    s.owner = owner;
    if constexpr (sizeof(F) <= kInline && alignof(F) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<F>) {
      ::new (static_cast<void*>(s.buf)) F(std::forward<Fn>(fn));
      s.call = &inline_call<F>;
      if constexpr (!std::is_trivially_copyable_v<F> || !std::is_trivially_destructible_v<F>)
        s.manage = &inline_manage<F>;
    } else {
      F* f = new F(std::forward<Fn>(fn));
      std::memcpy(s.buf, &f, sizeof f);
      s.call = &heap_call<F>;
      s.manage = &heap_manage<F>;
    }
    return add(std::move(s));
  }

  Connection add(Slot&& s) {
    if (!state_) state_ = std::make_shared<State>();
    State& st = *state_;
    s.id = st.next_id++;
    const uint64_t id = s.id;
    (st.emitting ? st.pending : st.slots).push_back(std::move(s));
    State::held(1);
    return Connection(std::weak_ptr<detail::SignalCore>(state_), id);
  }

  std::shared_ptr<State> state_;
};

// The signal for a handler signature: SignalFor<void(Vec2 dir, bool tap)> is
// Signal<Vec2, bool>, so an event can be declared from its handler type.
template <class Handler>
struct SignalForHandler;
template <class... Args>
struct SignalForHandler<void(Args...)> {
  using type = Signal<Args...>;
};
template <class Handler>
using SignalFor = typename SignalForHandler<Handler>::type;

}  // namespace platform
