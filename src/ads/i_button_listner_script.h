#pragma once
// The info button: each press slides the privacy-policy button out, then back.
#include "platform/core/world.h"

class i_button_listner_script : public platform::Component {
  DM_COMPONENT(i_button_listner_script)

  platform::Ref<platform::GameObject> privacy_policy_button;  // carries the animator
  bool alter = true;  // the next press slides it out

  void i_button_listner();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
