/*
 * Drives a house banner and banner panels frame by frame and checks which banner is up after each
 * step. BannerScene builds both objects inactive, fills their fields and only then activates them,
 * because activation is when they act on those fields. The house banner has to be made before a
 * panel, since make_panel hands the current one to the handler. After that the panel's poll and
 * the house banner's rotation run as the tests advance frames, and results are read from public
 * fields, the network's recorded calls and the log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/banner_handler_script.h"
#include "ads/custom_banner_timer.h"
#include "house_fixture.h"

using namespace platform;

namespace {

// A panel with its handler and the scene's house banner strip.
struct BannerScene : test::HouseWorld {
  GameObject* strip = nullptr;
  Image* icon = nullptr;
  Text* name = nullptr;
  custom_banner_timer* house = nullptr;

  // The house banner, woken with the built-in list and atlas.
  custom_banner_timer* make_house(bool active = true) {
    GameObject* o = object("HouseBanner");
    o->set_active(false);
    strip = object("Strip", o);
    icon = strip->add_component<Image>();
    name = object("Name", strip)->add_component<Text>();
    house = o->add_component<custom_banner_timer>();
    house->MyTextFile = test::house_list();
    house->MyIcons = test::house_atlas();
    house->banner_obj = strip;
    house->icon = icon;
    house->game_name = name;
    if (active) o->set_active(true);
    return house;
  }
  BannerHandlerScript* make_panel(BANNEROPTION option, BANNERTYPE type, bool active = true) {
    GameObject* p = object("Panel");
    p->set_active(false);
    auto* h = p->add_component<BannerHandlerScript>();
    h->MyBannerOption = option;
    h->MyBannerTypeToShow = type;
    h->banner_script = house;
    if (active) p->set_active(true);
    return h;
  }
  // Goes by the prefix of the log lines, so it counts only polls that wrote one. A count of zero
  // means no poll reported switching the house banner on, not that no poll ran.
  int polls() const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.starts_with("Banner check:") ? 1 : 0;
    return n;
  }
};

// The poll counts frames: the 40th after creation, then every 39th, at any
// frame time and while the game stands still.
TEST(BannerHandler, PollsOnFrameFortyThenEveryThirtyNine) {
  struct Case {
    float dt;
    float time_scale;
  };
  // The same frame list is expected in all three cases. With 0.02 s frames the 40th comes at 0.8
  // s, so a poll that measured seconds would give another list in one of the cases.
  for (const Case c : {Case{test::GameFixture::kFrame, 1}, Case{0.02f, 1}, Case{test::GameFixture::kFrame, 0}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt) + ", time scale " + std::to_string(c.time_scale));
    BannerScene s;
    s.make_house();
    s.make_panel(BANNEROPTION::ShowBanner, BANNERTYPE::MainMenuBanner);
    s.world.set_time_scale(c.time_scale);
    // Each poll finds no network banner and starts the house banner again;
    // stopped after every frame, it shows on which frames the poll ran.
    custom_banner_timer* house = s.house;
    // Activation already started the house banner. Without this close, Called would still be true
    // after frame 1 and that frame would be recorded as a poll.
    house->close_btn_banner();
    std::vector<int> poll_frames;
    // 160 frames hold four polls: 40, 40 + 39 = 79, 118 and 157. The fifth would come on frame
    // 196.
    for (int frame = 1; frame <= 160; ++frame) {
      s.frames(1, c.dt);
      if (house->Called) poll_frames.push_back(frame);
      house->close_btn_banner();
    }
    EXPECT_EQ(poll_frames, (std::vector<int>{40, 79, 118, 157}));
    EXPECT_EQ(s.polls(), 4) << "a line for each poll that switched the house banner on";
  }
}

TEST(BannerHandler, ThePollSwitchesTheHouseBannerByTheNetworkBanner) {
  BannerScene s;
  // Both flags have to be set before the panel wakes, because it asks for its banner on
  // activation: IsBannerOnScreen is checked before a single frame has run.
  s.manager->IsAdmobAvailable = false;
  s.ostrel->BannerBool = true;  // the network banner has loaded
  s.make_house();
  ASSERT_TRUE(s.house->Called) << "the house banner starts on activation";
  s.make_panel(BANNEROPTION::ShowBanner, BANNERTYPE::MainMenuBanner);
  EXPECT_TRUE(AdManager::IsBannerOnScreen);
  EXPECT_EQ(s.network.count("banner_show"), 1);
  // Exactly enough frames for the first poll. The 39 frames further down reach the second one, on
  // frame 79; one frame fewer in either place would leave the house banner as it was.
  s.frames(40);
  EXPECT_FALSE(s.house->Called) << "the network banner is up: the house banner goes";
  EXPECT_FALSE(s.strip->active_self());

  s.manager->HideBanner();  // gone, as when the network takes it away
  s.frames(39);
  EXPECT_TRUE(s.house->Called) << "the gap is filled";
  EXPECT_TRUE(s.strip->active_self());
}

TEST(BannerHandler, DefaultBannerStartsTheHouseBannerAtOnceWithoutAPoll) {
  BannerScene s;
  s.make_house(true);
  // Closed again so that Called can only be true below if the panel itself started the banner.
  s.house->close_btn_banner();
  auto* h = s.make_panel(BANNEROPTION::ShowBanner, BANNERTYPE::DefaultBanner);
  EXPECT_TRUE(s.house->Called);
  EXPECT_FALSE(h->IsAdmob);
  // Long enough to pass frames 40 and 79, where a polling panel would have run its check twice.
  s.frames(100);
  EXPECT_EQ(s.polls(), 0);
}

TEST(BannerHandler, APanelWithoutBannerSwitchesTheHouseBannerOffForTheScene) {
  for (BANNEROPTION option : {BANNEROPTION::HideBanner, BANNEROPTION::NoBanner}) {
    SCOPED_TRACE(static_cast<int>(option));
    BannerScene s;
    s.make_house();
    auto* hide = s.make_panel(option, BANNERTYPE::MainMenuBanner);
    EXPECT_FALSE(s.house->CanShowCustomBanner);
    EXPECT_FALSE(s.house->Called);
    EXPECT_FALSE(s.strip->active_self());
    EXPECT_FALSE(hide->CanDoCHeck);
    EXPECT_TRUE(s.log_has(option == BANNEROPTION::HideBanner ? "ComeToMe" : "ComeToMe 1"));

    // CanShowCustomBanner stays off once a panel has cleared it. Three ways of asking are tried
    // against it: a new panel of the default type, the static signal, and 80 frames, which would
    // cover two polls.
    s.make_panel(BANNEROPTION::ShowBanner, BANNERTYPE::DefaultBanner);
    AdManager::On_Show_Custom_Banner.emit();
    s.frames(80);
    EXPECT_FALSE(s.strip->active_self()) << "later panels that ask for it get nothing";
  }
}

TEST(BannerHandler, HidingThePanelHidesTheNetworkBanner) {
  BannerScene s;
  s.manager->IsAdmobAvailable = false;
  s.ostrel->BannerBool = true;
  s.make_house();
  auto* h = s.make_panel(BANNEROPTION::ShowBanner, BANNERTYPE::InGameBanner);
  ASSERT_TRUE(AdManager::IsBannerOnScreen);
  // Showing the panel has already made network calls; clearing them leaves only what deactivation
  // causes.
  s.network.clear_calls();
  h->game_object().set_active(false);
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
  EXPECT_EQ(s.network.count("banner_hide"), 1);
}

// Sixteen distinct games, seeded: the shown game changes only on 6 s steps of
// game time, and not at all while the game stands still.
TEST(HouseBanner, RotatesEverySixSecondsOfGameTime) {
  BannerScene s;
  // Seeded before the house banner is made, because its first draw happens on activation: the name
  // is already set before a frame runs.
  s.world.ads_random().set_seed(7);
  s.make_house();
  ASSERT_TRUE(s.strip->active_self());
  const std::string first = s.name->text;
  EXPECT_TRUE(first.starts_with("House ")) << first;

  s.world.set_time_scale(0);
  s.seconds(30);
  EXPECT_EQ(s.name->text, first) << "no game time, no rotation";

  s.world.set_time_scale(1);
  // No game time has passed since activation, so this is also the moment the rotation began. That
  // is why the changes below can be expected at whole multiples of six seconds from here.
  const double start = s.world.time().time;
  std::set<std::string> seen{first};
  std::string last = first;
  for (int i = 0; i < 60 * 60; ++i) {
    s.frames(1);
    // A draw may pick the game already on the strip. That cannot be seen from the name and is
    // skipped, so the test does not demand a change at every step.
    if (s.name->text == last) continue;
    last = s.name->text;
    seen.insert(last);
    const double t = s.world.time().time - start;
    const double steps = t / 6.0;
    // The tolerance is a sixtieth of a second expressed in six-second steps, about 0.0028, plus a
    // little for rounding. A change seen at 12.01 s gives 2.0017 steps and passes; one at 13 s
    // gives 2.17 and fails.
    EXPECT_NEAR(steps, std::round(steps), 1.0 / 60 / 6 + 1e-6) << "changed at " << t << " s";
  }
  EXPECT_GE(seen.size(), 6u) << "ten draws of sixteen games";
}

TEST(HouseBanner, DownloadedSlotsReplaceOnlyTheirOwn) {
  BannerScene s;
  // Downloads have to be in place before the house banner is made, because it fills its slots when
  // it wakes. Slots 1 to 8 then come from the site and 9 to 16 keep the built-in games.
  s.download_games(1, 8);
  s.make_house();
  for (int i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const std::string kind = i <= 8 ? "site" : "house";
    EXPECT_EQ(s.house->game_names[i], (i <= 8 ? "Site " : "House ") + std::to_string(i));
    EXPECT_EQ(s.house->games_links[i],
              std::string(test::kStorePrefix) + "com." + kind + ".g" + std::to_string(i));
    ASSERT_TRUE(s.house->game_images[i]);
  }
  EXPECT_EQ(s.house->game_images[1], s.client->native_images[1]);
}

// Every downloaded game is this one: the draw gives up and the strip keeps
// what it had; the tap opens that, never this game's page.
TEST(HouseBanner, ASiteWhoseEveryGameIsThisOne) {
  BannerScene s;
  s.download_games(1, 16, test::own_page());
  s.make_house();
  EXPECT_TRUE(s.strip->active_self());
  s.seconds(30);
  EXPECT_EQ(s.name->text, "") << "no draw found another game";
  // Slots count from 1, so 0 means that no game is shown, and open_link then opens nothing.
  EXPECT_EQ(s.house->shown_slot(), 0);
  s.house->open_link();
  EXPECT_TRUE(s.app.opened_addresses().empty());
}

TEST(HouseBanner, RefusesOfflineOrWithoutAds) {
  struct Case {
    const char* name;
    bool offline;
    bool removed;
  };
  // Each case sets one condition and leaves the other favourable, so either one alone has to keep
  // the banner off.
  for (const Case c : {Case{"offline", true, false}, Case{"ads removed", false, true}}) {
    SCOPED_TRACE(c.name);
    BannerScene s;
    s.set_offline(c.offline);
    if (c.removed) s.prefs.set_int("RemoveAds", 1);
    s.make_house();
    s.frames(1);
    EXPECT_FALSE(s.house->Called);
    EXPECT_FALSE(s.strip->active_self());
  }
}

TEST(HouseBanner, TheTapOpensTheGameOnTheStrip) {
  BannerScene s;
  s.make_house();
  ASSERT_GT(s.house->shown_slot(), 0);
  s.house->open_link();
  ASSERT_EQ(s.app.opened_addresses().size(), 1u);
  EXPECT_EQ(s.app.opened_addresses()[0], s.house->games_links[s.house->shown_slot()]);
  // The name, the slot number and the opened link have to agree, so that a tap leads to the game
  // the player sees.
  EXPECT_EQ("House " + std::to_string(s.house->shown_slot()), s.name->text);
  EXPECT_TRUE(s.world.find_with_tag("custom_banner_timer"));
}

}  // namespace
