#pragma once
// The sound player on every scene's main camera. Code plays a sound by sending
// the name of one of these operations to the main camera; each plays its clip
// once over whatever already plays, on the camera's own audio source.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class play_fx : public platform::Component {
  DM_COMPONENT(play_fx)
  using Clip = std::shared_ptr<platform::AudioClip>;

  Clip LastClick;
  Clip click;
  Clip gift;
  Clip back_btn;
  Clip level_btn;
  Clip NextPrev_btn;
  Clip buy_btn;
  Clip upgrade_btn;
  Clip weapon_equip_btn;
  Clip medic_sound;
  Clip request_air_strike;
  Clip open_fire;
  Clip mission_accomplish;
  Clip under_heavy_fire;
  std::vector<Clip> player_killed;
  Clip play_sound;
  Clip Lock;
  Clip Purchase;
  Clip ChapterClick;
  Clip WeaponClick;
  Clip PauseClick;

  void Click();
  void play_click_sound();
  void PlayPauseClick();
  void PlayLastClick();
  void PlayChapterClick();
  void PlayWeaponClick();
  void LockButton();
  void PurchaseButton();
  void play_back_sound();
  void play_buy_sound();
  void play_upgrade_sound();
  void play_equip_sound();
  void play_medic_sound();
  void play_btn_pressed();
  void play_request_air_strike();
  void Gift_Play();
  void LevelBtn();
  void NextPrev();
  void play_open_fire_sound();
  void play_mission_accomplish_sound();
  void play_under_heavy_fire();
  void play_player_killed_sound();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void play(const Clip& clip, float volume_scale);
};
