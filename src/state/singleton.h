#pragma once
// Base of components that exist once per process. The instance is the one
// found in the loaded scenes, or a holder object made on demand that
// survives scene loads.
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

template <class T>
class Singleton : public platform::Component {
 public:
  // Forgets the instance (tests; a new World makes old handles meaningless).
  static void reset_statics() { _mInstance.reset(); }

 protected:
  static T* mInstance() {
    if (T* t = _mInstance.get(); t && !t->destroyed() && !t->game_object().destroyed()) return t;
    platform::World& w = *platform::World::current();
    std::vector<T*> found;
    w.find_objects_of_type(found);
    if (found.size() == 1) {
      found[0]->game_object().set_name(T::kTypeName);
      _mInstance = found[0];
      return found[0];
    }
    if (found.size() > 1) {
      platform::log_error(std::string("You have more than one ") + T::kTypeName +
                          " in the scene. You only need 1, it's a singleton!");
      for (T* t : found) w.destroy(&t->game_object());
    }
    platform::GameObject* holder = w.create_object(T::kTypeName);
    T* t = holder->add_component<T>();
    w.keep_alive(holder);
    _mInstance = t;
    return t;
  }
  static void mInstance(T* value) { _mInstance = value; }

 private:
  static inline platform::Ref<T> _mInstance;
};
