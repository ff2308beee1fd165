/*
 * Checks who gets called when a signal's list of subscribers changes, above all while an emit is
 * running. SignalWorld supplies a world with components and one shared list; callables from push
 * and SignalListener members append a name and the emitted value to it, so a single comparison
 * shows both the order of calls and the calls that were left out. Subscribers come as plain
 * callables, component members or callables owned by a component. Destroying a component marks it
 * at once and frees it at the end of a frame, so some tests step frames between emits. The last
 * tests watch allocations and the process-wide number of entries.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "recorder.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

using Heard = std::vector<std::string>;

// A component subscriber: writes what it hears into a shared list.
class SignalListener : public Component {
  DM_COMPONENT(SignalListener)
  explicit SignalListener(std::string n = "c", Heard* h = nullptr) : name(std::move(n)), heard(h) {}
  std::string name;
  // Not owned. on_value writes through it, so it must be set before the listener is emitted to and
  // must outlive those emits.
  Heard* heard = nullptr;
  void on_value(int v) { heard->push_back(name + std::to_string(v)); }
};

struct SignalWorld : test::WorldFixture {
  Heard heard;
  SignalListener* listener(const std::string& name) {
    return world.create_object(name)->add_component<SignalListener>(name, &heard);
  }
  // The callable copies the name but keeps a pointer to this fixture, so the fixture must outlive
  // the last emit. Tests declare it before their signal, which is therefore destroyed first.
  auto push(std::string name) {
    return [this, name](int v) { heard.push_back(name + std::to_string(v)); };
  }
};

}  // namespace

TEST(Signal, SubscribersRunInConnectionOrderWhateverTheirKind) {
  SignalWorld f;
  Signal<int> sig;
  sig.connect(f.push("a"));
  sig.connect<&SignalListener::on_value>(f.listener("b"));
  // Only serves as owner of the next callable. Its own on_value is not connected, so "unused" must
  // not turn up in the list.
  SignalListener* owner = f.listener("unused");
  sig.connect(owner, f.push("c"));
  sig.emit(1);
  sig.emit(2);
  EXPECT_EQ(f.heard, (Heard{"a1", "b1", "c1", "a2", "b2", "c2"}));
  EXPECT_EQ(sig.size(), 3u);
}

// Disconnects made by a subscriber while the signal runs: whoever is gone
// is not called any more, in this emit or later, and nobody else is missed.
TEST(Signal, DisconnectDuringEmit) {
  struct Case {
    const char* name;
    int who_disconnects;  // index of the subscriber that acts
    int whom;             // index it disconnects; -1: clears the signal
    // Heard in the emit where the disconnect happens, and in the one after it. For "an earlier
    // one" s0 has already run when s2 removes it, so it is missing from the second list only.
    Heard first, second;
  };
  const Case cases[] = {
      {"itself", 1, 1, {"s0", "s1", "s2"}, {"s0", "s2"}},
      {"a later one", 0, 2, {"s0", "s1"}, {"s0", "s1"}},
      {"an earlier one", 2, 0, {"s0", "s1", "s2"}, {"s1", "s2"}},
      {"everyone", 1, -1, {"s0", "s1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Signal<int> sig;
    Heard heard;
    Connection conns[3];
    // Limits the action to one call, so that the second emit merely shows who is left.
    bool acted = false;
    for (int i = 0; i < 3; ++i)
      conns[i] = sig.connect([&, i](int) {
        heard.push_back("s" + std::to_string(i));
        if (i != c.who_disconnects || acted) return;
        acted = true;
        if (c.whom < 0)
          sig.clear();
        else
          conns[c.whom].disconnect();
      });
    sig.emit(0);
    EXPECT_EQ(heard, c.first);
    heard.clear();
    sig.emit(0);
    EXPECT_EQ(heard, c.second);
  }
}

TEST(Signal, ComponentDisconnectsItsOwnMemberDuringEmit) {
  SignalWorld f;
  Signal<int> sig;
  SignalListener* a = f.listener("a");
  sig.connect<&SignalListener::on_value>(a);
  int calls = 0;
  // Removes a's member after a has already run. The result tells whether anything was removed:
  // true in the first emit, where calls is 0, and false in the second.
  sig.connect([&](int) { EXPECT_EQ(sig.disconnect<&SignalListener::on_value>(a), calls++ == 0); });
  sig.connect(f.push("z"));
  sig.emit(1);
  sig.emit(2);
  EXPECT_EQ(f.heard, (Heard{"a1", "z1", "z2"}));
  EXPECT_FALSE(sig.disconnect<&SignalListener::on_value>(a)) << "nothing left to disconnect";
}

TEST(Signal, SubscriberConnectedDuringEmitWaitsForTheNextOne) {
  Signal<int> sig;
  Heard heard;
  int connects = 0;
  sig.connect([&](int v) {
    heard.push_back("first" + std::to_string(v));
    // The new entry counts in size() at once but hears nothing until emit(2). Without the connects
    // check, that second emit would add yet another subscriber.
    if (connects++ == 0) sig.connect([&](int w) { heard.push_back("late" + std::to_string(w)); });
  });
  sig.emit(1);
  EXPECT_EQ(heard, Heard{"first1"});
  EXPECT_EQ(sig.size(), 2u);
  sig.emit(2);
  EXPECT_EQ(heard, (Heard{"first1", "first2", "late2"}));
}

TEST(Signal, SubscriberMayEmitTheSameSignalAgain) {
  Signal<int> sig;
  Heard heard;
  // Declared ahead of the callable that captures it by reference, and filled in before the emit,
  // because b ends its own subscription through it.
  Connection inner;
  sig.connect([&](int v) {
    heard.push_back("a" + std::to_string(v));
    // Only the value 1 emits again, which stops the recursion after one level. The nested emit
    // runs a2 and b2 before the outer one gets to b.
    if (v == 1) sig.emit(2);
  });
  inner = sig.connect([&](int v) {
    heard.push_back("b" + std::to_string(v));
    inner.disconnect();
  });
  sig.emit(1);
  EXPECT_EQ(heard, (Heard{"a1", "a2", "b2"})) << "b left inside the nested emit, so the outer one skips it";
  EXPECT_EQ(sig.size(), 1u);
}

TEST(Signal, DestroyedComponentIsSkippedAndDroppedNeverCalled) {
  SignalWorld f;
  Signal<int> sig;
  SignalListener* gone = f.listener("gone");
  SignalListener* stays = f.listener("stays");
  sig.connect<&SignalListener::on_value>(gone);
  sig.connect(gone, f.push("owned"));  // a callable held for the same component
  sig.connect<&SignalListener::on_value>(stays);

  f.world.destroy(&gone->game_object());
  sig.emit(1);  // marked, not yet freed: already skipped
  EXPECT_EQ(f.heard, Heard{"stays1"});
  EXPECT_EQ(sig.size(), 1u) << "both subscriptions of the destroyed component are dropped";

  // Freed at the end of the frame; a new component may take its slot.
  f.frames(1);
  // Would record "heir2" if a subscription recognised its component by the slot alone.
  SignalListener* heir = f.listener("heir");
  sig.emit(2);
  EXPECT_EQ(f.heard, (Heard{"stays1", "stays2"}));
  (void)heir;

  // A component destroyed on its own (its object stays) goes the same way.
  f.world.destroy(stays);
  f.frames(1);
  // The emit is what drops the dead entry, so empty() is asked after it.
  sig.emit(3);
  EXPECT_EQ(f.heard, (Heard{"stays1", "stays2"}));
  EXPECT_TRUE(sig.empty());
}

TEST(Signal, DisconnectEveryOwnedSubscriptionOfAComponent) {
  SignalWorld f;
  Signal<int> sig;
  SignalListener* a = f.listener("a");
  sig.connect<&SignalListener::on_value>(a);
  sig.connect(a, f.push("owned"));
  sig.connect(f.push("free"));
  // With no member named, this ends both the member subscription and the callable a merely owns.
  // The free callable has no owner and stays.
  sig.disconnect(a);
  sig.emit(1);
  EXPECT_EQ(f.heard, Heard{"free1"});
}

TEST(Signal, ScopedConnectionEndsWithItsScope) {
  Signal<int> sig;
  Heard heard;
  Connection kept;
  {
    ScopedConnection a = sig.connect([&](int) { heard.push_back("a"); });
    ScopedConnection b = sig.connect([&](int) { heard.push_back("b"); });
    // The subscription changes hands: b is left with nothing to end, and "b" is still heard below
    // through moved.
    ScopedConnection moved = std::move(b);
    EXPECT_FALSE(b.connected());
    EXPECT_TRUE(moved.connected());
    ScopedConnection c = sig.connect([&](int) { heard.push_back("c"); });
    // Turns the subscription back into a plain Connection, which does not disconnect when it goes
    // out of scope.
    kept = c.release();
    sig.emit(0);
    EXPECT_EQ(heard, (Heard{"a", "b", "c"}));
  }
  heard.clear();
  sig.emit(0);
  EXPECT_EQ(heard, Heard{"c"}) << "only the released subscription outlives the scope";
  EXPECT_TRUE(kept.connected());

  ScopedConnection again = sig.connect([&](int) { heard.push_back("d"); });
  again = ScopedConnection{};  // assigning another token ends the first
  heard.clear();
  sig.emit(0);
  EXPECT_EQ(heard, Heard{"c"});
}

TEST(Signal, ConnectionsOutliveTheirSignalSafely) {
  Connection c;
  ScopedConnection s;
  {
    // Dies before both tokens, which must notice that instead of reaching into a destroyed signal.
    Signal<> sig;
    c = sig.connect([] {});
    s = sig.connect([] {});
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.disconnect();
  s.reset();  // nothing to do, nothing broken
}

TEST(Signal, OwnerDestroyedInsideASubscriberStopsTheEmit) {
  struct Holder {
    Signal<> sig;
  };
  // On the heap so that the first subscriber can delete the very signal that is calling it. This
  // destroys the running callable too, so emit has to return without touching the list again.
  auto* holder = new Holder;
  int after = 0;
  holder->sig.connect([&] { delete holder; });
  holder->sig.connect([&] { ++after; });
  holder->sig.emit();
  EXPECT_EQ(after, 0);
}

TEST(Signal, CopyStartsWithoutSubscribersAndAssignmentKeepsBothLists) {
  Signal<int> a;
  int heard = 0;
  a.connect([&](int) { ++heard; });
  Signal<int> b = a;
  EXPECT_TRUE(b.empty());
  Signal<int> c;
  c = a;
  EXPECT_TRUE(c.empty());
  // Assigning an empty signal must not wipe a's own list: the emit below still raises heard to 1.
  a = Signal<int>{};
  a.emit(0);
  EXPECT_EQ(heard, 1);
}

TEST(Signal, LargeCapturesWorkAndAreFreed) {
  auto counter = std::make_shared<int>(0);
  {
    Signal<const std::string&> sig;
    std::string big(200, 'x');
    // Makes the capture itself large, since the 200 characters of big live on the heap. Being all
    // zeros it adds nothing to the sum: 3 + 200 + 0 = 203.
    std::array<char, 64> pad{};
    sig.connect(
        [counter, big, pad](const std::string& s) { *counter += static_cast<int>(s.size() + big.size()) + pad[0]; });
    sig.emit("abc");
    EXPECT_EQ(*counter, 203);
    EXPECT_EQ(counter.use_count(), 2);
  }
  EXPECT_EQ(counter.use_count(), 1) << "the copy inside the signal went with it";
}

TEST(Signal, EmittingAllocatesNothingEvenWhileSubscribersLeave) {
  SignalWorld f;
  Signal<int> sig;
  SignalListener* gone = f.listener("gone");
  int sum = 0;
  Connection self;
  sig.connect<&SignalListener::on_value>(f.listener("a"));
  sig.connect<&SignalListener::on_value>(gone);
  self = sig.connect([&](int v) {
    sum += v;
    self.disconnect();
  });
  // The comparison is false throughout and adds 0; it makes the lambda capture a second reference.
  sig.connect([&sum, &f](int v) { sum += v + static_cast<int>(f.heard.size() > 100); });
  // Reserved before counting starts, so that growth of the test's own list is not mistaken for an
  // allocation by the signal.
  f.heard.reserve(16);
  // Marked but not freed, as no frame follows, so the counted emits also have a dead entry to skip
  // and drop.
  f.world.destroy(&gone->game_object());
  {
    test_support::CountAllocations count;
    sig.emit(1);
    sig.emit(2);
    EXPECT_EQ(count.count(), 0);
  }
  EXPECT_EQ(f.heard, (Heard{"a1", "a2"}));
  // The first emit adds 1 from self, which then leaves, and 1 from the last subscriber; the second
  // emit adds 2.
  EXPECT_EQ(sum, 4);

  // A small capture fits the subscriber's own buffer: once the list has
  // room, connecting and disconnecting allocate nothing either.
  {
    test_support::CountAllocations count;
    Connection c = sig.connect([&sum, &f](int v) { sum += v * 10 + static_cast<int>(f.heard.size() > 100); });
    sig.emit(1);
    c.disconnect();
    EXPECT_EQ(count.count(), 0);
  }
  EXPECT_EQ(sum, 4 + 1 + 10);
}

// The process-wide count a long run watches: an entry is counted from its
// connection until it is removed, whichever way it goes.
TEST(Signal, SubscriberCountFollowsEveryWayAnEntryGoes) {
  SignalWorld f;
  // Other signals in the process may hold entries as well, so held() counts from this value.
  const long base = signal_subscriber_count();
  auto held = [&] { return signal_subscriber_count() - base; };
  {
    Signal<int> sig;
    Connection plain = sig.connect(f.push("p"));
    SignalListener* gone = f.listener("gone");
    sig.connect<&SignalListener::on_value>(gone);
    { ScopedConnection scoped = sig.connect(f.push("s")); EXPECT_EQ(held(), 3); }
    EXPECT_EQ(held(), 2) << "a scoped connection's end removes its entry";

    // A destroyed component's entry stays until an emit drops it.
    f.world.destroy(&gone->game_object());
    f.frames(1);
    EXPECT_EQ(held(), 2);
    sig.emit(1);
    EXPECT_EQ(held(), 1);

    // One connected during an emit is counted once, from the side list on.
    sig.connect([&](int) {});
    Connection inner;
    Signal<int>* self = &sig;
    sig.connect([&, self](int) {
      if (!inner.connected()) inner = self->connect([](int) {});
    });
    sig.emit(2);
    // These are plain, the empty lambda, the lambda that connects, and inner.
    EXPECT_EQ(held(), 4);
    plain.disconnect();
    EXPECT_EQ(held(), 3);
  }
  EXPECT_EQ(held(), 0) << "a signal that goes takes its entries with it";
}
