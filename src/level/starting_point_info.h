#pragma once
// Marks on the starting piece: where the character starts and where the camera looks.
#include "platform/core/world.h"

class StartingPointInfo : public platform::Component {
  DM_COMPONENT(StartingPointInfo)
  platform::Ref<platform::GameObject> PlayerSpawningPoint;
  platform::Ref<platform::GameObject> CameraLookAtPointGizmo;

  void reflect(platform::Fields& f) override {
    f("PlayerSpawningPoint", PlayerSpawningPoint);
    f("CameraLookAtPointGizmo", CameraLookAtPointGizmo);
  }
};
