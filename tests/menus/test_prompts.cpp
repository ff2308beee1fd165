/*
 * Covers four small menu components: the rating panel, the button that offers either rating or
 * more games, the share call and the reward notice. Prompts supplies a camera and two known link
 * addresses; the tests press the components' methods directly and then read panel visibility,
 * stored keys, opened addresses and click counts. ShareScene adds a recording Java bridge, so a
 * share is judged by the static calls that reached it. Components are wired before the activation
 * or frame that makes them act.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/links.h"
#include "menu_fixture.h"
#include "menus/rate_us_check.h"
#include "menus/rate_us_panel.h"
#include "menus/reward_coins.h"
#include "menus/share.h"
#include "platform/services/java_bridge.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

// Both addresses are assigned before a test adds its component, and the expectations compare
// against the same variables, so the exact text of a link does not matter to them.
struct Prompts : test::MenuFixture {
  Prompts() {
    add_camera(world);
    links::rate_us_link = "https://play.google.com/store/apps/details?id=com.drovenmark.game";
    links::more_games_link = "https://play.google.com/store/apps/developer?id=Drovenmark+Games";
  }
};

TEST(RateUsPanel, TheMenuAndLevelButtons) {
  Prompts s;
  GameObject* menu = test::MenuFixture::panel(s.world, "Menu");
  GameObject* panel = s.object("RatePanel");
  auto* rate = panel->add_component<rate_us_panel>();
  rate->main_menu = menu;
  rate->rate_us_pressed();
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(menu->active_self());
  EXPECT_FALSE(s.prefs.has_key("rate_us_pressed"));

  menu->set_active(false);
  panel->set_active(true);
  rate->rate_us_ingame_pressed();
  EXPECT_EQ(s.prefs.get_int("rate_us_pressed"), 1);
  // The list holds one address although two rating methods have run, so rate_us_pressed opened
  // none; it only swapped the panel for the menu.
  EXPECT_EQ(s.app.opened_addresses(), std::vector<std::string>{links::rate_us_link});
  EXPECT_FALSE(panel->active_self());
  EXPECT_FALSE(menu->active_self()) << "no other panel is shown";

  panel->set_active(true);
  rate->close_ingame_pressed();
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(s.clicks(), 3);
  rate->close_main_menu_pressed();
  EXPECT_TRUE(s.app.quit_requested());
}

// Only a stored 0 selects more games. A missing key has to behave like -1, so reading it with a
// default of 0 would fail the first case.
TEST(RateUsCheck, ADeclinedRatingTurnsTheButtonIntoMoreGames) {
  struct Case {
    int answer;  // -2: missing
    bool more_games;
  };
  for (const Case& c : {Case{-2, false}, Case{-1, false}, Case{0, true}, Case{1, false}}) {
    Prompts s;
    if (c.answer != -2) s.prefs.set_int("yes_no_rate_us", c.answer);
    GameObject* b = test::MenuFixture::panel(s.world, "RateButton");
    b->add_component<Image>();
    auto* button = b->add_component<Button>();
    int old_listener = 0;
    // Added before the check component, which has to drop it: otherwise one click would run both
    // actions.
    button->add_listener([&old_listener] { ++old_listener; });
    auto* check = b->add_component<rate_us_check>();
    auto rate_pic = std::make_shared<Sprite>(), more_pic = std::make_shared<Sprite>();
    check->rate_us = rate_pic;
    check->more_Games = more_pic;
    check->icon = b->get_component<Image>();
    b->get_component<Image>()->sprite = rate_pic;
    // The label sits two levels below the button, inside Frame, so a search of direct children
    // alone would not find it.
    Text* label = s.object("Label", s.object("Frame", b))->add_component<Text>();
    b->set_active(true);
    s.frames(1);
    EXPECT_EQ(check->text.get(), label);
    EXPECT_EQ(button->listener_count(), 1u) << "its own listener only, however often activated";
    button->click();
    EXPECT_EQ(old_listener, 0);
    EXPECT_EQ(s.app.opened_addresses(),
              std::vector<std::string>{c.more_games ? links::more_games_link : links::rate_us_link})
        << c.answer;
    EXPECT_EQ(b->get_component<Image>()->sprite, c.more_games ? more_pic : rate_pic) << c.answer;
  }
}

struct ShareScene : Prompts {
  RecordingJavaBridge java;
  // Initialised before the constructor body replaces the bridge, so the destructor can put the
  // earlier pointer back before the recording bridge is destroyed.
  JavaBridge* saved = services().java;
  ShareScene() { services().java = &java; }
  ~ShareScene() { services().java = saved; }
};

TEST(Share, OnThePhoneTheSheetGetsTheFixedTexts) {
  ShareScene s;
  s.app.set_platform(RuntimePlatform::Android);
  // Both classes are registered before the first frame, because that is when Share looks for them
  // and logs the result.
  s.java.add_class(Share::kSharePluginClassName);
  s.java.add_class(Share::kPlayerClassName);
  s.object("Share")->add_component<Share>();
  s.frames(1);
  EXPECT_TRUE(s.log_has("sharePluginClass is not null"));
  EXPECT_TRUE(Share::currActivity);
  s.world.send_message(s.world.find("Share"), "share_game");
  const auto calls = s.java.static_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].member, "share");
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Drovenmark", "Real awesome game",
                                                     "Try this game as a challenge " + links::rate_us_link}));
  EXPECT_TRUE(s.log_has("share call start"));
  EXPECT_TRUE(s.log_has("share call end"));
}

TEST(Share, WithoutThePluginOrOnTheDesktopNothingIsSent) {
  {
    ShareScene s;
    s.app.set_platform(RuntimePlatform::Android);  // the plug-in is missing
    s.object("Share")->add_component<Share>();
    s.frames(1);
    EXPECT_TRUE(s.log_has("sharePluginClass is null"));
    Share::CallShare();
    EXPECT_TRUE(s.java.static_calls().empty());
    EXPECT_FALSE(s.log_has("share call start"));
  }
  ShareScene s;  // the desktop: the bridge is not even asked
  auto* share = s.object("Share")->add_component<Share>();
  s.frames(1);
  share->share_game();
  // This looks at calls of every kind, not just static ones, so a mere class lookup on the desktop
  // would fail here.
  EXPECT_TRUE(s.java.calls().empty());
  EXPECT_TRUE(s.log_has("nothing sent"));
}

TEST(RewardNotice, HidesThePanelUnderItAndShowsItAgainOnOk) {
  Prompts s;
  GameObject* under = s.object("Characters");
  GameObject* notice = test::MenuFixture::panel(s.world, "Reward");
  auto* reward = notice->add_component<reward_coins>();
  reward->character_Selection = under;
  notice->set_active(true);
  EXPECT_FALSE(under->active_self());
  reward->ok_pressed();
  EXPECT_TRUE(under->active_self());
  EXPECT_FALSE(notice->active_self());

  // Opened while that panel is hidden: only the panel it was told of returns.
  GameObject* other = test::MenuFixture::panel(s.world, "Store");
  under->set_active(false);
  // Cleared so that set_prev_panel is the only source of the panel that OK brings back.
  reward->prev_panel = nullptr;
  s.world.send_message(notice, "set_prev_panel", Value(other), false);  // the notice is inactive: dropped
  reward->set_prev_panel(other);
  notice->set_active(true);
  reward->ok_pressed();
  EXPECT_TRUE(other->active_self());
  EXPECT_FALSE(under->active_self());
  EXPECT_EQ(s.clicks(), 2);
}

}  // namespace
