#pragma once
// The game's sounds, synthesized by our own code from oscillators, envelopes
// and seeded noise. Each call builds a new clip with the same samples every
// time; ClipLibrary keeps one of each.
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace platform::synth {

using ClipPtr = std::shared_ptr<AudioClip>;

// Interface sounds, all short.
ClipPtr click(std::string name = "Click");               // plain button
ClipPtr pause_click(std::string name = "PlayPauseClick"); // two low ticks
ClipPtr confirm_click(std::string name = "PlayLastClick"); // rising two-note blip
ClipPtr page_click(std::string name = "PlayChapterClick"); // swish
ClipPtr metal_click(std::string name = "PlayWeaponClick"); // weapon rack clack
ClipPtr locked(std::string name = "LockButton");          // dull "denied" buzz
ClipPtr purchase(std::string name = "PurchaseButton");    // bright cash arpeggio
ClipPtr back(std::string name = "play_back_sound");       // falling blip
ClipPtr medic(std::string name = "play_medic_sound");     // soft chime
ClipPtr air_strike(std::string name = "play_request_air_strike");  // radio beeps, jets
ClipPtr coin(std::string name = "Coin");
ClipPtr level_button(std::string name = "LevelBtn");         // wooden tock
ClipPtr next_prev(std::string name = "NextPrev");            // quick sideways chirp
ClipPtr buy(std::string name = "play_buy_sound");            // drawer clack and till bell
ClipPtr upgrade(std::string name = "play_upgrade_sound");    // rising power-up sweep
ClipPtr equip(std::string name = "play_equip_sound");        // gun cocked: two clicks
ClipPtr start_pressed(std::string name = "play_btn_pressed"); // two-note go
ClipPtr gift(std::string name = "Gift_Play");                // sparkling shimmer

// Level events.
ClipPtr gunshot(std::string name = "Gunshot");
ClipPtr explosion(std::string name = "Explosion");   // enemy death, heavy fire
ClipPtr enemy_spawn(std::string name = "EnemySpawn");
ClipPtr gate_up(std::string name = "GateUp");
ClipPtr gate_down(std::string name = "GateDown");
ClipPtr victory_jingle(std::string name = "Victory");
ClipPtr fail_jingle(std::string name = "Fail");
ClipPtr open_fire(std::string name = "play_open_fire_sound");       // a short burst of shots
ClipPtr mission_accomplish(std::string name = "play_mission_accomplish_sound");  // brass fanfare
ClipPtr under_heavy_fire(std::string name = "play_under_heavy_fire");  // blasts and crackle
// The player going down, three ways; the sound player picks one at random.
ClipPtr player_killed_trombone(std::string name = "play_player_killed_sound");
ClipPtr player_killed_fall(std::string name = "play_player_killed_sound_2");
ClipPtr player_killed_heartbeat(std::string name = "play_player_killed_sound_3");

// Eight seconds of music that loops without a seam.
ClipPtr music_loop(std::string name = "Music");
// Four calm seconds for the menus, looping the same way.
ClipPtr menu_loop(std::string name = "MenuMusic");

// Starts read the clips from a cache file keyed by these two: bump the
// version whenever a clip's sound changes. The build stamp changes with every
// compile of the synthesizer, so a forgotten bump costs a stale cache only
// until the next build.
inline constexpr int kVersion = 1;
const char* build_stamp();

}  // namespace platform::synth
