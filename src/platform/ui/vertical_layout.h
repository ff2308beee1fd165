#pragma once
// Places its children in a column, top to bottom; see linear_layout.h.
#include "platform/ui/linear_layout.h"

namespace platform {

class VerticalLayout : public LinearLayout {
  DM_COMPONENT(VerticalLayout)
 public:
  VerticalLayout() : LinearLayout(1) {}
};

}  // namespace platform
