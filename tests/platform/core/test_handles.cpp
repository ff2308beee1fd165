/*
 * Checks what a Ref gives back once its target is gone, is of another type, or has been cloned. A
 * Ref carries a handle that get() resolves to a pointer or null, so it can outlive its target.
 * Destroying needs a frame to finish before the slot can be taken again, so the stale case runs
 * one in between.
 */
#include <gtest/gtest.h>

#include "recorder.h"

using namespace platform;
using test::Recorder;

namespace {

struct Other : Component {
  DM_COMPONENT(Other)
};

TEST(Handles, StaleHandleReadsEmptyEvenWhenSlotIsReused) {
  test::WorldFixture f;
  GameObject* a = f.world.create_object("a");
  Recorder* ra = f.add(a, "a");
  Ref<GameObject> ref_a(a);
  Ref<Recorder> ref_ra(ra);
  f.world.destroy(a);
  f.frames(1);
  GameObject* b = f.world.create_object("b");  // takes the freed slot
  Recorder* rb = f.add(b, "b");
  // Both handles share an index, yet ref_a must read empty, so the index alone cannot decide
  // whether a handle is live.
  EXPECT_EQ(ref_a.handle().index, b->handle().index) << "the slot was reused";
  EXPECT_FALSE(ref_a);
  EXPECT_EQ(ref_a.get(), nullptr);
  EXPECT_FALSE(ref_ra);
  EXPECT_EQ(Ref<Recorder>(rb).get(), rb);
  EXPECT_FALSE(Ref<GameObject>());
}

TEST(Handles, ComponentRefOfWrongTypeReadsEmpty) {
  test::WorldFixture f;
  GameObject* o = f.world.create_object("o");
  Other* other = o->add_component<Other>();
  // The handle is live but names an Other, so get() has to check the type as well.
  Ref<Recorder> wrong = Ref<Recorder>::from_handle(Ref<Other>(other).handle());
  EXPECT_EQ(wrong.get(), nullptr);
  Ref<Component> base(other);
  EXPECT_EQ(base.get(), other);
}

TEST(Handles, CloneRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
  test::WorldFixture f;
  GameObject* outside = f.world.create_object("outside");
  GameObject* tpl = f.world.create_template("squad");
  GameObject* gun = f.world.create_object("gun", tpl);
  auto* root_rec = f.add(tpl, "root");
  auto* gun_rec = f.add(gun, "gun");
  root_rec->target = gun;          // inside: must follow the copy
  root_rec->peer = gun_rec;        // inside component
  gun_rec->target = outside;       // outside: must stay
  // Closes a cycle: whichever part is copied first refers to one that has no copy yet.
  gun_rec->peer = root_rec;

  GameObject* copy = f.world.instantiate(*tpl);
  GameObject* copy_gun = copy->find_child("gun");
  ASSERT_NE(copy_gun, nullptr);
  auto* c_root = copy->get_component<Recorder>();
  auto* c_gun = copy_gun->get_component<Recorder>();
  EXPECT_EQ(c_root->target.get(), copy_gun);
  EXPECT_EQ(c_root->peer.get(), c_gun);
  EXPECT_EQ(c_gun->peer.get(), c_root);
  EXPECT_EQ(c_gun->target.get(), outside);
  EXPECT_EQ(root_rec->target.get(), gun) << "the template is untouched";
}

}  // namespace
