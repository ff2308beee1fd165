#pragma once
// The heads-up line's level number: "LEVEL 7" in the current language, on
// the Text of its own object. It follows the level the start flow picked and
// every language change; the text is rebuilt only when one of them changes.
#include <string>

#include "platform/core/signal.h"
#include "platform/core/world.h"

class LevelNumberLabel : public platform::Component {
  DM_COMPONENT(LevelNumberLabel)

  std::string term = "LEVEL";  // the word before the number

  LevelNumberLabel() = default;
  LevelNumberLabel(const LevelNumberLabel& o) : Component(o), term(o.term) {}

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void refresh();

  void reflect(platform::Fields& f) override { f("term", term); }

 private:
  int shown_ = -1;  // the level number on the label now; -1 none yet
  platform::Connection listening_;
};
