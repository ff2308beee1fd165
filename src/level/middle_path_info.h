#pragma once
// The hurdles of one middle piece.
#include <vector>

#include "platform/core/world.h"

class MiddlePathInfo : public platform::Component {
  DM_COMPONENT(MiddlePathInfo)
  std::vector<platform::Ref<platform::GameObject>> MyHurdles;

  void reflect(platform::Fields& f) override { f("MyHurdles", MyHurdles); }
};
