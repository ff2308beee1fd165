/*
 * Sends sound messages by name to a scene whose main camera carries the sound player, then reads
 * from the null backend which clip was played, how loud, and whether as a one-shot. A table of
 * operations drives the main check. Records pile up in the backend until cleared, so a step that
 * counts plays clears them first. The last test drives a separate music object through its own
 * message instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "audio/ingame_music.h"
#include "audio/sound_player.h"
#include "audio_scene.h"

using namespace platform;

namespace {

struct Operation {
  const char* name;
  // A pointer to member, so one loop can fill and check a different field for each row.
  play_fx::Clip play_fx::*clip;
  float scale;
};

const Operation kOperations[] = {
    {"Click", &play_fx::click, 1.0f},
    {"play_click_sound", &play_fx::click, 1.0f},
    {"PlayPauseClick", &play_fx::PauseClick, 1.0f},
    {"PlayLastClick", &play_fx::LastClick, 1.0f},
    {"PlayChapterClick", &play_fx::ChapterClick, 1.0f},
    {"PlayWeaponClick", &play_fx::WeaponClick, 1.0f},
    {"LockButton", &play_fx::Lock, 1.0f},
    {"PurchaseButton", &play_fx::Purchase, 1.0f},
    {"play_back_sound", &play_fx::back_btn, 0.8f},
    {"play_buy_sound", &play_fx::buy_btn, 0.8f},
    {"play_upgrade_sound", &play_fx::upgrade_btn, 0.8f},
    {"play_equip_sound", &play_fx::weapon_equip_btn, 0.8f},
    {"play_medic_sound", &play_fx::medic_sound, 0.3f},
    {"play_btn_pressed", &play_fx::play_sound, 0.3f},
    {"play_request_air_strike", &play_fx::request_air_strike, 1.0f},
    {"Gift_Play", &play_fx::gift, 1.0f},
    {"LevelBtn", &play_fx::level_btn, 1.0f},
    {"NextPrev", &play_fx::NextPrev_btn, 1.0f},
    {"play_open_fire_sound", &play_fx::open_fire, 1.0f},
    {"play_mission_accomplish_sound", &play_fx::mission_accomplish, 1.0f},
    {"play_under_heavy_fire", &play_fx::under_heavy_fire, 1.0f},
};

// Every clip field gets a clip named after it, so a play tells which field sounded.
void fill_clips(play_fx& fx) {
  // The member pointer operator binds looser than the dot, so op.clip is read first. Two rows
  // share the click field, which keeps the clip of the later one; the test therefore compares with
  // what the field holds, not with the row's name.
  for (const Operation& op : kOperations) fx.*op.clip = test::named_clip(std::string("clip of ") + op.name);
  fx.player_killed = {test::named_clip("killed 0"), test::named_clip("killed 1"), test::named_clip("killed 2")};
}

TEST(PlayFx, EachOperationPlaysItsClipOnceAtItsVolumeScaleOverWhatPlays) {
  test::AudioScene s;
  fill_clips(*s.fx);
  s.camera_source->volume = 0.5f;
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    s.out().clear();
    play_sound(s.world, op.name);
    ASSERT_EQ(s.out().total(), 1u);
    const PlayRecord& r = *s.out().last();
    EXPECT_EQ(r.clip_name(), (s.fx->*op.clip)->name);
    EXPECT_TRUE(r.one_shot) << "a one-shot: nothing playing is stopped";
    // The scale multiplies the source's own volume: play_back_sound at 0.8 over a source at 0.5 is
    // recorded at 0.4.
    EXPECT_FLOAT_EQ(r.volume, 0.5f * op.scale);
  }
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(PlayFx, PlayerKilledPicksOneOfItsClipsAtRandom) {
  test::AudioScene s;
  fill_clips(*s.fx);
  std::set<std::string> heard;
  // If the three clips are picked evenly, 60 draws miss one of them less than once in ten billion
  // runs, so the test is steady although the pick is random.
  for (int i = 0; i < 60; ++i) {
    s.out().clear();
    play_sound(s.world, "play_player_killed_sound");
    ASSERT_EQ(s.out().total(), 1u);
    heard.insert(std::string(s.out().last()->clip_name()));
  }
  EXPECT_EQ(heard, (std::set<std::string>{"killed 0", "killed 1", "killed 2"}));

  s.fx->player_killed.clear();
  s.out().clear();
  play_sound(s.world, "play_player_killed_sound");
  EXPECT_EQ(s.out().total(), 0u) << "nothing to pick from: nothing plays, nothing breaks";
}

TEST(PlayFx, ASceneWithoutTheSoundPlayerStaysQuiet) {
  {
    test::GameFixture bare;  // no main camera at all
    play_sound(bare.world, "Click");
    EXPECT_EQ(bare.warnings_and_errors(), 0);
  }
  test::AudioScene s;
  s.world.destroy(s.fx);
  // A frame passes so that the destroyed player is gone before the message is sent.
  s.frames(1);
  play_sound(s.world, "Click");
  EXPECT_EQ(s.out().total(), 0u);
  EXPECT_EQ(s.warnings_and_errors(), 0) << "no receiver is required for a sound";
}

TEST(IngameMusic, StartsTheSourcesClipQuietlyAndSwitchesByNumber) {
  test::AudioScene s;
  GameObject* music = s.object("Music");
  auto* source = music->add_component<AudioSource>();
  source->clip = test::named_clip("level tune");
  source->loop = true;
  auto* m = music->add_component<ingame_music>();
  m->clip1 = test::named_clip("tune one");
  m->clip2 = test::named_clip("tune two");
  s.frames(1);
  EXPECT_TRUE(source->is_playing());
  EXPECT_EQ(s.out().last()->clip_name(), "level tune");
  EXPECT_FLOAT_EQ(source->volume, 0.3f);

  // Of these numbers only 1 selects clip1; 2, 0 and -3 all end at clip2, so an unknown number
  // still leaves music playing.
  const std::pair<int, const char*> cases[] = {{1, "tune one"}, {2, "tune two"}, {0, "tune two"}, {-3, "tune two"}};
  for (auto [i, clip] : cases) {
    s.world.send_message(music, "change_music", i);
    EXPECT_EQ(s.out().last()->clip_name(), clip) << i;
    EXPECT_TRUE(source->is_playing());
  }
}

}  // namespace
