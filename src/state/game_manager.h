#pragma once
// Shared level state (statics that live for the whole process) and the
// level's second end mechanism, which reports won/lost to the in-level
// interface on the same object.
#include "platform/core/world.h"

class GameManager : public platform::Component {
  DM_COMPONENT(GameManager)

  static inline int EnemiesTdm = 40;
  static inline int SoldiersKilledByPlayerTDM = 0;
  static inline int ModeNum = 0;
  static inline int weapon_upgrade_no = 0;
  static inline int level_no = 1;
  static inline int ChapterNum = 1;
  static inline int humvee_destroyed = 0;
  static inline int heli_destroyed = 0;
  static inline int soldier_killed = 0;
  static inline int player_killed = 0;
  static inline bool waves_completed = false;
  static inline int head_shot_count = 0;
  static inline bool game_end_bool = false;
  static inline int MapSelected = 0;
  static inline float SensitivityNew = 2.0f;
  static inline float PlayerSpeed = 19.0f;

  // Back to the launch values (tests).
  static void reset_statics();

  bool game_end_called = false;
  bool is_game_status = false;

  void awake() override;
  void on_enable() override;
  void start() override;

  void game_won_called();
  void game_lost_called();
  void player_dead();
  void CallGameWon();
  bool is_game_ended() const { return game_end_called; }
  void call_game_end();
  void send_msg_for_game_end();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
