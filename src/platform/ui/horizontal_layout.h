#pragma once
// Places its children in a row, left to right; see linear_layout.h.
#include "platform/ui/linear_layout.h"

namespace platform {

class HorizontalLayout : public LinearLayout {
  DM_COMPONENT(HorizontalLayout)
 public:
  HorizontalLayout() : LinearLayout(0) {}
};

}  // namespace platform
