// Component classes are found by the name they were declared with, and the
// statics registry puts game-wide values back when a World is made.
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/object.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"

namespace {

class RegistryProbe : public platform::Component {
  DM_COMPONENT(RegistryProbe)
  int value = 7;
};

struct Counter {
  static inline int value = 0;
  static void reset_statics() { value = 0; }
};
DM_STATICS(Counter)

}  // namespace

TEST(ComponentRegistry, CreatesARegisteredClassByName) {
  const platform::ComponentType* t = platform::find_component_type("RegistryProbe");
  ASSERT_NE(t, nullptr);
  auto c = t->make();
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->type_name(), "RegistryProbe");
  EXPECT_EQ(static_cast<RegistryProbe*>(c.get())->value, 7);
  EXPECT_EQ(platform::find_component_type("NoSuchComponent"), nullptr);
}

TEST(ComponentRegistry, ListsTypesSortedByName) {
  auto all = platform::component_types();
  ASSERT_FALSE(all.empty());
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
}

TEST(StaticsRegistry, AWorldStartsFromLaunchValues) {
  Counter::value = 5;
  platform::World w;
  EXPECT_EQ(Counter::value, 0);
}
