/*
 * Switches the button's animator between two opposite flags, with `alter` remembering which way
 * the next press goes.
 */
#include "ads/i_button_listner_script.h"

#include "platform/ui/animator.h"

void i_button_listner_script::i_button_listner() {
  platform::GameObject* button = privacy_policy_button.get();
  platform::Animator* anim = button ? button->get_component<platform::Animator>() : nullptr;
  if (alter) {
    // The old direction is cleared before the new one is set, so both are never true together.
    // `alter` flips even without an animator.
    if (anim) {
      anim->set_bool("move_back", false);
      anim->set_bool("move_out", true);
    }
    alter = false;
  } else {
    alter = true;
    if (anim) {
      anim->set_bool("move_out", false);
      anim->set_bool("move_back", true);
    }
  }
}

void i_button_listner_script::reflect(platform::Fields& f) {
  f("privacy_policy_button", privacy_policy_button);
  f("alter", alter);
}

void i_button_listner_script::bind(platform::Methods& m) {
  m("i_button_listner", &i_button_listner_script::i_button_listner);
}
