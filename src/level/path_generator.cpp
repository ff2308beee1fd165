/*
 * Builds a level's path from cloned pieces under one root object. The start, middle and end pieces
 * are laid out along z while the root is untransformed, and each middle piece gets a random share
 * of its hurdles switched on. Only then is the root scaled and turned, which carries the whole
 * layout with it. Last, LevelsInfo is told, so that it can place the character and build the
 * navigation mesh.
 */
#include "level/path_generator.h"

#include <algorithm>
#include <string>

#include "level/levels_info.h"
#include "level/middle_path_info.h"
#include "level/starting_point_info.h"
#include "platform/core/log.h"

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

void PathGenerator::on_enable() { make_root(); }

void PathGenerator::make_root() {
  GameObject* root = world().create_object("MyPath");
  root->transform().set_position(Vec3{});
  root->transform().set_euler_angles(Vec3{});
  MyPath = root;
}

// Clones are made at the origin, unturned, then placed: while the root is
// untransformed, local and world coordinates of the pieces coincide.
GameObject* PathGenerator::clone_piece(const platform::Ref<GameObject>& tpl, Vec3 position) {
  GameObject* piece = world().instantiate(*tpl, Vec3{}, Quat{});
  piece->transform().set_position(position);
  piece->set_parent(MyPath.get(), true);
  return piece;
}

// Middle piece k stands at g + S + k * M and the end piece at S + N * M. With g = 0, S = 10, M =
// 20 and N = 3 the middle pieces are at 10, 30 and 50 and the end piece at 70, before scaling.
void PathGenerator::GeneratePath(const MyLevelInfo& Info) {
  const float g = transform().position().z;
  const float S = LengthOfMyStartingObj;
  const float M = LengthOfMyMiddleObj;
  const int N = static_cast<int>(Info.NumberOfMiddlePathsToSpawn.size());
  if (!MyPath) make_root();  // generated before the generator was ever activated

  GameObject* start = clone_piece(MyStartingObj, Vec3{});
  // The marks are taken from the clone, not the template, so they move with the root when it is
  // scaled and turned below.
  if (auto* marks = start->get_component<StartingPointInfo>()) {
    MyPlayerSpawnPoint = marks->PlayerSpawningPoint;
    MyLookAtObj = marks->CameraLookAtPointGizmo;
  }

  if (N > 0) {
    GameObject* first = clone_piece(MyMiddlePath, Vec3{0, 0, g + S});
    platform::log_info(std::to_string(N));
    OnMyHurdles(first, Info.NumberOfMiddlePathsToSpawn[0].PercentageOfHurdlesToOn);
    for (int k = 1; k < N; ++k) {
      GameObject* piece = clone_piece(MyMiddlePath, Vec3{0, 0, g + S + static_cast<float>(k) * M});
      OnMyHurdles(piece, Info.NumberOfMiddlePathsToSpawn[k].PercentageOfHurdlesToOn);
    }
  } else {
    platform::log_info(std::to_string(N));
    platform::log_warning("Level entry has no middle pieces; the path is only its start and end");
  }

  // The generator's own z is not added to the end piece.
  clone_piece(MyEndingObj, Vec3{0, 0, S + static_cast<float>(N) * M});

  // Has to follow the last clone_piece, which relies on an untransformed root. The half turn about
  // y sends the layout toward negative z: a piece laid at 30 ends up at -30 times kPathScale.
  MyPath->transform().set_local_scale(Vec3{kPathScale, kPathScale, kPathScale});
  MyPath->transform().set_euler_angles(Vec3{0, 180, 0});

  // Must stay last: the callee copies the marks' world poses and builds the mesh from the pieces
  // where they now stand.
  if (LevelsInfo* info = LevelInfoScript.get()) info->PathGeneratedDoNextThings();
}

void PathGenerator::OnMyHurdles(GameObject* MyObj, float MyPercentage) {
  // Reused for each piece, so after a full build it describes the last middle piece only.
  HurdleNumberOn.clear();
  auto* info = MyObj->get_component<MiddlePathInfo>();
  const int H = info ? static_cast<int>(info->MyHurdles.size()) : 0;
  if (H == 0) {
    platform::log_warning("Middle piece \"" + MyObj->name() + "\" has no hurdles to switch on");
    return;
  }
  // Rounds down: 50 % of 5 hurdles gives 2, and 10 % of 5 gives 0.
  const int n = static_cast<int>((MyPercentage / 100.0f) * static_cast<float>(H));

  platform::Random& rnd = world().random();
  // The first hurdle is drawn whatever n is, so even 0 % picks one.
  const int a = rnd.range(0, H);
  HurdleNumberOn.push_back(a);
  for (auto& h : info->MyHurdles)
    if (h) h->set_active(false);
  if (info->MyHurdles[a]) info->MyHurdles[a]->set_active(true);

  // Asked for more than the piece holds (above 100 %), every hurdle ends up on
  // and the draws stop there: a draw for a free index that no longer exists
  // would never end.
  const int extra = std::min(n, H) - 1;
  // One pick is already made, so n = 2 adds one more, while n = 0 makes extra -1 and the loop does
  // not run.
  for (int i = 0; i < extra; ++i) {
    int d;
    // Draws again until the index is new. This can end because extra is at most H - 1, which
    // leaves a free index at each pass.
    do {
      d = rnd.range(0, H);
    } while (std::find(HurdleNumberOn.begin(), HurdleNumberOn.end(), d) != HurdleNumberOn.end());
    HurdleNumberOn.push_back(d);
    // An empty slot still uses up its draw, so fewer hurdles than n may show.
    if (info->MyHurdles[d]) info->MyHurdles[d]->set_active(true);
  }
}

void PathGenerator::reflect(platform::Fields& f) {
  f("LevelInfoScript", LevelInfoScript);
  f("MyStartingObj", MyStartingObj);
  f("MyEndingObj", MyEndingObj);
  f("MyMiddlePath", MyMiddlePath);
  f("MyPlayerSpawnPoint", MyPlayerSpawnPoint);
  f("MyLookAtObj", MyLookAtObj);
  f("MyPath", MyPath);
  f("LengthOfMyStartingObj", LengthOfMyStartingObj, platform::FieldRange{-1000, 1000});
  f("LengthOfMyMiddleObj", LengthOfMyMiddleObj, platform::FieldRange{-1000, 1000});
  f("HurdleNumberOn", HurdleNumberOn);
}
