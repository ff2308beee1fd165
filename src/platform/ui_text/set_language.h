#pragma once
// Put on a language button or entry: apply() makes `language` the current
// interface language, and every localized text follows.
#include <string>

#include "platform/core/object.h"

namespace platform {

class SetLanguage : public Component {
  DM_COMPONENT(SetLanguage)
 public:
  std::string language;  // a language name as it heads its column in the terms table

  void apply();

  void reflect(Fields& f) override { f("language", language); }
  static void bind(Methods& m) { m("apply", &SetLanguage::apply); }
};

}  // namespace platform
