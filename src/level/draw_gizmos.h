#pragma once
// Marks a point in the editor with a solid sphere; nothing in the running game.
#include "platform/core/world.h"

class draw_gizmos : public platform::Component {
  DM_COMPONENT(draw_gizmos)

  platform::Color color{1, 1, 1, 1};
  float size = 0.4f;

  void draw_markers() override {}

  void reflect(platform::Fields& f) override {
    f("color", color);
    f("size", size);
  }
};
