#pragma once
// Slides the row of level buttons so that a chosen button comes to a
// reference point, over a fixed number of frames. The row's content is any
// object whose transform carries its position (an interface element keeps
// its anchored position there). A drag on the row stops the slide.
#include "platform/core/world.h"

enum selectType : int { HORIZONTAL = 0, VERTICAL = 1 };

class LevelSelectionScroll : public platform::Component {
  DM_COMPONENT(LevelSelectionScroll)

  selectType Scroll_Type = HORIZONTAL;
  float frames = 20.0f;                       // frames a slide takes
  platform::Ref<platform::GameObject> Com1;   // where the chosen button is brought
  platform::Ref<platform::GameObject> panel;  // the moving content
  platform::Vec3 OriginalPos_PanelObj;
  bool start = false;  // a slide is running
  float distance = 0;
  platform::Vec3 InitalPos;
  platform::Vec3 DestPos;
  float time_Fac = 0.1f;

  void on_enable() override;
  void on_disable() override;
  void update() override;

  // Prepares a slide bringing `Level` to Com1, one frame after it is asked
  // for (so the row's layout has settled). Run by the level selection.
  platform::Routine StartScrolling(platform::Ref<platform::GameObject> Level);
  void StartDrag() { start = false; }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m) { m("StartDrag", &LevelSelectionScroll::StartDrag); }
};
