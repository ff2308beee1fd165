#include "platform/audio/clip_library.h"

#include <string>

#include "platform/audio/clip_cache.h"
#include "platform/audio/synth.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {

ClipLibrary::ClipLibrary() {
  using namespace synth;
  entries_ = {
      // Sounds of their own.
      {"Click", {}, &click, nullptr},
      {"PlayPauseClick", {}, &pause_click, nullptr},
      {"PlayLastClick", {}, &confirm_click, nullptr},
      {"PlayChapterClick", {}, &page_click, nullptr},
      {"PlayWeaponClick", {}, &metal_click, nullptr},
      {"LockButton", {}, &locked, nullptr},
      {"PurchaseButton", {}, &purchase, nullptr},
      {"play_back_sound", {}, &back, nullptr},
      {"play_medic_sound", {}, &medic, nullptr},
      {"play_request_air_strike", {}, &air_strike, nullptr},
      {"Coin", {}, &coin, nullptr},
      {"Gunshot", {}, &gunshot, nullptr},
      {"Explosion", {}, &explosion, nullptr},
      {"EnemySpawn", {}, &enemy_spawn, nullptr},
      {"GateUp", {}, &gate_up, nullptr},
      {"GateDown", {}, &gate_down, nullptr},
      {"Victory", {}, &victory_jingle, nullptr},
      {"Fail", {}, &fail_jingle, nullptr},
      {"Music", {}, &music_loop, nullptr},
      {"MenuMusic", {}, &menu_loop, nullptr},
      {"LevelBtn", {}, &level_button, nullptr},
      {"NextPrev", {}, &next_prev, nullptr},
      {"play_buy_sound", {}, &buy, nullptr},
      {"play_upgrade_sound", {}, &upgrade, nullptr},
      {"play_equip_sound", {}, &equip, nullptr},
      {"play_btn_pressed", {}, &start_pressed, nullptr},
      {"Gift_Play", {}, &gift, nullptr},
      {"play_open_fire_sound", {}, &open_fire, nullptr},
      {"play_mission_accomplish_sound", {}, &mission_accomplish, nullptr},
      {"play_under_heavy_fire", {}, &under_heavy_fire, nullptr},
      {"play_player_killed_sound", {}, &player_killed_trombone, nullptr},
      {"play_player_killed_sound_2", {}, &player_killed_fall, nullptr},
      {"play_player_killed_sound_3", {}, &player_killed_heartbeat, nullptr},
      // The sound player plays its `click` for both of these.
      {"play_click_sound", "Click", nullptr, nullptr},
  };
}

namespace {
// Scene files name clips by their operation names.
[[maybe_unused]] const bool kClipsByName =
    register_asset_resolver(typeid(AudioClip), [](std::string_view name) -> std::shared_ptr<void> {
      ClipLibrary& lib = ClipLibrary::shared();
      return lib.has(name) ? lib.clip(name) : nullptr;
    });
}  // namespace

ClipLibrary& ClipLibrary::shared() {
  static ClipLibrary library;
  return library;
}

ClipLibrary::Entry* ClipLibrary::find(std::string_view name) {
  for (Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

bool ClipLibrary::has(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::shared_ptr<AudioClip> ClipLibrary::clip(std::string_view name) {
  Entry* e = find(name);
  if (!e) {
    log_warning("Unknown sound clip \"" + std::string(name) + "\"; nothing will play");
    return nullptr;
  }
  if (!e->same_as.empty()) e = find(e->same_as);
  // A scene's check asks for its clips before the scene's preload: the
  // cache is read at the first clip not yet made.
  if (!e->clip && !cache_path_.empty() && !cache_read_) read_cache();
  if (!e->clip) {
    e->clip = e->make(std::string(e->name));
    cache_wanted_ = cache_wanted_ || !cache_path_.empty();
  }
  return e->clip;
}

std::vector<std::string_view> ClipLibrary::names() const {
  std::vector<std::string_view> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

void ClipLibrary::use_cache_file(std::string path) {
  if (path == cache_path_) return;
  cache_path_ = std::move(path);
  cache_read_ = false;
  cache_wanted_ = false;
}

std::string ClipLibrary::cache_key() {
  return "synth " + std::to_string(synth::kVersion) + ", built " + synth::build_stamp();
}

void ClipLibrary::read_cache() {
  cache_read_ = true;
  std::vector<std::shared_ptr<AudioClip>> cached;
  std::string why;
  switch (read_clip_cache(cache_path_, cache_key(), cached, why)) {
    case ClipCacheRead::Ok:
      break;
    case ClipCacheRead::Damaged:
      log_warning("Sound clip cache " + cache_path_ + " is damaged (" + why + "); the clips are made again");
      [[fallthrough]];
    case ClipCacheRead::Missing:
    case ClipCacheRead::Stale:
      cache_wanted_ = true;
      break;
  }
  for (auto& c : cached)
    if (Entry* e = find(c->name); e && e->same_as.empty() && e->make && !e->clip) e->clip = std::move(c);
}

void ClipLibrary::preload() {
  if (!cache_path_.empty() && !cache_read_) read_cache();
  for (Entry& e : entries_)
    if (e.same_as.empty() && !e.clip) {
      e.clip = e.make(std::string(e.name));
      cache_wanted_ = cache_wanted_ || !cache_path_.empty();  // a clip the file lacked
    }
  if (!cache_wanted_ || cache_path_.empty()) return;
  cache_wanted_ = false;
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const Entry& e : entries_)
    if (e.same_as.empty()) clips.push_back(e.clip);
  std::string error;
  if (!write_clip_cache(cache_path_, cache_key(), clips, error))
    log_warning("Sound clip cache not kept (" + error + "); the next start makes the clips again");
}

}  // namespace platform
