#pragma once
// Animation state of an object: named boolean parameters and the name of the
// state being shown. The component's enabled flag pauses it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

struct AnimatorBool {
  std::string name;
  bool value = false;

  void reflect(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

class Animator : public Component {
  DM_COMPONENT(Animator)
 public:
  std::vector<AnimatorBool> bools;
  std::string state;  // empty: the default pose

  // A parameter is created by its first write; unknown ones read false.
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  bool has_bool(std::string_view name) const;
  void play(std::string_view state_name) { state = state_name; }

  void reflect(Fields& f) override;
};

}  // namespace platform
