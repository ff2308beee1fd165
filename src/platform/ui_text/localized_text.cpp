/*
 * Writes a translated term into the Text on the same object, on enabling, on a language change and
 * when the term is set. awake() settles the term first.
 */
#include "platform/ui_text/localized_text.h"

#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace platform {

void LocalizedText::awake() {
  Text* label = game_object().get_component<Text>();
  if (!label) {
    log_warning("LocalizedText on " + game_object().path() + ": no Text label to show the term on");
    return;
  }
  // A term already set wins over the label's text.
  if (term.empty()) term = label->text;
}

void LocalizedText::on_enable() {
  on_disable();  // never listen twice
  if (Localization* loc = services().localization) listening_ = loc->changed.connect<&LocalizedText::refresh>(this);
  refresh();  // the language may have changed while we were hidden
}

void LocalizedText::on_disable() {
  listening_.disconnect();
}

void LocalizedText::set_term(const std::string& t) {
  term = t;
  refresh();
}

void LocalizedText::refresh() {
  Text* label = game_object().get_component<Text>();
  if (!label) return;
  Localization* loc = services().localization;
  // Without a localization service the term itself is shown.
  label->text = loc ? loc->translate(term) : term;
}

}  // namespace platform
