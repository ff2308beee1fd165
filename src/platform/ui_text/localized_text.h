#pragma once
// Shows the Text label on the same object in the current language: the label
// holds `term` translated, and follows every language change while active.
// Added to a label with no term set, it takes the label's text as the term.
#include <string>

#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace platform {

class LocalizedText : public Component {
  DM_COMPONENT(LocalizedText)
 public:
  LocalizedText() = default;
  // A copy (cloning) starts without the original's subscription.
  LocalizedText(const LocalizedText& o) : Component(o), term(o.term) {}

  std::string term;

  void set_term(const std::string& t);
  // Writes the translation into the label now.
  void refresh();

  void awake() override;
  void on_enable() override;
  void on_disable() override;

  void reflect(Fields& f) override { f("term", term); }
  static void bind(Methods& m) {
    m("set_term", &LocalizedText::set_term);
    m("refresh", &LocalizedText::refresh);
  }

 private:
  Connection listening_;  // to the language changes while active
};

}  // namespace platform
