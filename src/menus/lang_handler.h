#pragma once
// A previous/next language chooser: one entry on screen, the one whose
// language is the current one. Entry 0 is not used.
#include <vector>

#include "platform/core/world.h"

class LangHandler : public platform::Component {
  DM_COMPONENT(LangHandler)

  std::vector<platform::Ref<platform::GameObject>> MyLangs;  // each with a SetLanguage
  int CurrLang = 1;

  void on_enable() override { show_current(); }

  void nextpressed();
  void prepressed();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void show_current();
  void apply(int entry);
};
