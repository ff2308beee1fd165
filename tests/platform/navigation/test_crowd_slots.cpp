/*
 * Tests how agents take, hold and give up places in a surface's crowd, whose size max_agents
 * limits. Each test lays a floor and calls build() before adding agents, then steps the world
 * before checking who is on the mesh. The last one uses alloc_counts() to check that a warmed-up
 * crowd runs without allocating.
 */
#include <vector>

#include "alloc_counter.h"
#include "navigation_scene.h"

namespace nav_test {
namespace {

using CrowdSlotTest = NavigationScene;

TEST_F(CrowdSlotTest, OverflowLogsOnceAndTheExtraAgentWaitsForAFreeSlot) {
  surface->max_agents = 3;
  add_floor(20, 20);
  build();
  std::vector<NavigationAgent*> agents;
  for (int i = 0; i < 5; ++i) {
    agents.push_back(add_agent({-6.0f + 3 * i, 0, -5}, i < 3 ? "first" : "extra"));
    agents.back()->set_destination({-6.0f + 3 * i, 0, 5});
  }
  step(30);
  EXPECT_EQ(surface->crowd().size(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(agents[i]->on_mesh(), i < 3) << i;
  // Five agents for three places leave two over, and 30 frames of waiting still give two lines in
  // total, not two per frame.
  EXPECT_EQ(logged("the navigation crowd is full (3 agents)"), 2);
  EXPECT_LT(flat(pos(agents[4]), {6, 0, -5}), 1e-4f) << "a waiting agent stays put";

  world.destroy(&agents[0]->game_object());
  step(2);
  EXPECT_EQ(surface->crowd().size(), 3);
  // Either waiting agent may get the freed place; the test does not fix which.
  EXPECT_TRUE(agents[3]->on_mesh() || agents[4]->on_mesh());
  EXPECT_EQ(logged("the navigation crowd is full (3 agents)"), 2) << "no repeats while waiting";
}

TEST_F(CrowdSlotTest, ReusedSlotNeverMovesTheAgentThatLeftIt) {
  // One slot, so the newcomer gets exactly the index the old agent had.
  surface->max_agents = 1;
  add_floor(10, 30);
  build();
  struct Case {
    const char* what;
    bool destroy_object;  // else only the agent component goes
  } cases[] = {{"object destroyed", true}, {"component destroyed", false}};
  for (const Case& c : cases) {
    NavigationAgent* old = add_agent({-2, 0, -10}, "old");
    old->set_destination({-2, 0, 10});
    step(30);
    ASSERT_TRUE(old->on_mesh()) << c.what;
    GameObject* old_object = &old->game_object();
    // Tells the two cases apart later: where only the component went, the object is still there
    // and its position can be watched.
    Ref<GameObject> old_ref(old_object);
    if (c.destroy_object)
      world.destroy(old_object);
    else
      world.destroy(old);
    step();
    EXPECT_EQ(surface->crowd().size(), 0) << c.what << ": slot freed";

    NavigationAgent* next = add_agent({2, 0, -10}, "next");
    next->set_destination({2, 0, 10});
    // Read once the slot is free but before the newcomer walks, so a write through the reused
    // index would show as a difference.
    Vec3 left_at = old_ref ? old_ref->transform().position() : Vec3{};
    step(60);
    EXPECT_TRUE(next->on_mesh()) << c.what;
    EXPECT_GT(pos(next).z, -8) << c.what;
    if (old_ref) {
      EXPECT_EQ(old_ref->transform().position(), left_at) << c.what << ": old object not moved";
    }
    // Both objects go, so the next case starts with the single slot empty.
    world.destroy(&next->game_object());
    if (old_ref) world.destroy(old_ref.get());
    step();
  }
}

TEST_F(CrowdSlotTest, ClonedAgentGetsItsOwnSlot) {
  add_floor(10, 30);
  build();
  NavigationAgent* original = add_agent({-2, 0, -10});
  step();
  ASSERT_TRUE(original->on_mesh());
  // Copied while the original holds a slot: a clone sharing it would leave the crowd at 1, not 2.
  GameObject* copy = world.instantiate(original->game_object(), Vec3{2, 0, -10}, Quat{});
  step();
  auto* clone = copy->get_component<NavigationAgent>();
  EXPECT_TRUE(clone->on_mesh());
  EXPECT_EQ(surface->crowd().size(), 2);
  EXPECT_LT(flat(copy->transform().position(), {2, 0, -10}), 0.01f);
  EXPECT_LT(flat(pos(original), {-2, 0, -10}), 0.01f);
}

TEST_F(CrowdSlotTest, SteadyFramesAllocateNothing) {
  add_floor(20, 200, {0, 0, 90});
  // Hurdles alternate between x = 1 to 7 and x = -7 to -1, so the pack has to weave.
  for (int i = 0; i < 10; ++i) add_box({i % 2 ? 4.0f : -4.0f, 1, 10.0f + 17 * i}, {6, 2, 1}, nullptr, "hurdle");
  build();
  std::vector<NavigationAgent*> agents;
  for (int i = 0; i < 40; ++i) agents.push_back(add_agent({-6.0f + (i % 8) * 1.5f, 0, 2.0f + (i / 8) * 1.5f}));
  auto& system = world.system<NavigationSystem>();
  Vec3 target{0, 0, 40};
  auto frame = [&] {
    target.z += 2 * kFrame;  // a moving target, as enemies chase the player
    for (NavigationAgent* a : agents) a->set_destination(target);
    // Called directly so that the measured loop counts the navigation update alone, not the rest
    // of a world step.
    system.after_update(world);
  };
  // Warm-up: storage that grows on first use can reach its working size before the counts are
  // taken.
  for (int i = 0; i < 120; ++i) {
    frame();
    step();  // keeps the world's frame time current
  }
  AllocCounts before = alloc_counts();
  for (int i = 0; i < 300; ++i) frame();
  AllocCounts after = alloc_counts();
  EXPECT_EQ(after.heap - before.heap, 0);
  EXPECT_EQ(after.library - before.library, 0);
  // The first agent starts at z = 2; without this check, a crowd that stood still could pass.
  EXPECT_GT(pos(agents[0]).z, 10) << "they did move";
}

}  // namespace
}  // namespace nav_test
