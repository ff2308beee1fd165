#include <vector>

#include "alloc_counter.h"
#include "navigation_scene.h"

namespace nav_test {
namespace {

using SurfaceTest = NavigationScene;

TEST_F(SurfaceTest, BuildLogsPolygonCountAndTime) {
  add_floor(20, 20);
  add_box({0, 1, 0}, {2, 2, 2}, nullptr, "hurdle");
  surface->build_mesh();
  ASSERT_TRUE(surface->has_mesh());
  EXPECT_EQ(surface->crowd().capacity(), 256);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0].text;
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_NE(line.find("'Level': navigation mesh built, " + std::to_string(surface->mesh().polygon_count()) +
                      " polygons"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(" ms"), std::string::npos) << line;
}

TEST_F(SurfaceTest, OnlyEnabledSolidBoxesOnActiveObjectsCount) {
  add_floor(20, 20);
  add_box({3, 1, 3}, {1, 2, 1}, nullptr, "trigger")->get_component<BoxCollider>()->is_trigger = true;
  add_box({-3, 1, 3}, {1, 2, 1}, nullptr, "disabled")->get_component<BoxCollider>()->set_enabled(false);
  GameObject* off = add_box({3, 1, -3}, {1, 2, 1}, nullptr, "hurdle off");
  add_box({3, 3, -3}, {1, 2, 1}, off, "under hurdle off");
  off->set_active(false);
  GameObject* nested = world.create_object("piece", level);
  add_box({-3, 1, -3}, {1, 2, 1}, nested, "hurdle on");
  world.create_object("elsewhere")->add_component<BoxCollider>();  // not under the surface

  std::vector<NavigationBox> boxes;
  surface->collect_boxes(boxes);
  ASSERT_EQ(boxes.size(), 2u);  // the floor and "hurdle on"
  EXPECT_NEAR(boxes[1].center.x, -3, 1e-5f);
}

TEST_F(SurfaceTest, BoxesFollowTheirObjectsScaleAndTurn) {
  // The level's path root is scaled by 20 and turned half round.
  GameObject* root = world.create_object("MyPath", level);
  root->transform().set_local_scale({20, 20, 20});
  root->transform().set_euler_angles({0, 180, 0});
  GameObject* piece = add_box({0, 0, 0}, {0.5f, 0.05f, 1}, root, "piece");
  piece->transform().set_local_position({0, -0.025f, 0.5f});
  build();
  Vec3 p;
  // The piece runs from z = 0 to z = -20 in world space, 10 wide, top at 0.
  ASSERT_TRUE(surface->mesh().nearest_point({4, 0, -19}, {0.5f, 1, 0.5f}, p));
  EXPECT_NEAR(p.y, 0, 0.15f);
  EXPECT_FALSE(surface->mesh().nearest_point({0, 0, 5}, {1, 1, 1}, p));
}

// Nearest points are kept between looks: the same look must answer by its
// own box, and a rebuilt mesh must answer afresh.
TEST_F(SurfaceTest, NearestPointsAnswerEachBoxAndEachBuildAfresh) {
  GameObject* floor = add_floor(10, 10);
  build();
  struct Look {
    Vec3 at, box;
    bool found;
    float y;
  };
  // Two units above the floor: out of reach of a one-unit box, in reach of a
  // three-unit one; asked in turns so that a kept answer would be reused.
  const Look before[] = {
      {{1, 2, 1}, {1, 1, 1}, false, 0},
      {{1, 2, 1}, {1, 3, 1}, true, 0},
      {{1, 2, 1}, {1, 1, 1}, false, 0},
      {{1, 2, 1}, {1, 3, 1}, true, 0},
      {{8, 0, 1}, {1, 1, 1}, false, 0},
  };
  for (const Look& l : before) {
    Vec3 p{9, 9, 9};
    ASSERT_EQ(surface->mesh().nearest_point(l.at, l.box, p), l.found) << l.at.y << " box " << l.box.y;
    if (l.found) EXPECT_NEAR(p.y, l.y, 0.15f);
  }
  // The floor raised by 1.5 units and widened: the same looks now land on it.
  floor->transform().set_position({0, 1, 0});
  floor->get_component<BoxCollider>()->size = {20, 1, 10};
  build();
  const Look after[] = {
      {{1, 2, 1}, {1, 1, 1}, true, 1.5f},
      {{1, 2, 1}, {1, 3, 1}, true, 1.5f},
      {{8, 0, 1}, {1, 2, 1}, true, 1.5f},
  };
  for (const Look& l : after) {
    Vec3 p{9, 9, 9};
    ASSERT_EQ(surface->mesh().nearest_point(l.at, l.box, p), l.found) << l.at.x << " box " << l.box.y;
    EXPECT_NEAR(p.y, l.y, 0.15f);
  }
}

TEST_F(SurfaceTest, FailedBuildLeavesNoMeshAndAgentsWaitForTheNextOne) {
  NavigationAgent* agent = add_agent({0, 0, -5});
  agent->set_destination({0, 0, 5});
  step();
  surface->build_mesh();  // nothing under the surface yet
  EXPECT_FALSE(surface->has_mesh());
  EXPECT_TRUE(logged("NavigationSurface 'Level': navigation mesh build failed: no solid boxes") > 0);
  EXPECT_EQ(log.lines().back().level, LogLevel::Error);
  step(30);
  EXPECT_EQ(pos(agent), Vec3(0, 0, -5));
  EXPECT_FALSE(agent->on_mesh());
  EXPECT_FALSE(agent->has_path());

  // A good build after a failed one: the waiting agent joins and walks.
  add_floor(6, 20);
  build();
  step(60);
  EXPECT_TRUE(agent->on_mesh());
  EXPECT_GT(pos(agent).z, -4);

  // Bad settings fail the same way, and clearing drops the crowd.
  surface->cell_size = -1;
  surface->build_mesh();
  EXPECT_FALSE(surface->has_mesh());
  EXPECT_TRUE(logged("cell_size must be") > 0);
  EXPECT_FALSE(agent->on_mesh());
  Vec3 held = pos(agent);
  step(30);
  EXPECT_EQ(pos(agent), held);
}

TEST_F(SurfaceTest, SceneReloadRebuildsAndFreesTheOldMesh) {
  NavigationAgent* agent = nullptr;
  world.register_scene("1", [&](World& w) {
    GameObject* lvl = w.create_object("Level");
    GameObject* floor = w.create_object("floor", lvl);
    floor->transform().set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->size = {6, 1, 30};
    lvl->add_component<NavigationSurface>();
    GameObject* enemy = w.create_object("enemy");
    enemy->transform().set_position({0, 0, -10});
    agent = enemy->add_component<NavigationAgent>();
    agent->set_destination({0, 0, 10});
  });
  const long live_before = alloc_counts().library_live;
  for (int load = 0; load < 3; ++load) {
    if (load == 0)
      world.load_scene_now("1");
    else {
      world.load_scene("1");
      step();  // the old scene goes at the end of this frame
    }
    auto* s = world.find_object_of_type<NavigationSurface>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(world.find_system<NavigationSystem>()->surface(), s) << "load " << load;
    s->build_mesh();
    ASSERT_TRUE(s->has_mesh());
    step(60);
    EXPECT_GT(pos(agent).z, -8.5f) << "load " << load;
    EXPECT_EQ(s->crowd().size(), 1) << "load " << load;
  }
  // Unloading frees everything the level built.
  world.register_scene("empty", [](World&) {});
  world.load_scene("empty");
  step();
  EXPECT_EQ(alloc_counts().library_live, live_before);
}

}  // namespace
}  // namespace nav_test
