#pragma once
// The level catalogue and the level scene's wiring: picks the entry for the
// level being played, has the path built, then puts the character and the
// camera's look-at point on the starting piece's marks.
#include <vector>

#include "level/my_level_info.h"
#include "platform/core/world.h"

class PathGenerator;

class LevelsInfo : public platform::Component {
  DM_COMPONENT(LevelsInfo)

  std::vector<platform::Ref<platform::GameObject>> MyPlayerPoints;
  platform::Ref<PathGenerator> MyPathGenerator;
  platform::Ref<platform::GameObject> MyPlayer;
  platform::Ref<platform::GameObject> MyLookAtPoint;
  std::vector<MyLevelInfo> MyLevels;  // indexed by level number; element 0 only for level 0

  // First entry replayed, at random, by levels past the end of the catalogue.
  static constexpr int kFirstReplayedEntry = 5;

  void CreatePath();
  void PathGeneratedDoNextThings();
  // The catalogue index a level number plays (draws for levels past the end).
  int EntryForLevel(int level);

  void reflect(platform::Fields& f) override;

 private:
  void build_navigation_mesh();
};
