/*
 * Hands the component's language to the localization service, or logs a warning and changes
 * nothing when there is none.
 */
#include "platform/ui_text/set_language.h"

#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

namespace platform {

void SetLanguage::apply() {
  Localization* loc = services().localization;
  if (!loc) {
    log_warning("SetLanguage: no localization service; \"" + language + "\" not applied");
    return;
  }
  loc->set_language(language);
}

}  // namespace platform
