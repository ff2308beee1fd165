/*
 * Steps through the language entries and applies the one stepped to. nextpressed and prepressed
 * choose an index, apply hands it to the entry's SetLanguage, and show_current then asks the
 * localization service what is current and shows the matching entry. A match there has the last
 * word on CurrLang, not the button press.
 */
#include "menus/lang_handler.h"

#include "menus/menu_sound.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui_text/set_language.h"

namespace {
platform::SetLanguage* language_of(const platform::Ref<platform::GameObject>& entry) {
  platform::GameObject* e = entry.get();
  return e ? e->get_component<platform::SetLanguage>() : nullptr;
}
}  // namespace

void LangHandler::show_current() {
  const platform::Localization* loc = platform::services().localization;
  const std::string current = loc ? loc->current_language() : std::string();
  for (int k = 1; k < static_cast<int>(MyLangs.size()); ++k) {
    platform::SetLanguage* lang = language_of(MyLangs[k]);
    const bool here = lang && lang->language == current;
    // With no match CurrLang keeps its value and the entries from 1 on are hidden.
    if (here) CurrLang = k;
    if (platform::GameObject* e = MyLangs[k].get()) e->set_active(here);
  }
}

void LangHandler::apply(int entry) {
  CurrLang = entry;
  if (platform::SetLanguage* lang = language_of(MyLangs[entry]))
    lang->apply();
  else
    platform::log_warning("LangHandler: entry " + std::to_string(entry) + " has no language to apply");
  show_current();
  menu_sound(world(), "Click");
}

void LangHandler::nextpressed() {
  const int last = static_cast<int>(MyLangs.size()) - 1;
  if (last < 1) return;
  // Past the end wraps to 1, not 0: with four elements, 3 goes to 1.
  apply(CurrLang + 1 > last || CurrLang < 0 ? 1 : CurrLang + 1);
}

void LangHandler::prepressed() {
  const int last = static_cast<int>(MyLangs.size()) - 1;
  if (last < 1) return;
  // An index beyond the list also lands on the last entry: with four elements both 1 and 7 go to
  // 3.
  apply(CurrLang <= 1 || CurrLang - 1 > last ? last : CurrLang - 1);
}

void LangHandler::reflect(platform::Fields& f) {
  f("MyLangs", MyLangs);
  f("CurrLang", CurrLang);
}

void LangHandler::bind(platform::Methods& m) {
  m("nextpressed", &LangHandler::nextpressed);
  m("prepressed", &LangHandler::prepressed);
}
