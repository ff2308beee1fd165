/*
 * Checks component_cast against dynamic_cast or a known address, for casts to an unrelated
 * interface, to a base, to a derived class and from null. Small classes supply each relation, and
 * a template supplies a hundred distinct ones. Every check runs in two rounds, so a remembered
 * answer has to match the first one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component_cast.h"
#include "platform/core/object.h"

using namespace platform;

namespace {

// Not related to Component, so reaching it from a Component pointer is a cast across the object.
// Reading 7 through the result shows that it points at the real subobject.
struct Listener {
  virtual ~Listener() = default;
  int heard = 7;
};

class Plain : public Component {
  DM_COMPONENT(Plain)
};
// The interface sits after Component in the object: its pointer is not the component's.
class Listening : public Component, public Listener {
  DM_COMPONENT(Listening)
  double padding = 0;
};
class Base : public Component {
  DM_COMPONENT(Base)
};
class Derived : public Base {
  DM_COMPONENT(Derived)
};

// Each N gives a separate class with its own dynamic type, although all are declared under the
// name Many.
template <int N>
class Many : public Component, public Listener {
  DM_COMPONENT(Many)
};

template <int... N>
std::vector<std::unique_ptr<Component>> make_many(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Component>> out;
  (out.push_back(std::make_unique<Many<N>>()), ...);
  return out;
}

// Each answer is asked twice: the first fills the memo, the second reads it.
TEST(ComponentCast, AgreesWithDynamicCastFirstTimeAndRemembered) {
  Plain plain;
  Listening listening;
  Base base;
  Derived derived;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Component* l = &listening;
    EXPECT_EQ(component_cast<Listener>(l), dynamic_cast<Listener*>(l));
    // The two addresses differ, so remembering only that the cast succeeds would not be enough to
    // return the right pointer.
    EXPECT_NE(static_cast<void*>(component_cast<Listener>(l)), static_cast<void*>(l));
    EXPECT_EQ(component_cast<Listener>(l)->heard, 7);
    EXPECT_EQ(component_cast<Listening>(l), &listening);
    EXPECT_EQ(component_cast<Listener>(static_cast<Component*>(&plain)), nullptr);
    EXPECT_EQ(component_cast<Base>(static_cast<Component*>(&derived)), &derived);
    // Same target as the next check but a different object class: the answer has to depend on the
    // object's own type, not on the pointer's.
    EXPECT_EQ(component_cast<Derived>(static_cast<Component*>(&base)), nullptr);
    EXPECT_EQ(component_cast<Derived>(static_cast<Component*>(&derived)), &derived);
    EXPECT_EQ(component_cast<Plain>(static_cast<Component*>(nullptr)), nullptr);
  }
}

// More concrete classes than the memo holds: the rest are still answered.
TEST(ComponentCast, ManyClassesPastTheMemoStillCastRight) {
  auto many = make_many(std::make_integer_sequence<int, 100>{});
  Plain plain;
  for (int round = 0; round < 2; ++round)
    for (auto& c : many) {
      EXPECT_EQ(component_cast<Listener>(c.get()), dynamic_cast<Listener*>(c.get()));
      // Asked between the others, so a refusal for the same target has to hold both while the memo
      // fills and after.
      EXPECT_EQ(component_cast<Listener>(static_cast<Component*>(&plain)), nullptr);
    }
}

}  // namespace
