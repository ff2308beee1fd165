/*
 * Visits a scene binding as one named record of its fields.
 */
#include "platform/core/reflect.h"

#include "platform/core/scene_binding.h"

namespace platform {

void Fields::binding(std::string_view name, SceneBinding& b) {
  begin_record(name);
  b.reflect(*this);
  end_record();
}

}  // namespace platform
