/*
 * Points one button at either the rating page or the more-games page by the stored answer: start
 * and on_enable both go through rebuild, which finds the label and sets up listener and icon, and
 * a press ends in call_listner.
 */
#include "menus/rate_us_check.h"

#include "ads/links.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "state/prefs.h"

namespace {
void open_address(const std::string& address) {
  if (platform::Application* app = platform::services().app; app && !address.empty()) app->open_url(address);
}
}  // namespace

void rate_us_check::rebuild() {
  text = nullptr;
  for (platform::GameObject* child : game_object().children())
    if (platform::Text* t = child->get_component_in_children<platform::Text>(true)) {
      text = t;
      break;
    }
  Do_Rate_Us_Things();
}

void rate_us_check::Do_Rate_Us_Things() {
  const int answer = prefs().get_int("yes_no_rate_us", -1);
  if (auto* button = game_object().get_component<platform::Button>()) {
    // rebuild runs on start and again on each enabling; without this the listeners would pile up
    // and one press would open the page several times.
    button->remove_all_listeners();
    button->add_listener<&rate_us_check::call_listner>(this);
  }
  // Not switched back should the answer change later.
  if (platform::Image* image = icon.get(); image && answer == 0) image->sprite = more_Games;
}

void rate_us_check::call_listner() {
  // The answer is read again at the press, so the address follows the latest one; -1, no answer
  // yet, leads to the rating page.
  open_address(prefs().get_int("yes_no_rate_us", -1) == 0 ? links::more_games_link : links::rate_us_link);
}

void rate_us_check::reflect(platform::Fields& f) {
  f("text", text);
  f("icon", icon);
  f("rate_us", rate_us);
  f("more_Games", more_Games);
}

void rate_us_check::bind(platform::Methods& m) {
  m("Do_Rate_Us_Things", &rate_us_check::Do_Rate_Us_Things);
  m("call_listner", &rate_us_check::call_listner);
}
