/*
 * Joins the translated term and GameManager::level_no into one text, on enabling, on a language
 * signal, or when update sees a number other than shown_.
 */
#include "hud/level_number_label.h"

#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"
#include "state/game_manager.h"

void LevelNumberLabel::on_enable() {
  on_disable();
  if (platform::Localization* loc = platform::services().localization)
    listening_ = loc->changed.connect<&LevelNumberLabel::refresh>(this);
  refresh();
}

void LevelNumberLabel::on_disable() { listening_.disconnect(); }

void LevelNumberLabel::update() {
  if (GameManager::level_no != shown_) refresh();
}

void LevelNumberLabel::refresh() {
  platform::Text* label = game_object().get_component<platform::Text>();
  // Leaving before shown_ is set keeps the mismatch, so update tries again until a Text exists.
  if (!label) return;
  shown_ = GameManager::level_no;
  platform::Localization* loc = platform::services().localization;
  label->text = (loc ? loc->translate(term) : term) + " " + std::to_string(shown_);
}
