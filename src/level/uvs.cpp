#include "level/uvs.h"

// The offset advances while the renderer is off too: the scroll stays in step with time.
void Uvs::late_update() {
  uvOffset += uvAnimationRate * world().time().delta_time;
  if (platform::MeshRenderer* r = MyRender.get(); r && r->enabled())
    r->set_texture_offset(materialIndex, textureName, uvOffset);
}

void Uvs::reflect(platform::Fields& f) {
  f("materialIndex", materialIndex);
  f("uvAnimationRate", uvAnimationRate);
  f("uvOffset", uvOffset);
  f("textureName", textureName);
  f("MyRender", MyRender);
}
