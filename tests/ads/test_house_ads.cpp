/*
 * Runs the house ads (interstitial, countdown, icon, top-games button and ad label), the info
 * button and the loading of built-in content against a simulated world. The scene structs build an
 * object inactive, fill its fields and then activate it, so that its first activation sees a
 * complete setup. Shared state such as the ad level, the link addresses and the assets folder is
 * static, so tests set it before the component that reads it starts. Frames are advanced by hand,
 * and the outcome is read from active flags, opened addresses and recorded network calls.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/ad_label.h"
#include "ads/ad_manager.h"
#include "ads/banner_handler_script.h"
#include "ads/custom_interstitial.h"
#include "ads/i_button_listner_script.h"
#include "ads/links.h"
#include "ads/native_icon_ad.h"
#include "ads/read_date.h"
#include "ads/timer_counter.h"
#include "ads/top_new_games.h"
#include "house_fixture.h"
#include "platform/core/assets.h"
#include "platform/services/image_decode.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

using namespace platform;

namespace {

std::string page(const std::string& id) { return std::string(test::kStorePrefix) + id; }

// The interstitial with five built-in pictures of other games, its timer
// overlay and, for a level, the six panels each with a banner handler.
struct InterstitialScene : test::HouseWorld {
  Custom_Interstitial* inst = nullptr;
  GameObject* picture = nullptr;
  GameObject* timer = nullptr;
  std::array<GameObject*, 6> panels{};
  std::array<BannerHandlerScript*, 6> handlers{};

  // The ad level is static and has to be set before the interstitial wakes. 2 is the lowest level
  // at which the ad label test below expects ads to be marked.
  InterstitialScene() { read_date::MyAdSettingValue = 2; }

  // `panel_count` panels set (in the field order), `up` those active at start.
  Custom_Interstitial* make(int panel_count, std::vector<int> up, std::vector<std::string> inst_links = {}) {
    // All six panels are created whatever panel_count says, so the tests can look at every
    // handler. Only the first panel_count of them are handed to the interstitial; the rest stay
    // unset, as in a menu scene.
    for (int i = 0; i < 6; ++i) {
      panels[i] = object(("Panel" + std::to_string(i)).c_str());
      panels[i]->set_active(false);
      handlers[i] = panels[i]->add_component<BannerHandlerScript>();
      handlers[i]->MyBannerOption = BANNEROPTION::ShowBanner;
      handlers[i]->MyBannerTypeToShow = BANNERTYPE::InGameBanner;
    }
    // Done before the interstitial exists, because its first frame looks at which panels are up to
    // settle IsInGame.
    for (int i : up) panels[i]->set_active(true);
    GameObject* o = object("Interstitial");
    o->set_active(false);
    picture = object("Picture", o);
    timer = object("Timer", o);
    timer->set_active(false);
    inst = o->add_component<Custom_Interstitial>();
    inst->inst_bg = picture->add_component<RawImage>();
    inst->TimerImageObj = timer;
    // The order of this table is the order in which the interstitial is expected to look for a
    // panel, and the indices in the test cases refer to it: 1 is the pause panel, 5 the rate-us
    // panel.
    Ref<GameObject>* fields[6] = {&inst->LevelStartPanel, &inst->PausePanel,    &inst->VictoryPanel,
                                  &inst->FailPanel,       &inst->SettingsPanel, &inst->RateUsPanel};
    for (int i = 0; i < panel_count; ++i) *fields[i] = panels[i];
    // A caller that passes its own links has to pass at least five, since the loop below reads
    // entries 0 to 4 without checking the size.
    if (inst_links.empty())
      for (int i = 1; i <= 5; ++i) inst_links.push_back(page("com.house.inst" + std::to_string(i)));
    // Slot 0 is a placeholder and games use 1 to 5, so slot i takes entry i - 1 of the zero-based
    // argument.
    inst->inst_images.assign(6, nullptr);
    inst->links.assign(6, "");
    for (int i = 1; i <= 5; ++i) {
      inst->inst_images[i] = Texture::solid("inst" + std::to_string(i), 8, 8, Color::white());
      inst->links[i] = inst_links[i - 1];
    }
    o->set_active(true);
    frames(1);  // its first frame decides IsInGame
    return inst;
  }
};

// The six-panel check: in a level (all six set, one up at the first frame)
// closing re-runs the banner decision of the first panel up; anywhere else
// it hides the network banner.
TEST(HouseInterstitial, ClosingGivesTheBannerBackToThePanelUnderneath) {
  struct Case {
    const char* name;
    int panel_count;
    std::vector<int> up;
    bool in_game;
    int rerun;  // the handler run again, -1 none
  };
  const Case cases[] = {
      {"pause panel up", 6, {1}, true, 1},
      {"start and pause up: the first in order", 6, {0, 1}, true, 0},
      {"rate-us panel up", 6, {5}, true, 5},
      {"one panel not set (a menu)", 5, {1}, false, -1},
      {"no panel up at the first frame", 6, {}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterstitialScene s;
    s.make(c.panel_count, c.up);
    EXPECT_EQ(s.inst->IsInGame, c.in_game);
    // Activating a panel may already have set this flag. Cleared on every handler, it shows after
    // the close exactly which one was run again.
    for (auto* h : s.handlers) h->CanDoCHeck = false;

    AdManager::show_custom_inst();
    ASSERT_TRUE(Custom_Interstitial::custom_ins_started);
    EXPECT_TRUE(s.picture->active_self());
    EXPECT_TRUE(s.timer->active_self());
    // Drops the calls made while the scene was set up and the interstitial opened, so the hide
    // counted below comes from the close.
    s.network.clear_calls();
    s.inst->UI_Close_btn();
    EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
    EXPECT_FALSE(s.picture->active_self());
    // Checks all six handlers, not just the expected one. With start and pause both up, only
    // handler 0 may run; with -1 the comparison holds for no index, so none may.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.handlers[i]->CanDoCHeck, i == c.rerun) << "panel " << i;
    EXPECT_GE(s.network.count("banner_hide"), 1) << "the network banner is hidden either way";
  }
}

TEST(HouseInterstitial, ShowsAPictureOfAnotherGameAndOpensIt) {
  InterstitialScene s;
  // Slot 1 is this game and must never be picked. The other ids end in b to e, so that a link
  // tells its slot.
  s.make(0, {}, {page(test::kPackage), page("com.house.b"), page("com.house.c"), page("com.house.d"),
                 page("com.house.e")});
  // Repeated because the draw is random: a single show could miss slot 1 by luck.
  for (int i = 0; i < 40; ++i) {
    AdManager::show_custom_inst();
    // Picture and link have to come from the same slot. A link ending in c gives 'c' - 'a' + '1' =
    // '3', so the picture must be inst3.
    EXPECT_NE(s.inst->SelectedLink, test::own_page());
    EXPECT_EQ(s.inst->inst_bg->texture->name,
              "inst" + std::string(1, s.inst->SelectedLink.back() - 'a' + '1'));
  }
  const std::string shown = s.inst->SelectedLink;
  // Opening the game also closes the interstitial, so the player does not come back to it.
  s.inst->open_game();
  EXPECT_EQ(s.app.opened_addresses(), std::vector<std::string>{shown});
  EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
  EXPECT_FALSE(s.picture->active_self());
}

// Every picture is of this game: the draw gives up, nothing is shown, and
// nothing waits for a close that cannot come.
TEST(HouseInterstitial, ASiteWhoseEveryGameIsThisOne) {
  InterstitialScene s;
  s.make(0, {}, std::vector<std::string>(5, test::own_page()));
  AdManager::show_custom_inst();
  EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
  EXPECT_FALSE(s.picture->active_self());
  // An empty link together with a cleared started flag is the state for nothing to show; callers
  // waiting on that flag are not held up.
  EXPECT_TRUE(s.inst->SelectedLink.empty());
}

TEST(HouseInterstitial, DownloadedPicturesReplaceSlotsOneAndTwoAtTheFirstFrame) {
  InterstitialScene s;
  auto downloaded = Texture::solid("downloaded", 8, 8, Color::white());
  // Set before make, which runs the first frame, the moment downloads are taken over. Slot 2 is
  // left empty on purpose to show that each slot is decided by itself.
  s.client->Selected_Inst_images[1] = downloaded;
  s.client->Selected_inst_links[1] = page("com.site.first");
  s.make(0, {});
  EXPECT_EQ(s.inst->inst_images[1], downloaded);
  EXPECT_EQ(s.inst->links[1], page("com.site.first"));
  EXPECT_EQ(s.inst->links[2], page("com.house.inst2")) << "no second download: the built-in one stays";
  s.client->Selected_Inst_images[2] = downloaded;
  s.frames(1);
  EXPECT_EQ(s.inst->links[2], page("com.house.inst2")) << "an interstitial that started keeps its pictures";
}

TEST(HouseInterstitial, ClosesItselfOfflineOrWithoutAds) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "ads removed" : "offline");
    InterstitialScene s;
    if (removed) s.prefs.set_int("RemoveAds", 1);
    s.make(0, {});
    // The object is switched off and on again to get a second activation, with the picture put up
    // by hand in between so that a close is visible. active_self reads the object's own flag, so
    // an inactive parent does not hide the result.
    s.inst->game_object().set_active(false);
    s.picture->set_active(true);
    if (!removed) s.set_offline(true);
    s.inst->game_object().set_active(true);
    // The two cases close at different moments: with ads removed the picture goes on activation,
    // while offline it is checked only after a show has been asked for.
    if (removed) EXPECT_FALSE(s.picture->active_self()) << "closed on activation";
    AdManager::show_custom_inst();
    if (!removed) {
      EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
      EXPECT_FALSE(s.picture->active_self());
    }
  }
}

// The countdown runs on real time, so it counts down while the level stands
// still behind the interstitial.
TEST(Countdown, FiveSecondsOnRealTimeAtTimeScaleZero) {
  // Two frame lengths, so that a countdown tied to the number of frames would miss five seconds in
  // one of them.
  for (float dt : {test::GameFixture::kFrame, 0.02f}) {
    SCOPED_TRACE(dt);
    test::GameFixture f;
    f.world.set_time_scale(0);
    GameObject* overlay = f.object("Timer");
    overlay->set_active(false);
    auto* fill = overlay->add_component<Image>();
    auto* text = f.object("Seconds", overlay)->add_component<Text>();
    auto* timer = overlay->add_component<timer_counter>();
    timer->counter_text = text;
    overlay->set_active(true);
    // The test adds only an Image and the timer to the overlay, so the Button has to come with the
    // timer.
    EXPECT_TRUE(overlay->get_component<Button>()) << "the overlay takes taps";

    std::vector<std::string> shown;
    int frames = 0;
    // The cap makes a countdown that never ends fail instead of hanging: 1000 frames of 0.02 s are
    // 20 s, four times the expected length.
    while (overlay->active_self() && frames < 1000) {
      f.frames(1, dt);
      ++frames;
      // Keeps a text only when it differs from the previous one, which turns hundreds of frames
      // into the six steps. The frame that hides the overlay is left out.
      if (overlay->active_self() && (shown.empty() || shown.back() != text->text)) shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(frames * dt, 5.0f, 2 * dt);
    EXPECT_FLOAT_EQ(fill->fill_amount(), 0.0f);
    // The full length has to be back after the run, or the second activation below would have
    // nothing to count down.
    EXPECT_FLOAT_EQ(timer->total_time, 5.0f);
    EXPECT_EQ(f.world.time().time, 0.0) << "no game time passed";

    overlay->set_active(true);
    f.frames(1, dt);
    EXPECT_EQ(text->text, "5") << "it starts again";
    // One frame of 0.02 s out of 5 s leaves 0.996 of the fill, so anything above 0.98 means it
    // restarted from full.
    EXPECT_GT(fill->fill_amount(), 0.98f);
  }
}

struct IconScene : test::HouseWorld {
  native_icon_ad* ad = nullptr;
  Text* name = nullptr;
  // An empty id list leaves the choice of ids to test::house_list. The flag and the list have to
  // be set before activation, when the icon fills its slots.
  native_icon_ad* make(bool server_games_off = false, std::vector<std::string> ids = {}) {
    GameObject* o = object("Icon");
    o->set_active(false);
    ad = o->add_component<native_icon_ad>();
    ad->MyTextFile = test::house_list(ids);
    ad->MyIcons = test::house_atlas();
    ad->server_games_off = server_games_off;
    ad->icon = o->add_component<Image>();
    name = label("IconName", o);
    ad->game_name = name;
    o->set_active(true);
    return ad;
  }
};

TEST(HouseIcon, RotatesEveryTwoSecondsAndOpensTheGameOnScreen) {
  IconScene s;
  std::vector<std::string> ids(16, test::kPackage);  // half of the list is this game
  // Every second entry gets another id: index 0 becomes g1, index 2 becomes g3, and the odd
  // indices stay this game.
  for (int i = 0; i < 16; i += 2) ids[i] = "com.house.g" + std::to_string(i + 1);
  s.world.ads_random().set_seed(3);
  s.make(false, ids);
  int changes = 0, own_draws = 0;
  std::string last = s.name->text;
  for (int i = 0; i < 40; ++i) {
    s.seconds(2);
    // rand is the latest draw and shown_slot the game on screen. They part when the draw hits this
    // game: the icon then keeps what it had, and the tap has to follow shown_slot.
    own_draws += s.ad->games_links[s.ad->rand] == test::own_page() ? 1 : 0;
    changes += s.name->text != last ? 1 : 0;
    last = s.name->text;
    ASSERT_GT(s.ad->shown_slot(), 0);
    EXPECT_EQ(s.name->text, "House " + std::to_string(s.ad->shown_slot()));
    s.ad->open_link();
    EXPECT_EQ(s.app.opened_addresses().back(), s.ad->games_links[s.ad->shown_slot()]);
    EXPECT_NE(s.app.opened_addresses().back(), test::own_page()) << "the tap opens what is shown";
  }
  // Guards the test itself: without a draw of this game the checks above would never meet the case
  // they are for.
  EXPECT_GT(own_draws, 0) << "the seed draws this game sometimes";
  EXPECT_GT(changes, 10);
}

TEST(HouseIcon, DownloadedGamesUnlessTheSceneTurnsThemOff) {
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    IconScene s;
    // All sixteen slots are downloaded, so a single built-in name in the first case, or a single
    // site name in the second, would show a mix.
    s.download_games(1, 16);
    s.make(off);
    EXPECT_EQ(s.ad->game_names[5], off ? "House 5" : "Site 5");
    EXPECT_TRUE(s.name->text.starts_with(off ? "House " : "Site ")) << s.name->text;
  }
}

TEST(HouseIcon, HidesOfflineAndStopsOnASlotWithoutIcon) {
  {
    IconScene s;
    s.set_offline(true);
    s.make();
    EXPECT_FALSE(s.ad->game_object().active_self());
  }
  IconScene s;
  GameObject* o = s.object("Icon");
  o->set_active(false);
  auto* ad = o->add_component<native_icon_ad>();
  ad->MyTextFile = test::house_list();
  // With no icon in any slot there is nothing to draw. Ten seconds cover several two-second
  // rotations, and the slot has to stay 0, so a tap opens nothing.
  ad->MyIcons = test::house_atlas(256);  // too small: no icons at all
  ad->icon = o->add_component<Image>();
  o->set_active(true);
  s.seconds(10);
  EXPECT_FALSE(ad->icon->sprite);
  EXPECT_EQ(ad->shown_slot(), 0);
  ad->open_link();
  EXPECT_TRUE(s.app.opened_addresses().empty());
}

TEST(TopNewGames, OpensAnInterstitialGameOrOurListing) {
  struct Case {
    const char* name;
    bool list_came;
    std::string link;  // every interstitial game
    std::string opened;
  };
  const std::string listing = "https://store.test/developer?id=us";
  const Case cases[] = {
      {"another game", true, page("com.site.x"), page("com.site.x")},
      {"this game: the more-games page", true, test::own_page(), "https://store.test/more"},
      {"no campaign list yet", false, "", listing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HouseWorld s;
    links::more_games_link = "https://store.test/more";
    links::more_games_link1 = listing;
    s.client->LinksGot = c.list_came;
    // Every entry gets the same link, so the result does not depend on which one the button picks.
    s.client->top_new_games_links.fill(c.link);
    GameObject* o = s.object("TopNewGames");
    auto* b = o->add_component<Top_new_games>();
    s.frames(1);
    b->open_top_new_game();
    EXPECT_EQ(s.app.opened_addresses(), std::vector<std::string>{c.opened});
  }
  // Offline the button takes itself off the screen on its first frame.
  test::HouseWorld s;
  s.set_offline(true);
  GameObject* o = s.object("TopNewGames");
  o->add_component<Top_new_games>();
  s.frames(1);
  EXPECT_FALSE(o->active_self());
}

TEST(AdLabel, ShownOnlineWithAdsFullyOn) {
  struct Case {
    int level;
    bool offline;
    bool shown;
  };
  // Levels on both sides of the limit between 1 and 2 are tried, and the last case shows that
  // being offline overrides a sufficient level.
  for (const Case c : {Case{2, false, true}, Case{3, false, true}, Case{1, false, false}, Case{0, false, false},
                       Case{2, true, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.offline ? ", offline" : ""));
    test::HouseWorld s;
    s.set_offline(c.offline);
    read_date::MyAdSettingValue = c.level;
    GameObject* o = s.object("AdMarker");
    o->add_component<AdLabel>();
    s.frames(1);
    EXPECT_EQ(o->active_self(), c.shown);
  }
}

TEST(InfoButton, TwoPressesSlideThePrivacyButtonOutAndBack) {
  test::GameFixture f;
  GameObject* privacy = f.object("Privacy");
  auto* anim = privacy->add_component<Animator>();
  auto* info = f.object("Info")->add_component<i_button_listner_script>();
  info->privacy_policy_button = privacy;
  info->i_button_listner();
  // Each press writes both animator flags, so one is on and the other off. alter is false while
  // the button is out and true once it is back, and so decides what the next press does.
  EXPECT_TRUE(anim->get_bool("move_out"));
  EXPECT_FALSE(anim->get_bool("move_back"));
  EXPECT_FALSE(info->alter);
  info->i_button_listner();
  EXPECT_FALSE(anim->get_bool("move_out"));
  EXPECT_TRUE(anim->get_bool("move_back"));
  EXPECT_TRUE(info->alter);
}

TEST(HouseContent, TheBuiltInListAndPicturesLoadAndDifferFromTheSite) {
  test::GameFixture f;
  set_house_assets_dir(DROVENMARK_SOURCE_DIR "/assets");
  auto list = load_text_asset("house/games.txt");
  auto atlas = load_picture_asset("house/icons.png");
  ASSERT_TRUE(list);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->width, 512);
  HouseIcons icons;
  HouseTexts names, game_links;
  cut_house_icons(atlas, icons);
  parse_house_list(list.get(), names, game_links);
  const std::string site = load_text_asset("promo/com.drovenmark.game/compaign.html")->text;
  for (int i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(icons[i]);
    EXPECT_FALSE(names[i].empty());
    // Searches the raw text of the site's page, so a built-in name counts as shared wherever it
    // appears there.
    EXPECT_EQ(site.find(names[i]), std::string::npos) << "a built-in game is not one of the site's";
  }
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(load_picture_asset("house/inst" + std::to_string(i) + ".png"));
  EXPECT_FALSE(load_text_asset("../CMakeLists.txt")) << "names stay inside assets/";
  // Covers the whole test, including the refused path above: turning a name down is not reported
  // as a warning.
  EXPECT_EQ(f.warnings_and_errors(), 0);
}

// A scene written out with icons on screen names them "FILE[K]"; read back,
// the same cell of the same atlas comes again, and other names are nobody's.
TEST(HouseContent, IconsCutFromAnAtlasFileResolveByTheirNames) {
  test::GameFixture f;
  set_house_assets_dir(DROVENMARK_SOURCE_DIR "/assets");
  HouseIcons icons;
  cut_house_icons(load_picture_asset("house/icons.png"), icons);
  // First, middle and last cell. The position is compared as well as the name, since a wrong cell
  // could still carry the right name.
  for (int k : {1, 6, 16}) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(icons[k]);
    auto again = platform::resolve_asset<platform::Sprite>(icons[k]->name);
    ASSERT_TRUE(again) << icons[k]->name;
    EXPECT_EQ(again->name, icons[k]->name);
    EXPECT_EQ(again->x, icons[k]->x);
    EXPECT_EQ(again->y, icons[k]->y);
  }
  // Covers the numbers just outside 1 to 16, a missing or non-numeric number, a file that does not
  // exist, no file at all and a path that leaves the folder.
  for (const char* name : {"house/icons.png[0]", "house/icons.png[17]", "house/icons.png[x]", "house/icons.png[]",
                           "house/missing.png[1]", "[1]", "../assets/house/icons.png[1]"})
    EXPECT_FALSE(platform::resolve_asset<platform::Sprite>(name)) << name;
  EXPECT_TRUE(platform::resolve_asset<platform::Sprite>("disc")) << "the engine's sprites still resolve";
}

}  // namespace

// Pictures, texts and atlas icons are kept across scene loads, keyed on the
// file as well as the name: a file written again is read again.
TEST(HouseContent, AFileWrittenAgainIsReadAgainAndAnUnchangedOneIsNot) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir_name[] = "/tmp/drovenmark-house-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir_name));
  const std::string dir = dir_name;
  set_house_assets_dir(dir);
  // Files written a while ago (a file written this second is not kept yet).
  int age = 10;
  // age is captured by reference, so changing it later changes the time given to files written
  // after that.
  auto back_date = [&](const std::string& file) {
    std::filesystem::last_write_time(dir + "/" + file,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(age));
  };
  // An ASSERT in a lambda leaves only the lambda, not the test; a failed write is still reported
  // as a failure.
  auto picture = [&](const std::string& file, int w, int h, Color c) {
    ASSERT_TRUE(write_png(dir + "/" + file, *Texture::solid(file, w, h, c)));
    back_date(file);
  };
  auto text = [&](const std::string& file, const std::string& says) {
    std::ofstream(dir + "/" + file) << says;
    back_date(file);
  };
  picture("pic.png", 4, 2, Color::white());
  picture("atlas.png", 512, 512, {1, 0, 0, 1});
  text("list.txt", "a,b");

  auto pic = resolve_asset<Texture>("pic.png");
  auto icon = resolve_asset<Sprite>("atlas.png[2]");
  auto list = resolve_asset<TextAsset>("list.txt");
  ASSERT_TRUE(pic && icon && list);
  // Taken after the first round of loads. If the count is unchanged after the second round, those
  // results came from the cache.
  const size_t resolved = asset_cache_stats().resolved;
  EXPECT_EQ(resolve_asset<Texture>("pic.png"), pic);
  EXPECT_EQ(resolve_asset<Sprite>("atlas.png[2]"), icon);
  EXPECT_EQ(resolve_asset<TextAsset>("list.txt"), list);
  EXPECT_EQ(asset_cache_stats().resolved, resolved) << "unchanged files are not read again";
  EXPECT_EQ(resolve_asset<Sprite>("atlas.png[3]")->texture, icon->texture) << "one atlas under all its icons";

  // Still old enough to be kept, but five minutes newer than the first copies, so the time differs
  // even where the size does not.
  age = 5;  // written again later
  picture("pic.png", 3, 1, Color::white());      // another size
  picture("atlas.png", 512, 512, {0, 0, 1, 1});  // the same size: its time tells
  text("list.txt", "c,d");
  EXPECT_EQ(resolve_asset<Texture>("pic.png")->width, 3);
  EXPECT_EQ(resolve_asset<Sprite>("atlas.png[2]")->texture->pixel(200, 10), (Color{0, 0, 1, 1}));
  EXPECT_EQ(resolve_asset<TextAsset>("list.txt")->text, "c,d");
  // Reading the file again makes a new texture and does not change the old one, so whoever still
  // holds that one sees no sudden change of size.
  EXPECT_EQ(pic->width, 4) << "a holder keeps the copy it had";

  // Two writes this close together may carry the same time and have the same three bytes of
  // length, so neither could tell them apart. Hence a file this fresh must not be answered from
  // the cache.
  std::ofstream(dir + "/list.txt") << "e,f";  // the same size, this very second
  EXPECT_EQ(resolve_asset<TextAsset>("list.txt")->text, "e,f");
  std::ofstream(dir + "/list.txt") << "g,h";
  EXPECT_EQ(resolve_asset<TextAsset>("list.txt")->text, "g,h") << "a fresh file is read every time";

  std::filesystem::remove(dir + "/pic.png");
  EXPECT_FALSE(resolve_asset<Texture>("pic.png")) << "a file that went is gone";
  // The assets folder is shared by the whole process, so it is pointed back at the real one before
  // the temporary folder goes.
  set_house_assets_dir(DROVENMARK_SOURCE_DIR "/assets");
  std::filesystem::remove_all(dir);
}
