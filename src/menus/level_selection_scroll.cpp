#include "menus/level_selection_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

void LevelSelectionScroll::on_enable() {
  if (platform::GameObject* p = panel.get()) OriginalPos_PanelObj = p->transform().position();
}

void LevelSelectionScroll::on_disable() {
  // The row comes back whole next time, so a slide half done ends here.
  start = false;
  if (platform::GameObject* p = panel.get()) p->transform().set_position(OriginalPos_PanelObj);
}

platform::Routine LevelSelectionScroll::StartScrolling(platform::Ref<platform::GameObject> Level) {
  if (platform::GameObject* l = Level.get()) platform::log_info(l->name());
  co_await platform::next_frame();
  platform::GameObject* level = Level.get();
  platform::GameObject* target = Com1.get();
  platform::GameObject* content = panel.get();
  if (!level || !target || !content) co_return;
  time_Fac = frames > 0 ? 1 / frames : 1;
  const platform::Vec3 to = target->transform().position();
  const platform::Vec3 from = level->transform().position();
  distance = Scroll_Type == HORIZONTAL ? std::fabs(to.x - from.x) : std::fabs(to.y - from.y);
  InitalPos = content->transform().position();
  DestPos = InitalPos;
  if (Scroll_Type == HORIZONTAL)
    DestPos.x -= distance;
  else
    DestPos.y += distance;
  start = true;
}

void LevelSelectionScroll::update() {
  if (!start) return;
  const float step = frames > 0 ? 1 / frames : 1;
  // Summed steps overshoot 1 by a rounding error (twenty of 0.05 make a
  // little more than 1): half a step of slack lets the last one land.
  if (time_Fac > 1 + step / 2) {
    start = false;
    return;
  }
  if (platform::GameObject* p = panel.get())
    p->transform().set_position(platform::lerp(InitalPos, DestPos, std::clamp(time_Fac, 0.0f, 1.0f)));
  time_Fac += step;
}

void LevelSelectionScroll::reflect(platform::Fields& f) {
  f("Scroll_Type", Scroll_Type);
  f("frames", frames);
  f("Com1", Com1);
  f("panel", panel);
  f("OriginalPos_PanelObj", OriginalPos_PanelObj);
  f("start", start);
  f("distance", distance);
  f("InitalPos", InitalPos);
  f("DestPos", DestPos);
  f("time_Fac", time_Fac);
}
