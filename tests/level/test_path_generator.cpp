/*
 * Checks how LevelsInfo and PathGenerator build a level's path. CreatePath takes the catalogue
 * entry for the static GameManager::level_no; the generator then puts a start piece, one middle
 * piece per percentage and an end piece under the root MyPath, switches on part of each middle's
 * hurdles and places the player and the look-at object. Pieces are laid out in the root's local
 * space, and its scale of 20 and half turn give their world positions. level_no outlives a
 * fixture, so tests that depend on it set it before CreatePath.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "level_scene.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/physics/box_collider.h"

using namespace platform;

namespace {

// Local z from the start piece to the first middle, or straight to the end piece when there are no
// middles. Times -20 it is 19.147024 in the world.
constexpr float S = -0.9573512f;
// Local z from a middle to the piece after it, 18.576862 in the world.
constexpr float M = -0.9288431f;

struct PathTest : test::GameFixture {
  // The generated pieces in order of creation: start, middles..., end.
  std::vector<GameObject*> pieces(const PathGenerator& gen) {
    std::vector<GameObject*> out(gen.MyPath->children().begin(), gen.MyPath->children().end());
    return out;
  }
};

TEST(PathGenerator, PiecesJoinAlongPositiveWorldZAfterScaleAndHalfTurn) {
  struct Case {
    int middles;
    float generator_z;
  };
  for (Case c : {Case{1, 0}, Case{3, 0}, Case{2, 5}}) {
    SCOPED_TRACE(testing::Message() << c.middles << " middle pieces, generator at z " << c.generator_z);
    PathTest f;
    auto pieces = test::make_pieces(f.world, 2);
    // The round brackets matter: they make c.middles copies of 50, while braces would mean a list
    // of the two numbers.
    auto l = test::make_level(f.world, pieces, {test::entry(std::vector<float>(c.middles, 50))}, c.generator_z);
    GameManager::level_no = 0;
    l.levels->CreatePath();

    GameObject* root = l.generator->MyPath.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "MyPath");
    EXPECT_EQ(root->transform().local_scale(), (Vec3{20, 20, 20}));
    EXPECT_LT(angle_between(root->transform().rotation(), Quat::euler(0, 180, 0)), 0.01f);

    auto got = f.pieces(*l.generator);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.middles + 2));
    const float g = c.generator_z;
    EXPECT_EQ(got.front()->name(), "Start");
    EXPECT_NEAR(got.front()->transform().local_position().z, 0, 1e-6);
    for (int k = 0; k < c.middles; ++k) {
      EXPECT_EQ(got[k + 1]->name(), "Middle");
      // With the generator at z 5, the second middle lies at 5 - 0.9573512 - 0.9288431 =
      // 3.1138057.
      EXPECT_NEAR(got[k + 1]->transform().local_position().z, g + S + k * M, 1e-5) << "middle " << k;
      // The half turn flips the sign and the scale multiplies by 20, so that local 3.1138057
      // becomes -62.276114. The scale enlarges rounding errors too, hence the wider tolerance.
      EXPECT_NEAR(got[k + 1]->transform().position().z, -20 * (g + S + k * M), 1e-3) << "middle " << k;
    }
    EXPECT_EQ(got.back()->name(), "End");
    // The generator's own z is not part of the end piece's place.
    EXPECT_NEAR(got.back()->transform().local_position().z, S + c.middles * M, 1e-5);
    if (g == 0) {
      EXPECT_NEAR(got[1]->transform().position().z, 19.147024f, 1e-3);
      EXPECT_NEAR(got.back()->transform().position().z, 19.147024f + 18.576862f * c.middles, 1e-3);
    }
  }
}

TEST(PathGenerator, PlayerAndLookAtStandOnTheStartMarksInWorldSpace) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 2);
  auto l = test::make_level(f.world, pieces, {test::entry({50, 50})});
  GameManager::level_no = 0;
  l.levels->CreatePath();

  GameObject* spawn = l.generator->MyPlayerSpawnPoint.get();
  ASSERT_NE(spawn, nullptr);
  EXPECT_FALSE(spawn->is_template()) << "the mark of the clone, not of the template";
  // Mark (0.1, 0.02, -0.3) in the piece, scaled by 20 and turned half round.
  const Vec3 expect{-2.0f, 0.4f, 6.0f};
  const Vec3 at = l.player->transform().position();
  EXPECT_NEAR(at.x, expect.x, 1e-4);
  EXPECT_NEAR(at.y, expect.y, 1e-4);
  EXPECT_NEAR(at.z, expect.z, 1e-4);
  // The root's half turn gives 180 of the 210 degrees; the other 30 must come from the start mark.
  EXPECT_LT(angle_between(l.player->transform().rotation(), Quat::euler(0, 210, 0)), 0.01f);
  EXPECT_LT(angle_between(l.player->transform().rotation(), spawn->transform().rotation()), 1e-3f);
  // 12 and 4 in the world are -0.6 and 0.2 in the start piece, before scale and turn.
  EXPECT_NEAR(l.look_at->transform().position().z, 12.0f, 1e-4);
  EXPECT_NEAR(l.look_at->transform().position().y, 4.0f, 1e-4);
}

TEST(PathGenerator, LogsTheLevelNumberThenTheMiddleCount) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 2);
  std::vector<MyLevelInfo> catalogue(6, test::entry({50}));
  // The only entry with four middles, so a logged 4 shows that entry 3 was chosen.
  catalogue[3] = test::entry({10, 20, 30, 40});
  auto l = test::make_level(f.world, pieces, catalogue);
  GameManager::level_no = 3;
  f.log.clear();
  l.levels->CreatePath();
  std::vector<std::string> info;
  for (const auto& line : f.log.lines())
    if (line.level == LogLevel::Info) info.push_back(line.text);
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[0], "level no  3");
  EXPECT_EQ(info[1], "4");
}

TEST(LevelsInfo, EntryChoiceForLevelNumbers) {
  test::GameFixture f;
  auto* levels = f.object("Levels")->add_component<LevelsInfo>();
  levels->MyLevels.assign(10, test::entry({50}));
  struct Case {
    int level;
    int expect;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{9, 9}}) EXPECT_EQ(levels->EntryForLevel(c.level), c.expect) << c.level;

  // Past the end: a fresh draw from the sixth entry on, every time.
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // The same three level numbers come round again and again, so the spread of results has to
    // come from the draw, not from the number.
    int e = levels->EntryForLevel(10 + i % 3);
    EXPECT_GE(e, 5);
    EXPECT_LT(e, 10);
    seen.insert(e);
  }
  EXPECT_EQ(seen.size(), 5u);

  // A catalogue without a sixth entry replays its last one; a negative number plays entry 0.
  levels->MyLevels.assign(3, test::entry({50}));
  EXPECT_EQ(levels->EntryForLevel(7), 2);
  EXPECT_EQ(levels->EntryForLevel(-4), 0);
  EXPECT_TRUE(f.log.contains("Level number -4 is below 0; playing entry 0"));
}

TEST(LevelsInfo, EmptyCatalogueBuildsNothingAndSaysSo) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 2);
  auto l = test::make_level(f.world, pieces, {});
  l.levels->CreatePath();
  EXPECT_TRUE(f.log.contains("The level catalogue is empty; no path is built"));
  // The root exists even now, because activating the generator makes it; it gets neither a start
  // nor an end piece.
  EXPECT_TRUE(l.generator->MyPath->children().empty());
}

TEST(PathGenerator, HurdlesSwitchedOnByTruncatedPercentage) {
  struct Case {
    int hurdles;
    float percent;
    int expect_on;
  };
  // At least one is always on; more than the piece holds stops at all of them.
  const Case cases[] = {{4, 0, 1},   {4, 100, 4},  {3, 50, 1},  {4, 50, 2}, {5, 79, 3},
                        {4, 150, 4}, {4, 1000, 4}, {3, -20, 1}, {1, 100, 1}};
  // The count is hurdles times percent over 100, cut to a whole number: 5 at 79% is 3.95 and gives
  // 3, 3 at 50% is 1.5 and gives 1. 4 at 150% would be 6 and stops at 4, while 3 at -20% falls
  // below 0 and gives 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% of " << c.hurdles);
    // Which hurdles are picked is random, so each case runs with 20 seeds to show that the number
    // switched on does not depend on the draw.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      test::GameFixture f;
      f.world.random().set_seed(seed);
      auto pieces = test::make_pieces(f.world, c.hurdles);
      auto l = test::make_level(f.world, pieces, {test::entry({c.percent})});
      GameManager::level_no = 0;
      l.levels->CreatePath();
      // Child 0 is the start piece, so the single middle is child 1.
      GameObject* middle = l.generator->MyPath->children()[1];
      EXPECT_EQ(test::active_children(*middle), c.expect_on);
      // The scratch list names each switched-on hurdle once.
      std::set<int> distinct(l.generator->HurdleNumberOn.begin(), l.generator->HurdleNumberOn.end());
      EXPECT_EQ(distinct.size(), static_cast<size_t>(c.expect_on));
    }
  }
}

TEST(PathGenerator, EachMiddlePieceUsesItsOwnPercentageAndHurdlesVary) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 10);
  auto l = test::make_level(f.world, pieces, {test::entry({0, 30, 100, 50})});
  GameManager::level_no = 0;
  l.levels->CreatePath();
  auto& kids = l.generator->MyPath->children();
  // Start, four middles and end. Of ten hurdles, 30% is 3 and 50% is 5, while 0% still gives one.
  ASSERT_EQ(kids.size(), 6u);
  EXPECT_EQ(test::active_children(*kids[1]), 1);
  EXPECT_EQ(test::active_children(*kids[2]), 3);
  EXPECT_EQ(test::active_children(*kids[3]), 10);
  EXPECT_EQ(test::active_children(*kids[4]), 5);
  EXPECT_EQ(test::active_children(*pieces.middle), 10) << "the template's hurdles are left alone";

  // Over many single-hurdle draws every hurdle gets picked.
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) {
    // A new copy each round, so a round starts from the template's hurdles and not from the last
    // choice.
    GameObject* piece = f.world.instantiate(*pieces.middle);
    l.generator->OnMyHurdles(piece, 0);
    for (auto* h : piece->children())
      if (h->active_self()) picked.insert(h->name());
  }
  EXPECT_EQ(picked.size(), 10u);
}

TEST(PathGenerator, PieceWithoutHurdlesOrEntryWithoutMiddlesIsLoggedNotFatal) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 0);
  auto l = test::make_level(f.world, pieces, {test::entry({50})});
  GameManager::level_no = 0;
  l.levels->CreatePath();
  EXPECT_TRUE(f.log.contains("Middle piece \"Middle\" has no hurdles to switch on"));
  EXPECT_EQ(l.generator->MyPath->children().size(), 3u);

  test::GameFixture g;
  auto pieces2 = test::make_pieces(g.world, 2);
  auto l2 = test::make_level(g.world, pieces2, {MyLevelInfo{}});
  GameManager::level_no = 0;
  l2.levels->CreatePath();
  EXPECT_TRUE(g.log.contains("Level entry has no middle pieces; the path is only its start and end"));
  auto& kids = l2.generator->MyPath->children();
  ASSERT_EQ(kids.size(), 2u);
  // With no middles the end piece takes the place of the first one.
  EXPECT_NEAR(kids[1]->transform().local_position().z, S, 1e-6);
  EXPECT_NEAR(l2.player->transform().position().z, 6.0f, 1e-4) << "the player is still placed";
}

TEST(PathGenerator, EachActivationMakesAFreshRoot) {
  test::GameFixture f;
  auto* gen = f.object("gen")->add_component<PathGenerator>();
  // The root is there as soon as the component is added, without a frame.
  GameObject* first = gen->MyPath.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().position(), Vec3{});
  gen->game_object().set_active(false);
  gen->game_object().set_active(true);
  EXPECT_NE(gen->MyPath.get(), first);
  EXPECT_EQ(gen->MyPath->name(), "MyPath");
}

}  // namespace

namespace {

TEST(LevelsInfo, BuildsTheNavigationMeshOverTheFinishedPath) {
  test::GameFixture f;
  auto pieces = test::make_pieces(f.world, 2);
  // Each piece carries a floor one unit long (20 once the path is scaled).
  for (GameObject* tpl : {pieces.start, pieces.middle, pieces.end}) {
    GameObject* floor = f.world.create_object("Floor", tpl);
    // The floor runs from local z -1 to 0 and its top is at y 0. Scaled and turned, it covers 20
    // units forward from the piece, longer than the steps of 19.147 and 18.577, so neighbouring
    // floors overlap.
    floor->transform().set_local_position({0, -0.05f, -0.5f});
    floor->add_component<BoxCollider>()->size = {0.5f, 0.1f, 1.0f};
  }
  auto l = test::make_level(f.world, pieces, {test::entry({50, 50, 50})});
  // Added before CreatePath, which builds the mesh through it.
  auto* surface = l.levels->game_object().add_component<NavigationSurface>();
  GameManager::level_no = 0;
  l.levels->CreatePath();

  ASSERT_TRUE(surface->has_mesh());
  GameObject* root = l.generator->MyPath.get();
  EXPECT_EQ(root->parent(), nullptr) << "the path stays a root of its own";
  EXPECT_EQ(root->transform().local_scale(), (Vec3{20, 20, 20}));
  // The mesh reaches from the start piece to the end piece.
  const Vec3 extents{2, 2, 2};
  Vec3 on;
  EXPECT_TRUE(surface->mesh().nearest_point({0, 0, 5}, extents, on));
  const float end_z = 19.147024f + 18.576862f * 3;
  EXPECT_TRUE(surface->mesh().nearest_point({0, 0, end_z + 5}, extents, on));
  // Start and goal lie end_z, about 74.88, apart, so a route must run the length of the path; the
  // allowance of 1 leaves room for ends that are moved onto the mesh.
  EXPECT_GT(surface->mesh().path_length({0, 0, 5}, {0, 0, end_z + 5}, extents), end_z - 1);
}

}  // namespace
