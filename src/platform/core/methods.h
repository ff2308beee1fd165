#pragma once
// Per-class method lists: name -> member function, bound once per class in a
// static bind(Methods&). Messages, delayed calls and button bindings call
// through these entries; a call allocates nothing.
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/value.h"

namespace platform {

class Component;

struct MethodEntry {
  std::string_view name;
  ArgKind arg = ArgKind::None;
  void (*thunk)(Component*, const MethodEntry&, const Value&) = nullptr;
  alignas(void*) unsigned char pmf[2 * sizeof(void*)] = {};

  // Calls with v; returns false (and calls nothing) when v cannot be passed.
  bool call(Component* c, const Value& v) const;
  bool accepts(const Value& v) const;
};

class Methods {
 public:
  template <class T>
  void operator()(std::string_view name, void (T::*m)()) {
    add<T, void>(name, m, ArgKind::None);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(bool)) {
    add<T, bool>(name, m, ArgKind::Bool);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(int)) {
    add<T, int>(name, m, ArgKind::Int);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(float)) {
    add<T, float>(name, m, ArgKind::Float);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(std::string)) {
    add<T, std::string>(name, m, ArgKind::String);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(const std::string&)) {
    add<T, const std::string&>(name, m, ArgKind::String);
  }
  template <class T>
  void operator()(std::string_view name, void (T::*m)(GameObject*)) {
    add<T, GameObject*>(name, m, ArgKind::Object);
  }

  const MethodEntry* find(std::string_view name) const;
  // Among methods bound under one name with different parameters, the one
  // taking `arg`'s kind; else the first of that name.
  const MethodEntry* find(std::string_view name, const Value& arg) const;
  const std::vector<MethodEntry>& entries() const { return entries_; }

 private:
  template <class A>
  static A convert(const Value& v);

  template <class T, class A, class P>
  void add(std::string_view name, P m, ArgKind kind) {
    static_assert(sizeof(P) <= sizeof(MethodEntry::pmf));
    MethodEntry e;
    e.name = name;
    e.arg = kind;
    std::memcpy(e.pmf, &m, sizeof(P));
    e.thunk = [](Component* c, const MethodEntry& self, const Value& v) {
      P pm;
      std::memcpy(&pm, self.pmf, sizeof(P));
      T* obj = static_cast<T*>(c);
      if constexpr (std::is_void_v<A>) {
        (void)v;
        (obj->*pm)();
      } else {
        (obj->*pm)(convert<std::remove_cvref_t<A>>(v));
      }
    };
    entries_.push_back(e);
  }

  std::vector<MethodEntry> entries_;
};

template <>
inline bool Methods::convert<bool>(const Value& v) { return v.b; }
template <>
inline int Methods::convert<int>(const Value& v) { return v.kind == ArgKind::Float ? static_cast<int>(v.f) : v.i; }
template <>
inline float Methods::convert<float>(const Value& v) { return v.kind == ArgKind::Int ? static_cast<float>(v.i) : v.f; }
template <>
inline std::string Methods::convert<std::string>(const Value& v) { return v.s; }
GameObject* value_object(const Value& v);
template <>
inline GameObject* Methods::convert<GameObject*>(const Value& v) { return value_object(v); }

}  // namespace platform
