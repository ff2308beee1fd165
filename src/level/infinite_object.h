#pragma once
// The first object carrying this lives for the whole process; the copies
// that come with later scene loads remove themselves.
#include "platform/core/world.h"

class infinite_object : public platform::Component {
  DM_COMPONENT(infinite_object)

  static inline bool objCreated = false;
  static void reset_statics() { objCreated = false; }

  void awake() override;
};
