#pragma once
// Level catalogue records, set in the level scene (or loaded from the catalogue file).
#include <vector>

#include "platform/core/reflect.h"

struct MiddlePathHurdleinfo {
  float PercentageOfHurdlesToOn = 50;  // 0..100 of the piece's hurdles

  void reflect(platform::Fields& f) { f("PercentageOfHurdlesToOn", PercentageOfHurdlesToOn, platform::FieldRange{0, 100}); }
};

struct MyLevelInfo {
  // One element per middle piece, from the start of the path onward; at least one.
  std::vector<MiddlePathHurdleinfo> NumberOfMiddlePathsToSpawn;
  float MyEnemySpeed = 3.5f;

  void reflect(platform::Fields& f) {
    f("NumberOfMiddlePathsToSpawn", NumberOfMiddlePathsToSpawn);
    f("MyEnemySpeed", MyEnemySpeed, platform::FieldRange{0, 1000});
  }
};
