#pragma once
// The level's start sequence: reads the progress into the level number,
// has the path built, and on the start button switches on the equipped
// weapon's character and raises the gate flag that lets the level run.
#include <vector>

#include "platform/core/world.h"

class LevelsInfo;
class MoveInForwardWithPlayer;

class game_starter : public platform::Component {
  DM_COMPONENT(game_starter)

  std::vector<platform::Ref<platform::GameObject>> Player;  // indexed by weapon number
  bool once_called = false;
  platform::Ref<platform::GameObject> ads_obj;
  platform::Ref<platform::GameObject> IngamePanel;
  platform::Ref<platform::GameObject> start_panel;
  platform::Ref<LevelsInfo> MyLevelInfoScript;
  platform::Ref<MoveInForwardWithPlayer> MoveInForwardScript;

  // Movement, turrets and spawners act only while this is raised.
  static inline bool CanStartGame = false;
  static void reset_statics() { CanStartGame = false; }

  void awake() override;
  void on_enable() override;
  void start() override;

  void start_the_game();
  void show_ad_with_date_checker(int Pr_InitType);
  void show_ad_without_date_checker(int Pr_InitType);
  void Show_Banner(int Pr_BannerType);
  void Hide_Banner();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
