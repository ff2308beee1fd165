/*
 * Plays one-shot sounds on the audio source of its own object. Each public operation picks a clip
 * field and a loudness and hands both to play, which finds the source and starts the clip; the
 * player-killed sound first draws one clip from a list. bind gives the operations the names under
 * which messages reach them, and reflect lists the clip fields by name.
 */
#include "audio/play_fx.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"

// The source is looked up at each call, so one added later is found without any setup.
// volume_scale goes along with this one shot; the source's own volume field is not written.
void play_fx::play(const Clip& clip, float volume_scale) {
  auto* source = game_object().get_component<platform::AudioSource>();
  // Without a source the call ends in a warning that names the object's path, so a badly set up
  // object can be found from the log.
  if (!source) return platform::log_warning("play_fx on \"" + game_object().path() + "\" has no audio source");
  source->play_one_shot(clip, volume_scale);
}

// Click and play_click_sound play the same clip. Both names are bound and both are sent by other
// code, so neither can be dropped alone.
void play_fx::Click() { play(click, 1.0f); }
void play_fx::play_click_sound() { play(click, 1.0f); }
void play_fx::PlayPauseClick() { play(PauseClick, 1.0f); }
void play_fx::PlayLastClick() { play(LastClick, 1.0f); }
void play_fx::PlayChapterClick() { play(ChapterClick, 1.0f); }
void play_fx::PlayWeaponClick() { play(WeaponClick, 1.0f); }
void play_fx::LockButton() { play(Lock, 1.0f); }
void play_fx::PurchaseButton() { play(Purchase, 1.0f); }
// Loudness is fixed per operation: 0.8 for back, buy, upgrade and equip, 0.3 for the medic and
// button-pressed sounds, 1.0 for the others.
void play_fx::play_back_sound() { play(back_btn, 0.8f); }
void play_fx::play_buy_sound() { play(buy_btn, 0.8f); }
void play_fx::play_upgrade_sound() { play(upgrade_btn, 0.8f); }
void play_fx::play_equip_sound() { play(weapon_equip_btn, 0.8f); }
void play_fx::play_medic_sound() { play(medic_sound, 0.3f); }
void play_fx::play_btn_pressed() { play(play_sound, 0.3f); }
void play_fx::play_request_air_strike() { play(request_air_strike, 1.0f); }
void play_fx::Gift_Play() { play(gift, 1.0f); }
void play_fx::LevelBtn() { play(level_btn, 1.0f); }
void play_fx::NextPrev() { play(NextPrev_btn, 1.0f); }
void play_fx::play_open_fire_sound() { play(open_fire, 1.0f); }
void play_fx::play_mission_accomplish_sound() { play(mission_accomplish, 1.0f); }
void play_fx::play_under_heavy_fire() { play(under_heavy_fire, 1.0f); }

void play_fx::play_player_killed_sound() {
  // An empty list has nothing to pick from; the source says "no clip".
  if (player_killed.empty()) return play(nullptr, 1.0f);
  // This relies on range leaving out its upper bound: with 3 clips the index is 0, 1 or 2.
  play(player_killed[world().random().range(0, static_cast<int>(player_killed.size()))], 1.0f);
}

// The strings are the names the fields go by outside the class, so a string must change together
// with whatever uses it.
void play_fx::reflect(platform::Fields& f) {
  f("LastClick", LastClick);
  f("click", click);
  f("gift", gift);
  f("back_btn", back_btn);
  f("level_btn", level_btn);
  f("NextPrev_btn", NextPrev_btn);
  f("buy_btn", buy_btn);
  f("upgrade_btn", upgrade_btn);
  f("weapon_equip_btn", weapon_equip_btn);
  f("medic_sound", medic_sound);
  f("request_air_strike", request_air_strike);
  f("open_fire", open_fire);
  f("mission_accomplish", mission_accomplish);
  f("under_heavy_fire", under_heavy_fire);
  f("player_killed", player_killed);
  f("play_sound", play_sound);
  f("Lock", Lock);
  f("Purchase", Purchase);
  f("ChapterClick", ChapterClick);
  f("WeaponClick", WeaponClick);
  f("PauseClick", PauseClick);
}

// Senders pass these strings, such as "PlayPauseClick" from the pause button, so a name changed
// here must change there too.
void play_fx::bind(platform::Methods& m) {
  m("Click", &play_fx::Click);
  m("play_click_sound", &play_fx::play_click_sound);
  m("PlayPauseClick", &play_fx::PlayPauseClick);
  m("PlayLastClick", &play_fx::PlayLastClick);
  m("PlayChapterClick", &play_fx::PlayChapterClick);
  m("PlayWeaponClick", &play_fx::PlayWeaponClick);
  m("LockButton", &play_fx::LockButton);
  m("PurchaseButton", &play_fx::PurchaseButton);
  m("play_back_sound", &play_fx::play_back_sound);
  m("play_buy_sound", &play_fx::play_buy_sound);
  m("play_upgrade_sound", &play_fx::play_upgrade_sound);
  m("play_equip_sound", &play_fx::play_equip_sound);
  m("play_medic_sound", &play_fx::play_medic_sound);
  m("play_btn_pressed", &play_fx::play_btn_pressed);
  m("play_request_air_strike", &play_fx::play_request_air_strike);
  m("Gift_Play", &play_fx::Gift_Play);
  m("LevelBtn", &play_fx::LevelBtn);
  m("NextPrev", &play_fx::NextPrev);
  m("play_open_fire_sound", &play_fx::play_open_fire_sound);
  m("play_mission_accomplish_sound", &play_fx::play_mission_accomplish_sound);
  m("play_under_heavy_fire", &play_fx::play_under_heavy_fire);
  m("play_player_killed_sound", &play_fx::play_player_killed_sound);
}
