#pragma once
// Per-class field lists. A component's reflect(Fields&) names each field once;
// the same list serves cloning (remapping references), setting scene data by
// name and writing scene dumps.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/watched.h"

namespace platform {

struct SceneBinding;

// Allowed values of a number field (checked when scene data is read).
struct FieldRange {
  double min, max;
};

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void field(std::string_view, bool&) {}
  virtual void field(std::string_view, int&) {}
  virtual void field(std::string_view, float&) {}
  virtual void field(std::string_view, std::string&) {}
  virtual void field(std::string_view, Vec2&) {}
  virtual void field(std::string_view, Vec3&) {}
  virtual void field(std::string_view, Quat&) {}
  virtual void field(std::string_view, Color&) {}
  // Any Ref<T>: object handles when is_object, component handles otherwise.
  virtual void ref(std::string_view, Handle&, bool /*is_object*/) {}
  // Lists and records bracket their elements (element names are the list's name).
  virtual void begin_list(std::string_view, size_t) {}
  virtual void end_list() {}
  virtual void begin_record(std::string_view) {}
  virtual void end_record() {}
  // Shared assets (clips, textures, sprites): described, never copied deeply.
  virtual void asset(std::string_view, std::string_view /*description*/) {}

  // Readers of scene data override these. A list may be given a new length
  // before its elements are visited; an asset may be replaced (true: `out`
  // is the new value, empty for none); a range comes just before the number
  // field it limits; a binding is a call set up in a scene (by default a
  // record of its fields).
  virtual size_t list_size(std::string_view, size_t current) { return current; }
  virtual bool load_asset(std::string_view, const std::type_info&, std::shared_ptr<void>& /*out*/) { return false; }
  virtual void range(std::string_view, FieldRange) {}
  virtual void binding(std::string_view name, SceneBinding& b);
  // Scene files read and write a few values that are not plain members (an
  // element's anchored position); dumps and clones do not see them.
  virtual bool scene_data() const { return false; }

  template <class T>
  void operator()(std::string_view name, T& v) {
    visit(name, v);
  }
  // A number (or a list or vector of numbers) that must lie in [min, max].
  template <class T>
  void operator()(std::string_view name, T& v, FieldRange r) {
    range(name, r);
    visit(name, v);
  }

 private:
  template <class T>
  void visit(std::string_view name, T& v) {
    if constexpr (std::is_same_v<T, SceneBinding>) {
      binding(name, v);
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(sizeof(T) == sizeof(int));
      field(name, reinterpret_cast<int&>(v));
    } else if constexpr (requires { v.reflect(*this); }) {
      begin_record(name);
      v.reflect(*this);
      end_record();
    } else {
      field(name, v);
    }
  }
  // Written in place by readers: counted as a change whether or not it was.
  template <class T, class Changes>
  void visit(std::string_view name, Watched<T, Changes>& w) {
    visit(name, w.unwatched());
    Changes::bump();
  }
  template <class T>
  void visit(std::string_view name, Ref<T>& r) {
    ref(name, r.handle_ref(), std::is_same_v<T, GameObject>);
  }
  template <class T>
  void visit(std::string_view name, std::vector<T>& list) {
    if (size_t n = list_size(name, list.size()); n != list.size()) list.resize(n);
    begin_list(name, list.size());
    for (auto& e : list) visit(name, e);
    end_list();
  }
  template <class T, size_t N>
  void visit(std::string_view name, std::array<T, N>& list) {
    begin_list(name, N);
    for (auto& e : list) visit(name, e);
    end_list();
  }
  template <class T>
  void visit(std::string_view name, std::shared_ptr<T>& p) {
    if (std::shared_ptr<void> loaded; load_asset(name, typeid(T), loaded)) {
      p = std::static_pointer_cast<T>(loaded);
      return;
    }
    if constexpr (requires { p->name; }) {
      asset(name, p ? std::string_view(p->name) : std::string_view());
    } else {
      asset(name, p ? "set" : "");
    }
  }
};

}  // namespace platform
