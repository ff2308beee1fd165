#pragma once
// Shows the Text label on the same object in the current language: the label
// holds `term` translated, and follows every language change while active.
// Added to a label with no term set, it takes the label's text as the term.
#include <cstdint>
#include <string>

#include "platform/core/object.h"

namespace platform {

class Localization;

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
  Localization* subscribed_to_ = nullptr;
  uint64_t listener_ = 0;
};

}  // namespace platform
