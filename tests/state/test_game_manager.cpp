/*
 * Checks when GameManager clears its static counters, how a level's end travels to sound and
 * interface, and how GameManager1 reads the mute settings. Small recording components take the
 * place of the interface and the sound players, and their bind functions list the method names
 * they answer to. An end call notes the outcome, has the object tagged interactive_sound play at
 * once, and after 0.4 s of game time passes the outcome to game_is_ended.
 */
#include <gtest/gtest.h>

#include "level/fixture.h"
#include "level/interactive_sound.h"
#include "platform/core/component_registry.h"
#include "platform/render/camera.h"

using namespace platform;

namespace {

// Stands in for the in-level interface controller on the game-manager object.
class InGameGUI : public Component {
  DM_COMPONENT_UNREGISTERED(InGameGUI)
  std::vector<bool> ends;
  // Keeps every report in order, so a test can tell a missing report, a wrong outcome and a
  // repeated report apart.
  void game_is_ended(bool status) { ends.push_back(status); }
  static void bind(Methods& m) { m("game_is_ended", &InGameGUI::game_is_ended); }
};

// Answers both end sounds and notes which was asked for, so the manager's choice can be checked
// without any audio.
class EndSound : public Component {
  DM_COMPONENT(EndSound)
  std::vector<std::string> played;
  void play_mission_accomplished() { played.push_back("accomplished"); }
  void play_generic_mission_fail() { played.push_back("fail"); }
  static void bind(Methods& m) {
    m("play_mission_accomplished", &EndSound::play_mission_accomplished);
    m("play_generic_mission_fail", &EndSound::play_generic_mission_fail);
  }
};

// Members are initialised in the order they are declared, so the object has to come before the two
// components added to it. Interface and manager share that one object.
struct ManagerScene : test::GameFixture {
  GameObject* obj = object("GameManager");
  InGameGUI* gui = obj->add_component<InGameGUI>();
  GameManager* manager = obj->add_component<GameManager>();
};

// The values are read without making a manager, because they are statics.
TEST(GameManager, LevelNumberIsOneAtLaunch) {
  test::GameFixture f;
  EXPECT_EQ(GameManager::level_no, 1);
  EXPECT_EQ(GameManager::ChapterNum, 1);
  EXPECT_EQ(GameManager::EnemiesTdm, 40);
}

// Three moments each clear their own share: creation clears game_end_bool and the soldier and
// player kills, the first frame clears the rest, and activating again clears only the two kill
// counts.
TEST(GameManager, ResetsTheLevelCountersWhenCreatedActivatedAndStarted) {
  test::GameFixture f;
  // Gives every counter and flag a value that differs from its reset value, so whatever a step
  // leaves alone stays visible.
  auto dirty = [] {
    GameManager::game_end_bool = true;
    GameManager::soldier_killed = GameManager::player_killed = GameManager::humvee_destroyed = 5;
    GameManager::heli_destroyed = GameManager::head_shot_count = 5;
    GameManager::waves_completed = true;
  };
  dirty();
  GameObject* o = f.object("gm");
  o->add_component<GameManager>();
  EXPECT_FALSE(GameManager::game_end_bool) << "cleared when created";
  EXPECT_EQ(GameManager::soldier_killed, 0);
  EXPECT_EQ(GameManager::player_killed, 0);
  EXPECT_EQ(GameManager::humvee_destroyed, 5) << "not before the first frame";
  f.frames(1);
  EXPECT_EQ(GameManager::humvee_destroyed, 0);
  EXPECT_EQ(GameManager::heli_destroyed, 0);
  EXPECT_EQ(GameManager::head_shot_count, 0);
  EXPECT_FALSE(GameManager::waves_completed);

  dirty();
  // Switching off and on repeats the activation step alone. The values still dirty afterwards show
  // what belongs to the steps that run once.
  o->set_active(false);
  o->set_active(true);
  EXPECT_EQ(GameManager::soldier_killed, 0) << "activation resets these two";
  EXPECT_EQ(GameManager::player_killed, 0);
  EXPECT_EQ(GameManager::humvee_destroyed, 5) << "start runs once";
  EXPECT_TRUE(GameManager::game_end_bool) << "awake runs once";
}

TEST(GameManager, EndOperationsRecordTheOutcome) {
  // The outcome and the static end flag are separate: player_dead counts as a loss and ends the
  // game, yet leaves game_end_bool false.
  struct Case {
    const char* op;
    bool status;
    bool end_bool;
  };
  for (Case c : {Case{"game_won_called", true, true}, Case{"game_lost_called", false, true},
                 Case{"player_dead", false, false}}) {
    SCOPED_TRACE(c.op);
    ManagerScene s;
    s.frames(1);
    s.world.call_method(s.manager, c.op);
    EXPECT_EQ(s.manager->is_game_status, c.status);
    EXPECT_EQ(GameManager::game_end_bool, c.end_bool);
    EXPECT_TRUE(s.manager->is_game_ended());
    // The two waits bracket the delay: nothing after 0.35 s, exactly one report after 0.45 s.
    s.seconds(0.35f);
    EXPECT_TRUE(s.gui->ends.empty()) << "the report waits 0.4 s";
    s.seconds(0.1f);
    EXPECT_EQ(s.gui->ends, std::vector<bool>{c.status});
  }
}

TEST(GameManager, OnlyTheFirstEndIsReportedWithItsOutcome) {
  {
    ManagerScene s;
    s.frames(1);
    // The first call fixes the outcome. Two seconds is far beyond the delay, so a report from
    // either later call would show up as a second entry.
    s.manager->game_won_called();
    s.manager->game_lost_called();
    s.manager->player_dead();
    EXPECT_TRUE(s.manager->is_game_status);
    s.seconds(2);
    EXPECT_EQ(s.gui->ends, std::vector<bool>{true});
  }
  {
    ManagerScene s;
    s.frames(1);
    // The opposite order: the death comes first and leaves game_end_bool false, the win then sets
    // it, and the single report still says lost.
    s.manager->player_dead();
    s.manager->game_won_called();
    EXPECT_TRUE(GameManager::game_end_bool) << "the later call still records a game end";
    s.seconds(2);
    EXPECT_EQ(s.gui->ends, std::vector<bool>{false});
  }
}

TEST(GameManager, ReportWaitsWhileTheGameIsStopped) {
  ManagerScene s;
  s.frames(1);
  // The delay runs on scaled time. Three seconds at scale 0 do not count towards it, and 0.5 s at
  // scale 1 is enough to pass the 0.4 s.
  s.world.set_time_scale(0);
  s.manager->game_lost_called();
  s.seconds(3);
  EXPECT_TRUE(s.gui->ends.empty());
  s.world.set_time_scale(1);
  s.seconds(0.5f);
  EXPECT_EQ(s.gui->ends, std::vector<bool>{false});
}

TEST(GameManager, GameEndSoundObjectIsOptional) {
  {
    ManagerScene s;
    GameObject* snd = s.object("sound");
    // The manager finds the sound object by this tag; its name does not matter.
    snd->set_tag("interactive_sound");
    auto* sound = snd->add_component<EndSound>();
    s.manager->game_won_called();
    // No time has passed since the call, so the sound is asked for immediately, unlike the delayed
    // report.
    EXPECT_EQ(sound->played, std::vector<std::string>{"accomplished"});
  }
  {
    ManagerScene s;
    GameObject* snd = s.object("sound");
    snd->set_tag("interactive_sound");
    auto* sound = snd->add_component<EndSound>();
    s.manager->player_dead();
    EXPECT_EQ(sound->played, std::vector<std::string>{"fail"});
  }
  {
    // Tagged but with nothing that answers, or not there at all: no complaint.
    ManagerScene s;
    s.object("sound")->set_tag("interactive_sound");
    s.manager->game_won_called();
    // Lets the delayed report go out as well, so the check for warnings covers it too.
    s.seconds(1);
    EXPECT_EQ(s.warnings_and_errors(), 0);
  }
}

// Stands in for the main camera's sound player.
class play_fx : public Component {
  DM_COMPONENT_UNREGISTERED(play_fx)
  std::vector<std::string> played;
  void play_mission_accomplish_sound() { played.push_back("play_mission_accomplish_sound"); }
  void play_player_killed_sound() { played.push_back("play_player_killed_sound"); }
  static void bind(Methods& m) {
    m("play_mission_accomplish_sound", &play_fx::play_mission_accomplish_sound);
    m("play_player_killed_sound", &play_fx::play_player_killed_sound);
  }
};

// Uses the real interactive_sound, so the whole chain is covered: the end call finds it by tag,
// and it passes the request on to the play_fx on the main camera. A win has its own sound; a loss
// and a death share one.
TEST(GameManager, TheGameEndSoundObjectPlaysThroughTheSoundPlayer) {
  struct Case {
    const char* op;
    const char* sound;
  };
  for (Case c :
       {Case{"game_won_called", "play_mission_accomplish_sound"}, Case{"game_lost_called", "play_player_killed_sound"},
        Case{"player_dead", "play_player_killed_sound"}}) {
    SCOPED_TRACE(c.op);
    ManagerScene s;
    GameObject* cam = s.object("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<Camera>();
    auto* fx = cam->add_component<play_fx>();
    GameObject* snd = s.object("EndSound");
    snd->set_tag("interactive_sound");
    snd->add_component<interactive_sound>();
    s.world.call_method(s.manager, c.op);
    EXPECT_EQ(fx->played, std::vector<std::string>{c.sound});
  }
  // Without a main camera, or one without a sound player, nothing is heard and nothing complains.
  ManagerScene s;
  GameObject* snd = s.object("EndSound");
  snd->set_tag("interactive_sound");
  snd->add_component<interactive_sound>();
  s.manager->game_won_called();
  // The camera appears only after the win, so the first call ran without any camera and the next
  // meets one that has no sound player.
  s.object("Main Camera")->set_tag("MainCamera");
  s.world.find("Main Camera")->add_component<Camera>();
  s.manager->game_lost_called();
  // Called directly, so the sound object meets the silent camera whatever the manager does with a
  // second end call.
  s.world.find("EndSound")->get_component<interactive_sound>()->play_generic_mission_fail();
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(GameManager, CallGameWonReportsAWinToTheInterfaceAtOnce) {
  ManagerScene s;
  s.manager->CallGameWon();
  // No frame has run since the call, so this report skips the 0.4 s wait.
  EXPECT_EQ(s.gui->ends, std::vector<bool>{true});
  EXPECT_FALSE(s.manager->is_game_ended()) << "it is not an end call of its own";

  test::GameFixture f;  // without an interface controller it does nothing
  f.object("gm")->add_component<GameManager>()->CallGameWon();
  EXPECT_EQ(f.warnings_and_errors(), 0);
}

// Only the exact text "yes" mutes; "YES", an empty string and a missing key all leave the sound
// on.
TEST(GameManager1, MuteFlagsFollowTheStoredYes) {
  struct Case {
    const char* music;  // nullptr: absent
    const char* sound;
    bool music_mute;
    bool sound_mute;
  };
  // The flags are statics that last from one case to the next. The first case mutes the music and
  // the second expects it unmuted, so the component has to clear a flag as well as set it.
  for (Case c : {Case{"yes", "no", true, false}, Case{"no", "yes", false, true}, Case{nullptr, nullptr, false, false},
                 Case{"YES", "", false, false}, Case{"yes", "yes", true, true}}) {
    test::GameFixture f;
    if (c.music) f.prefs.set_string("Music", c.music);
    if (c.sound) f.prefs.set_string("Sound", c.sound);
    // Adding the component is enough to read the settings; no frame is run before the flags are
    // checked.
    f.object("gm1")->add_component<GameManager1>();
    EXPECT_EQ(GameManager1::isMusicMute, c.music_mute) << (c.music ? c.music : "(absent)");
    EXPECT_EQ(GameManager1::isSoundMute, c.sound_mute) << (c.sound ? c.sound : "(absent)");
  }
}

}  // namespace

// Every game component can be made from a scene file by its class name.
TEST(ComponentRegistry, GameAndEngineComponentsAreRegistered) {
  // EXPECT lets the loop go on after a miss, so one run names every class that cannot be found.
  for (const char* name : {"MobPlayerMovement", "game_starter", "QuarnObjectPool", "GameManager", "Image", "Button",
                           "Canvas", "Rigidbody", "NavigationAgent", "AudioSource", "Camera"})
    EXPECT_NE(platform::find_component_type(name), nullptr) << name;
}
