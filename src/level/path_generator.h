#pragma once
// Lays the level's path out of one starting, N middle and one ending piece
// under a root "MyPath", switches the middle pieces' hurdles on by
// percentage, then hands over to LevelsInfo.
#include <vector>

#include "level/my_level_info.h"
#include "platform/core/world.h"

class LevelsInfo;

class PathGenerator : public platform::Component {
  DM_COMPONENT(PathGenerator)

  platform::Ref<LevelsInfo> LevelInfoScript;
  platform::Ref<platform::GameObject> MyStartingObj;
  platform::Ref<platform::GameObject> MyEndingObj;
  platform::Ref<platform::GameObject> MyMiddlePath;
  platform::Ref<platform::GameObject> MyPlayerSpawnPoint;
  platform::Ref<platform::GameObject> MyLookAtObj;
  platform::Ref<platform::GameObject> MyPath;
  // Piece lengths in the root's unscaled units; they must match the templates.
  // Negative, so pieces run along -z until the root is turned.
  float LengthOfMyStartingObj = -0.9573512f;
  float LengthOfMyMiddleObj = -0.9288431f;
  std::vector<int> HurdleNumberOn;

  static constexpr float kPathScale = 20.0f;

  void on_enable() override;

  void GeneratePath(const MyLevelInfo& Info);
  void OnMyHurdles(platform::GameObject* MyObj, float MyPercentage);

  void reflect(platform::Fields& f) override;

 private:
  void make_root();
  platform::GameObject* clone_piece(const platform::Ref<platform::GameObject>& tpl, platform::Vec3 position);
};
