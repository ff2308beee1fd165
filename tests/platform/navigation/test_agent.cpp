#include <cmath>
#include <vector>

#include "navigation_scene.h"

namespace nav_test {
namespace {

using AgentTest = NavigationScene;

TEST_F(AgentTest, WalksAtItsSpeedAndStopsAtTheStoppingDistance) {
  for (float stopping : {0.0f, 2.0f}) {
    SCOPED_TRACE(stopping);
    add_floor(10, 50);
    build();
    NavigationAgent* agent = add_agent({0, 0, -20});
    agent->speed = 5;
    agent->stopping_distance = stopping;
    agent->set_destination({0, 0, 20});
    step(60);  // up to speed
    Vec3 a = pos(agent);
    step(60);
    EXPECT_NEAR(distance(a, pos(agent)), 5.0f, 0.15f) << "one second at full speed";
    EXPECT_TRUE(agent->has_path());
    EXPECT_NEAR(agent->remaining_distance(), 20 - pos(agent).z, 0.1f);

    // It brakes into the stop rather than halting from full speed.
    float last_speed = 0;
    for (int i = 0; i < 60 * 8; ++i) {
      Vec3 before = pos(agent);
      step();
      float speed = distance(before, pos(agent)) / kFrame;
      if (speed == 0 && last_speed > 0) {
        EXPECT_LT(last_speed, agent->speed / 2) << "frame " << i;
      }
      last_speed = speed;
    }
    EXPECT_NEAR(flat(pos(agent), {0, 0, 20}), stopping, 0.06f);
    EXPECT_LE(flat(pos(agent), {0, 0, 20}), stopping + 0.05f) << "never past the stopping distance";
    EXPECT_NEAR(agent->remaining_distance(), stopping, 0.06f);
    EXPECT_TRUE(agent->has_path());
    Vec3 rest = pos(agent);
    step(30);
    EXPECT_EQ(pos(agent), rest) << "stays at rest";
    EXPECT_EQ(agent->velocity(), Vec3{});
    // Facing where it ran.
    EXPECT_GT(agent->game_object().transform().forward().z, 0.99f);
    agent->game_object().set_active(false);
  }
}

TEST_F(AgentTest, GoesAroundAnObstacleNeverThroughIt) {
  add_floor(20, 20);
  add_box({-2, 1, 0}, {12, 2, 1}, nullptr, "wall");  // from x = -8 to 4, leaving a gap on the right
  build();
  NavigationAgent* agent = add_agent({0, 0, -6});
  agent->set_destination({0, 0, 6});
  float max_x = 0;
  for (int i = 0; i < 60 * 10; ++i) {
    step();
    Vec3 p = pos(agent);
    max_x = std::max(max_x, p.x);
    ASSERT_FALSE(p.x < 4 + agent->radius - 0.3f && std::fabs(p.z) < 0.5f + agent->radius - 0.3f)
        << "inside the wall at frame " << i << ": " << p.x << ", " << p.z;
  }
  EXPECT_GT(max_x, 4.0f) << "went round the open end";
  EXPECT_LT(flat(pos(agent), {0, 0, 6}), 0.1f);
}

TEST_F(AgentTest, FollowsADestinationSetEveryFrame) {
  // Enemies aim at a point that moves with the player.
  add_floor(10, 60);
  build();
  NavigationAgent* agent = add_agent({-3, 0, -25});
  agent->speed = 6;
  Vec3 target{2, 0, -10};
  for (int i = 0; i < 60 * 6; ++i) {
    if (i < 60 * 4) target.z += 3 * kFrame;  // the target runs at 3 units/s, then stops
    agent->set_destination(target);
    step();
  }
  EXPECT_LT(distance(pos(agent), target), 0.2f);
  EXPECT_EQ(logged("not within"), 0);
}

// The crowd's target is moved only every few frames while the agent is far
// from the goal; once caught up, an agent must keep pace with a goal that
// never stops, trailing it (the crowd slows down near its target) by a
// steady gap of less than a third of a second of the goal's run.
TEST_F(AgentTest, KeepsPaceWithAGoalThatNeverStops) {
  for (float goal_speed : {2.0f, 4.0f}) {
    SCOPED_TRACE(goal_speed);
    add_floor(10, 200);
    build();
    NavigationAgent* agent = add_agent({-3, 0, -60});
    agent->speed = 6;
    Vec3 target{2, 0, -50};
    float closest = 1e9f, farthest = 0;
    for (int i = 0; i < 60 * 12; ++i) {
      target.z += goal_speed * kFrame;
      agent->set_destination(target);
      step();
      if (i < 60 * 8) continue;
      closest = std::min(closest, flat(pos(agent), target));
      farthest = std::max(farthest, flat(pos(agent), target));
    }
    EXPECT_LT(farthest, goal_speed / 3);
    EXPECT_LT(farthest - closest, 0.05f) << "the gap holds";
    agent->game_object().set_active(false);
  }
}

// Enemies run as a pack at one moving point; without avoidance sampling
// separation alone must still keep their bodies from merging.
TEST_F(AgentTest, APackKeepsApartWithOrWithoutAvoidance) {
  for (bool avoidance : {true, false}) {
    SCOPED_TRACE(avoidance ? "avoidance" : "separation only");
    add_floor(8, 80);
    build();
    std::vector<NavigationAgent*> pack;
    for (int i = 0; i < 12; ++i) {
      NavigationAgent* a = add_agent({-1.5f + (i % 4), 0, -30.0f + 1.0f * (i / 4)});
      a->radius = 0.4f;
      a->speed = 6;
      a->avoidance = avoidance;
      pack.push_back(a);
    }
    Vec3 target{0, 0, -20};
    float closest = 1e9f;
    for (int f = 0; f < 60 * 6; ++f) {
      target.z += 2 * kFrame;
      for (NavigationAgent* a : pack) a->set_destination(target);
      step();
      if (f < 30) continue;  // let the start-up grid loosen
      for (size_t i = 0; i < pack.size(); ++i)
        for (size_t j = i + 1; j < pack.size(); ++j) closest = std::min(closest, flat(pos(pack[i]), pos(pack[j])));
    }
    EXPECT_GT(closest, 0.4f) << "two bodies of radius 0.4 overlapped by more than half";
    for (NavigationAgent* a : pack) EXPECT_LT(flat(pos(a), target), 6.0f) << "came along with the pack";
    for (NavigationAgent* a : pack) a->game_object().set_active(false);
    world.destroy(world.find("floor"));
    step();
  }
}

// The crowd keeps each agent's corners until it passes one or its corridor
// changes; a goal that slides round a corner or along the mesh's edge must
// still be followed closely.
TEST_F(AgentTest, FollowsAGoalRoundACornerAndAlongTheMeshEdge) {
  struct Case {
    const char* what;
    Vec3 start;
    std::vector<Vec3> legs;  // the goal runs through these in turn
    Vec3 last_lands;         // where the agent ends: the last leg, or its nearest on the mesh
  };
  const Case cases[] = {
      {"round the open end of a wall", {0, 0, -6}, {{2, 0, -6}, {7, 0, -6}, {7, 0, 6}, {0, 0, 6}}, {0, 0, 6}},
      // Past the floor's edge (x = 10; the mesh stops half a unit in), where no
      // slide ever gets to the goal itself.
      {"beside the floor's edge", {6, 0, -8}, {{10.5f, 0, -8}, {10.5f, 0, 8}}, {9.5f, 0, 8}},
  };
  add_floor(20, 20);
  add_box({-2, 1, 0}, {12, 2, 1}, nullptr, "wall");  // from x = -8 to 4
  build();
  for (float dt : {kFrame, 0.02f})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(dt);
      NavigationAgent* agent = add_agent(c.start);
      agent->speed = 4;
      Vec3 goal = c.legs[0];
      size_t leg = 1;
      float worst = 0;
      for (float t = 0; t < 16; t += dt) {
        // At 2 units/s, half the agent's speed: a slide every few frames.
        if (leg < c.legs.size()) {
          Vec3 to = c.legs[leg] - goal;
          const float run = 2 * dt;
          if (to.length() <= run) {
            goal = c.legs[leg++];
          } else {
            goal = goal + to * (run / to.length());
          }
        }
        agent->set_destination(goal);
        world.step(dt);
        if (t > 2 && leg < c.legs.size()) {
          const Vec3 nearest{std::min(goal.x, 9.5f), 0, goal.z};
          worst = std::max(worst, flat(pos(agent), nearest));
        }
      }
      EXPECT_LT(flat(pos(agent), c.last_lands), 0.2f);
      // Never much more than its braking run behind.
      EXPECT_LT(worst, 1.5f);
      EXPECT_TRUE(agent->has_path());
      agent->game_object().set_active(false);
    }
  EXPECT_EQ(logged("not within"), 0);
}

// Plans are made a few an update: a crowd that all asked at once still gets
// every path within a few frames, nobody left waiting.
TEST_F(AgentTest, ACrowdThatAsksAtOnceAllGetPaths) {
  add_floor(20, 40);
  build();
  std::vector<NavigationAgent*> agents;
  for (int i = 0; i < 30; ++i) agents.push_back(add_agent({-7.0f + (i % 6) * 2.5f, 0, -15.0f + (i / 6) * 2.5f}));
  step();
  for (NavigationAgent* a : agents) a->set_destination({0, 0, 15});
  step(6);
  for (size_t i = 0; i < agents.size(); ++i) EXPECT_TRUE(agents[i]->has_path()) << i;
}

// A goal further than a corridor holds (a few hundred polygons): the agent
// heads for it along the part it holds and plans the rest as it gets there.
TEST_F(AgentTest, AGoalBeyondTheLongestCorridorIsStillWalkedTo) {
  for (int piece = 0; piece < 8; ++piece) {
    const float z = 100.0f * piece;
    add_floor(16, 100, {0, 0, z + 50});
    for (int h = 0; h < 12; ++h) add_box({-5.0f + (h % 3) * 5.0f, 0.75f, z + 4 + h * 8}, {2.5f, 1.5f, 1}, nullptr, "hurdle");
  }
  build();
  NavigationAgent* agent = add_agent({0, 0, 1});
  agent->speed = 8;
  agent->set_destination({0, 0, 799});
  step(60 * 20);
  EXPECT_TRUE(agent->has_path());
  EXPECT_GT(pos(agent).z, 100) << "on its way";
  EXPECT_GT(surface->mesh().polygon_count(), 256) << "the way is longer than a corridor";
}

// A step that stays inside one polygon skips the walk over the mesh and, on
// a flat polygon, the height lookup: on a ramp the agents must still keep to
// the surface, frame by frame, up and down, at either frame time.
TEST_F(AgentTest, KeepsToTheSurfaceOverARamp) {
  constexpr float kRise = 12;  // degrees
  const float top = 10 * std::tan(kRise * 3.14159265f / 180);
  add_floor(6, 15, {0, 0, -12.5f});
  add_floor(6, 15, {0, top, 12.5f});
  const Quat tilt = Quat::euler(-kRise, 0, 0);
  add_box(Vec3{0, top / 2, 0} - tilt * Vec3{0, 0.5f, 0}, {6, 1, 10 / std::cos(kRise * 3.14159265f / 180)})
      ->transform()
      .set_rotation(tilt);
  build();
  Vec3 low, high;
  ASSERT_TRUE(surface->mesh().nearest_point({0, 0, -15}, {0.1f, 3, 0.1f}, low));
  ASSERT_TRUE(surface->mesh().nearest_point({0, top, 15}, {0.1f, 3, 0.1f}, high));
  ASSERT_GT(high.y - low.y, 1.0f) << "the way rises toward +z";

  for (float dt : {kFrame, 0.02f}) {
    SCOPED_TRACE(dt);
    std::vector<NavigationAgent*> pack;
    for (int i = 0; i < 3; ++i) {
      pack.push_back(add_agent({-1.5f + 1.5f * i, 0, -15}));
      pack.back()->avoidance = i % 2 == 0;
    }
    float highest = 0, worst = 0;
    for (float goal_z : {15.0f, -15.0f}) {
      for (size_t i = 0; i < pack.size(); ++i) pack[i]->set_destination({-1.5f + 1.5f * i, goal_z > 0 ? top : 0, goal_z});
      for (int f = 0; f < static_cast<int>(12 / dt); ++f) {
        world.step(dt);
        for (NavigationAgent* a : pack) {
          Vec3 p = pos(a), below;
          ASSERT_TRUE(surface->mesh().nearest_point(p, {0.05f, 3, 0.05f}, below));
          worst = std::max(worst, std::fabs(p.y - below.y));
          highest = std::max(highest, p.y);
        }
      }
      for (size_t i = 0; i < pack.size(); ++i)
        EXPECT_LT(flat(pos(pack[i]), {-1.5f + 1.5f * i, 0, goal_z}), 0.5f) << "agent " << i << " got there";
    }
    EXPECT_GT(highest, high.y - 0.05f) << "climbed the ramp";
    EXPECT_LT(worst, 1e-3f) << "off the surface by this much";
    for (NavigationAgent* a : pack) a->game_object().set_active(false);
  }
}

TEST_F(AgentTest, StandsStillWhileDisabledOrWhileTimeIsStopped) {
  add_floor(10, 30);
  build();
  struct Case {
    const char* what;
    void (*stop)(NavigationAgent&, World&);
    void (*resume)(NavigationAgent&, World&);
  } cases[] = {
      {"disabled", [](NavigationAgent& a, World&) { a.set_enabled(false); },
       [](NavigationAgent& a, World&) { a.set_enabled(true); }},
      {"time scale 0", [](NavigationAgent&, World& w) { w.set_time_scale(0); },
       [](NavigationAgent&, World& w) { w.set_time_scale(1); }},
  };
  for (const Case& c : cases) {
    NavigationAgent* agent = add_agent({0, 0, -10}, c.what);
    agent->set_destination({0, 0, 10});
    c.stop(*agent, world);
    step(60);
    EXPECT_LT(flat(pos(agent), {0, 0, -10}), 1e-4f) << c.what;
    c.resume(*agent, world);
    step(60);
    EXPECT_GT(pos(agent).z, -8) << c.what << ": moves again";
    agent->game_object().set_active(false);
  }
}

TEST_F(AgentTest, PlacedOffTheMeshSnapsOntoIt) {
  add_floor(10, 10);  // top at y = 0, edges at x, z = +-5
  build();
  struct Case {
    Vec3 at;
    Vec3 lands;
  } cases[] = {
      {{1, 1.5f, 1}, {1, 0, 1}},         // above the floor
      {{6.5f, 0, 2}, {4.5f, 0, 2}},      // beside it: the edge less the agent radius
      {{-2, -1.5f, -2}, {-2, 0, -2}},    // below the top
  };
  for (const Case& c : cases) {
    NavigationAgent* agent = add_agent(c.at);
    step();
    EXPECT_TRUE(agent->on_mesh());
    EXPECT_LT(distance(pos(agent), c.lands), 0.15f) << c.at.x << "," << c.at.y << "," << c.at.z;
    agent->game_object().set_active(false);
  }
}

TEST_F(AgentTest, FarFromTheMeshWaitsWithAWarningUntilWarped) {
  add_floor(10, 10);
  build();
  NavigationAgent* agent = add_agent({30, 0, 0});
  agent->set_destination({0, 0, 3});
  step(10);
  EXPECT_FALSE(agent->on_mesh());
  EXPECT_EQ(pos(agent), Vec3(30, 0, 0));
  EXPECT_EQ(logged("no navigation mesh within 3 units of (30.00, 0.00, 0.00)"), 1);

  EXPECT_TRUE(agent->warp({0.5f, 2, -3}));
  EXPECT_TRUE(agent->on_mesh());
  EXPECT_LT(distance(pos(agent), {0.5f, 0, -3}), 0.15f);
  step(180);
  EXPECT_LT(flat(pos(agent), {0, 0, 3}), 0.1f) << "keeps its destination";

  EXPECT_FALSE(agent->warp({40, 0, 0}));
  EXPECT_FALSE(agent->on_mesh());
  EXPECT_EQ(pos(agent), Vec3(40, 0, 0));
}

TEST_F(AgentTest, MovedByOtherCodeContinuesFromThere) {
  // A pool hands an enemy out by placing its object.
  add_floor(10, 30);
  build();
  NavigationAgent* agent = add_agent({0, 0, -10});
  agent->set_destination({0, 0, 10});
  step(30);
  agent->game_object().transform().set_position({3, 0, 8});
  step();
  EXPECT_LT(flat(pos(agent), {3, 0, 8}), 0.2f);
  step(120);
  EXPECT_LT(flat(pos(agent), {0, 0, 10}), 0.1f);
}

TEST_F(AgentTest, UnreachableDestinationLogsOnceAndAgentStaysPut) {
  add_floor(10, 10);
  build();
  NavigationAgent* agent = add_agent({0, 0, 0});
  for (int i = 0; i < 30; ++i) {
    agent->set_destination({50, 0, 0});
    step();
  }
  EXPECT_EQ(logged("destination (50.00, 0.00, 0.00) is not within 3 units"), 1);
  EXPECT_LT(flat(pos(agent), {0, 0, 0}), 0.01f);
  EXPECT_FALSE(agent->has_path());
  EXPECT_TRUE(std::isinf(agent->remaining_distance()));
}

}  // namespace
}  // namespace nav_test
