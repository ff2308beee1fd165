// The kept look-ups of the bot and the level's watch answer as the World's
// own look-ups do, whatever was made, freed, switched or renamed between two
// looks.
#include <gtest/gtest.h>

#include <functional>

#include "app/scene_lists.h"
#include "level/middle_path_info.h"

using namespace platform;

namespace {

// The world must stay the first member, as the initialisers after it create their objects in it.
// Two objects share the name "Panel" and both get the component, so a second answer is there when
// the first drops out.
struct Scene {
  World world;
  GameObject* first = world.create_object("Panel");
  GameObject* second = world.create_object("Panel");
  GameObject* other = world.create_object("Other");
  Scene() {
    first->add_component<MiddlePathInfo>();
    second->add_component<MiddlePathInfo>();
  }
};

TEST(SceneLists, KeptLookUpsAnswerAsTheWorldsLookUps) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"the first switched off", [](Scene& s) { s.first->set_active(false); }},
      {"the first set to be destroyed", [](Scene& s) { s.world.destroy(s.first); }},
      {"the first freed", [](Scene& s) {
         s.world.destroy(s.first);
         // destroy() marks the object and the step carries it out, which is what sets this case
         // apart from the one before.
         s.world.step(1.0f / 60);
       }},
      {"the first's component destroyed", [](Scene& s) { s.world.destroy(s.first->get_component<MiddlePathInfo>()); }},
      {"both switched off", [](Scene& s) {
         s.first->set_active(false);
         s.second->set_active(false);
       }},
      {"both switched off, then the second on again", [](Scene& s) {
         s.first->set_active(false);
         s.second->set_active(false);
         s.second->set_active(true);
       }},
      {"another object renamed and given the component", [](Scene& s) {
         s.first->set_active(false);
         s.second->set_active(false);
         s.other->set_name("Panel");
         s.other->add_component<MiddlePathInfo>();
       }},
      {"a parent switched off", [](Scene& s) {
         // The first panel stays switched on itself and only its parent is off, so a kept answer
         // checked by the object's own switch alone could go wrong.
         GameObject* root = s.world.create_object("Root");
         s.first->set_parent(root);
         root->set_active(false);
       }},
      {"another scene", [](Scene& s) {
         s.world.register_scene("next", [](World& w) { w.create_object("Panel")->add_component<MiddlePathInfo>(); });
         // A failed ASSERT leaves only this lambda. The comparisons after the change still run.
         ASSERT_TRUE(s.world.load_scene_now("next"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    app::KeptFirst<MiddlePathInfo> first;
    app::KeptNamed named("Panel");
    // This look before the change gives both look-ups something to keep. Without it the later
    // calls would be first searches, and a stale answer could not show.
    ASSERT_EQ(first.get(s.world), s.world.find_object_of_type<MiddlePathInfo>());
    ASSERT_EQ(named.get(s.world), s.world.find("Panel"));
    c.change(s);
    // The expected answer is asked of the World after the change instead of being written into
    // each case, so a case with nothing left to find needs no special treatment.
    EXPECT_EQ(first.get(s.world), s.world.find_object_of_type<MiddlePathInfo>());
    EXPECT_EQ(named.get(s.world), s.world.find("Panel"));
  }
}

}  // namespace
