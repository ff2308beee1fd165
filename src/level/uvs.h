#pragma once
// Scrolls a texture of its object's renderer at a constant rate.
#include <string>

#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

class Uvs : public platform::Component {
  DM_COMPONENT(Uvs)

  int materialIndex = 1;
  platform::Vec2 uvAnimationRate{1, 0};  // offset units per second
  platform::Vec2 uvOffset{0, 0};
  std::string textureName = "_MainTex";
  platform::Ref<platform::MeshRenderer> MyRender;

  void on_enable() override { MyRender = game_object().get_component<platform::MeshRenderer>(); }
  void late_update() override;

  void reflect(platform::Fields& f) override;
};
