#pragma once
// The language list, in pages of six buttons. "SelLang" (the index of the
// chosen language) picks the page that opens.
#include <vector>

#include "platform/core/world.h"

class language_selection : public platform::Component {
  DM_COMPONENT(language_selection)

  std::vector<platform::Ref<platform::GameObject>> langauge_btns;
  std::vector<platform::Ref<platform::GameObject>> language_panel;  // element k: page k (0 unused)
  int count = 1;

  void on_enable() override;

  void _set_pref_value(int num);
  void next_Store_btn_click();
  void prev_Store_btn_click();

  // The page of a language index: 0-6 on page 1, then six a page up to 36;
  // 0 for anything outside.
  static int page_of(int index);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  int last_page() const { return static_cast<int>(language_panel.size()) - 1; }
  void show_page(int page, bool on);
};
