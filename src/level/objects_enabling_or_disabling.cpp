/*
 * Applies a set of on/off switches when its object is enabled and, if asked to, the opposite set
 * when it is disabled. The same pairs of references serve both directions, and a canvas can change
 * render mode along with them. At a level start it also picks one character by weapon number.
 */
#include "level/objects_enabling_or_disabling.h"

#include <string>

#include "state/game_data.h"

using platform::GameObject;

namespace {
// Skips empty references, but unlike switch_group calls set_active even when the state already
// matches.
void set_active_if(const platform::Ref<GameObject>& r, bool on) {
  if (GameObject* o = r.get()) o->set_active(on);
}
// Only objects whose state changes, so nothing is re-run for ones already there.
void switch_group(const std::vector<platform::Ref<GameObject>>& group, bool on) {
  for (const auto& r : group)
    if (GameObject* o = r.get(); o && o->active_in_hierarchy() != on) o->set_active(on);
}
void set_render_mode(const platform::Ref<platform::Canvas>& canvas, platform::CanvasRenderMode mode) {
  if (platform::Canvas* c = canvas.get()) c->render_mode = mode;
}
}  // namespace

void ObjectsEnablingOrDisabling::on_enable() {
  set_active_if(EnableWithThis, true);
  set_active_if(DisableWithThis, false);
  switch_group(EnableWithThisMultiple, true);
  switch_group(DisableWithThisMultiple, false);
  if (canvasChange) set_render_mode(_canvas, platform::CanvasRenderMode::ScreenSpaceOverlay);
  if (IsLevelStart) {
    // All characters go off first, so at most one is left showing. With 5 characters, weapon 5 or
    // -1, or a number whose slot is empty, leaves them all hidden and logs an error.
    for (const auto& c : MyChars) set_active_if(c, false);
    const int weapon = game_data::Instance()->ist_weapon_no();
    if (weapon >= 0 && weapon < static_cast<int>(MyChars.size()) && MyChars[weapon])
      MyChars[weapon]->set_active(true);
    else
      platform::log_error("No character to show for weapon " + std::to_string(weapon));
  }
}

void ObjectsEnablingOrDisabling::on_disable() {
  // Without this flag the switches made on enabling stay as they are. The choice of character is
  // not undone in either case.
  if (!NeedOnDeactivate) return;
  set_active_if(EnableWithThis, false);
  set_active_if(DisableWithThis, true);
  switch_group(EnableWithThisMultiple, false);
  switch_group(DisableWithThisMultiple, true);
  // Sets camera mode whatever mode the canvas had before on_enable.
  if (canvasChange) set_render_mode(_canvas, platform::CanvasRenderMode::ScreenSpaceCamera);
}

void ObjectsEnablingOrDisabling::reflect(platform::Fields& f) {
  f("IsLevelStart", IsLevelStart);
  f("MyChars", MyChars);
  f("canvasChange", canvasChange);
  f("_canvas", _canvas);
  f("EnableWithThis", EnableWithThis);
  f("DisableWithThis", DisableWithThis);
  f("EnableWithThisMultiple", EnableWithThisMultiple);
  f("DisableWithThisMultiple", DisableWithThisMultiple);
  f("NeedOnDeactivate", NeedOnDeactivate);
}
