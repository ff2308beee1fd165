// The bot's steering keeps the scene's enemies, gates and pieces and each
// hurdle's place between frames. Whatever changes in the scene, its answer
// must be that of a steering that kept nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/bot_steering.h"
#include "level/middle_path_info.h"
#include "level/player_upgrades.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60;

// One piece under a path root: a hurdle far ahead, one switched off just
// ahead across the middle, and a plain object that could become an enemy.
struct Course {
  // The members below are built by their initialisers in the order they are declared. hurdle()
  // uses world, piece and info, so these must stay above the hurdles; moving one below them would
  // read a member that is not set yet.
  World world;
  GameObject* path = world.create_object("Path");
  GameObject* piece = world.create_object("Piece", path);
  MiddlePathInfo* info = piece->add_component<MiddlePathInfo>();
  // At z 20 this one is out of reach from the origin, as hurdles count up to 6 ahead. Moving the
  // piece or the path root by -16 brings it to z 4, where it blocks the middle.
  GameObject* far_hurdle = hurdle("Far", 0, 20, 2, true);
  // Once switched on it blocks x from -1.3 to 2.3: half its width of 2, plus 0.8, on both sides of
  // 0.5. The middle is then closed and the nearer way round is on the left, at -1.35. Widened to 6
  // it blocks -3.3 to 4.3, and the answer becomes -3.35.
  GameObject* near_hurdle = hurdle("Near", 0.5f, 3, 2, false);
  GameObject* plain = world.create_object("Crate");
  GameObject* made = nullptr;  // the last enemy or gate made

  GameObject* hurdle(const std::string& name, float x, float z, float width, bool on) {
    GameObject* h = world.create_object(name, piece);
    h->transform().set_position({x, 0, z});
    h->transform().set_local_scale({width, 1, 1});
    h->set_active(on);
    // The steering's hurdles come from this list of refs and not from the piece's children, so a
    // hurdle left out of it would not be seen.
    info->MyHurdles.push_back(h->ref());
    return h;
  }
  GameObject* enemy(float x, float z) {
    GameObject* e = world.create_object("Enemy");
    // The tag is what makes an object an enemy here, with no component needed; the crate becomes
    // one in the same way.
    e->set_tag("Flesh");
    e->transform().set_position({x, 0, z});
    return made = e;
  }
  // Gates hang under the path root, so they move with it, while enemies have no parent. The object
  // goes into made, which lets a later change reach the gate without a pointer of its own.
  PlayerUpgrades* gate(UporDown type, float x, float z) {
    GameObject* g = world.create_object("Gate", path);
    g->transform().set_position({x, 0, z});
    auto* u = g->add_component<PlayerUpgrades>();
    u->MyType = type;
    made = g;
    return u;
  }
};

struct Change {
  const char* what;
  std::function<void(Course&)> before;  // set up, then the kept steering looks once
  std::function<void(Course&)> change;
};

// Each case asks one long-lived steering for a target, changes the scene, and asks again. A
// steering made on the spot gives the right answer both times, so the rules of steering need not
// be repeated here. The comparison is exact on purpose: both should do the same sums on the same
// numbers.
TEST(BotSteering, KeptListsAndPlacesFollowEveryChangeOfTheScene) {
  const Vec3 me{0, 0, 0};
  const auto nothing = [](Course&) {};
  const Change changes[] = {
      {"an enemy made ahead", nothing, [](Course& c) { c.enemy(2, 10); }},
      {"the enemy ahead set to be destroyed", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.world.destroy(c.made); }},
      {"the enemy ahead freed", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) {
         // destroy only marks the enemy, which is the case above; the step that follows frees it.
         // A pointer kept from the earlier look would now point at freed memory.
         c.world.destroy(c.made);
         c.world.step(kFrame);
       }},
      {"the enemy ahead switched off", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.made->set_active(false); }},
      {"an enemy switched on", [](Course& c) { c.enemy(2, 10)->set_active(false); },
       [](Course& c) { c.made->set_active(true); }},
      {"an object tagged as an enemy", nothing,
       [](Course& c) {
         // The crate was there at the first look and no object is made here, so a steering that
         // watched only for new objects would miss the tag.
         c.plain->transform().set_position({-2, 0, 8});
         c.plain->set_tag("Flesh");
       }},
      {"the enemy ahead moved behind", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.made->transform().set_position({2, 0, -5}); }},
      {"an upgrade gate made ahead", nothing, [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); }},
      {"the upgrade gate switched off", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) { c.made->set_active(false); }},
      {"the upgrade gate freed", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) {
         c.world.destroy(c.made);
         c.world.step(kFrame);
       }},
      {"the upgrade gate moved", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) { c.made->transform().set_position({3, 0, 10}); }},
      {"a downgrade gate made just ahead", nothing, [](Course& c) { c.gate(UporDown::Downgrade, 0, 2); }},
      {"a gate turned into a downgrade", [](Course& c) { c.gate(UporDown::Upgrade, 0, 2); },
       [](Course& c) { c.made->get_component<PlayerUpgrades>()->MyType = UporDown::Downgrade; }},
      {"a hurdle switched on", nothing, [](Course& c) { c.near_hurdle->set_active(true); }},
      {"a hurdle switched off", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.near_hurdle->set_active(false); }},
      {"a hurdle moved into the way", nothing, [](Course& c) { c.far_hurdle->transform().set_position({0, 0, 4}); }},
      {"a hurdle widened", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.near_hurdle->transform().set_local_scale({6, 1, 1}); }},
      {"the piece moved, its hurdles with it", nothing,
       [](Course& c) { c.piece->transform().set_position({0, 0, -16}); }},
      {"the path root moved", nothing, [](Course& c) { c.path->transform().set_position({0, 0, -16}); }},
      {"a hurdle made in the way", nothing, [](Course& c) { c.hurdle("New", 0, 2, 2, true); }},
      {"a hurdle's ref replaced", [](Course& c) { c.far_hurdle->transform().set_position({0, 0, 4}); },
       [](Course& c) { c.info->MyHurdles[0] = c.near_hurdle->ref(); }},
      {"a hurdle freed", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) {
         // The piece's list still holds the ref after the hurdle is gone, so the steering has to
         // cope with a ref that yields null.
         c.world.destroy(c.near_hurdle);
         c.world.step(kFrame);
       }},
      {"the piece switched off", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.piece->set_active(false); }},
      {"another scene", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) {
         // The scene is changed at once, with no step before the next look. The kept lists then
         // describe objects of the scene that was left.
         c.world.register_scene("open", [](World& w) {
           GameObject* e = w.create_object("Enemy");
           e->set_tag("Flesh");
           e->transform().set_position({-1, 0, 5});
         });
         // ASSERT_TRUE returns from this lambda alone, not from the test, and the loop goes on to
         // its own checks.
         ASSERT_TRUE(c.world.load_scene_now("open"));
       }},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    // A new course for each case, so that one change cannot hide or cause the effect of another.
    Course c;
    ch.before(c);
    app::BotSteering kept;
    // This look fills the kept lists. Without it the steering would have nothing that could go
    // stale, and the check after the change would prove little.
    const float was = kept.target(c.world, me);
    EXPECT_EQ(was, app::BotSteering{}.target(c.world, me));
    ch.change(c);
    const float now = kept.target(c.world, me);
    EXPECT_EQ(now, app::BotSteering{}.target(c.world, me));
    // Were the two targets equal, a steering that missed the change would pass as well. Each case
    // is therefore placed so that its change moves the target.
    EXPECT_NE(now, was) << "the change should matter to the steering";
  }
}

// Guards the cost rather than the answer. The enemy moves from z 10 to 1 over ten frames with a
// single rebuild, the one of the first look; a newly made enemy then brings the count to 2.
TEST(BotSteering, ListsAreMadeAgainOnlyWhenObjectsOrComponentsComeOrGo) {
  Course c;
  c.enemy(2, 10);
  app::BotSteering s;
  for (int i = 0; i < 10; ++i) {
    c.made->transform().set_position({2, 0, 10.0f - i});
    s.target(c.world, {});
    c.world.step(kFrame);
  }
  EXPECT_EQ(s.rebuilds(), 1) << "moving and stepping keep the lists";
  c.enemy(-2, 12);
  s.target(c.world, {});
  EXPECT_EQ(s.rebuilds(), 2);
}

// The hurdle part of the steering with nothing kept and every hurdle of every
// live piece looked at: the answer for a scene without enemies or gates.
float every_hurdle_looked_at(World& world, Vec3 me) {
  // Sideways spans the squad has to keep out of, as low and high edge, in the order the pieces and
  // their lists give them.
  std::vector<std::pair<float, float>> blocked;
  std::vector<MiddlePathInfo*> pieces;
  world.find_objects_of_type(pieces);
  for (MiddlePathInfo* piece : pieces)
    for (const Ref<GameObject>& ref : piece->MyHurdles) {
      GameObject* h = ref.get();
      // A freed hurdle leaves a ref that gives null. Asking for activity in the hierarchy also
      // drops a hurdle that is on itself but sits under a piece that is switched off.
      if (!h || !h->active_in_hierarchy()) continue;
      const Vec3 p = h->transform().position(), size = h->transform().lossy_scale();
      const float dz = p.z - me.z;
      // A hurdle counts from its own depth behind the squad up to 6 ahead. One with depth 1.5 is
      // dropped once it is more than 1.5 behind, so the squad does not cut in while still beside
      // it.
      if (dz < -std::fabs(size.z) || dz > 6) continue;
      // Half the width plus 0.8 on each side. The absolute value keeps the span the right way
      // round when a scale is negative.
      const float half = std::fabs(size.x) * 0.5f + 0.8f;
      blocked.push_back({p.x - half, p.x + half});
    }
  float target = 0;
  // Stepping out of one span can land in another met earlier, so the list is gone through again
  // until a pass changes nothing. The limit of four ends the case where two spans keep pushing the
  // target back and forth.
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (const auto& [lo, hi] : blocked) {
      // The edges themselves are free: a target exactly on lo or hi stays where it is.
      if (target <= lo || target >= hi) continue;
      // The extra 0.05 puts the new target clearly outside this span, so the test above leaves it
      // alone in the next pass.
      const float left = lo - 0.05f, right = hi + 0.05f;
      const bool left_ok = left >= -4.2f, right_ok = right <= 4.2f;
      // The side is chosen by its distance from where the squad is now, not from the current
      // target, and a tie goes left. A side beyond 4.2 from the middle is no choice at all.
      if (left_ok && (!right_ok || std::fabs(me.x - left) <= std::fabs(me.x - right)))
        target = left;
      else if (right_ok)
        target = right;
      // Set even when neither side fits and the target stays put; the passes then simply run out.
      moved = true;
    }
    if (!moved) break;
  }
  return target;
}

// Three pieces in a row along the path, their hurdles out of order along it
// and overlapping sideways (so the order they are met in decides the
// answer), one piece switched off.
struct Row {
  World world;
  GameObject* path = world.create_object("Path");
  std::vector<GameObject*> pieces;
  std::vector<GameObject*> hurdles;

  Row() {
    const float xs[] = {0.5f, -1.2f, 1.8f, -0.3f, 2.6f, -2.4f};
    const float zs[] = {7, 2, 5, 2.5f, 9, 1};
    for (int k = 0; k < 3; ++k) {
      GameObject* piece = world.create_object("Piece", path);
      // The pieces start at z 0, 12 and 24. With hurdles from 1 to 9 within each piece,
      // neighbouring pieces do not overlap along the path until a change moves them.
      piece->transform().set_position({0, 0, 12.0f * k});
      auto* info = piece->add_component<MiddlePathInfo>();
      for (int i = 0; i < 6; ++i) {
        GameObject* h = world.create_object("Hurdle", piece);
        // Placed relative to the piece, so the same six places repeat along the path: the hurdle
        // with z 7 stands at 7, 19 and 31.
        h->transform().set_local_position({xs[i], 0, zs[i]});
        h->transform().set_local_scale({1.5f + 0.5f * static_cast<float>(i % 3), 1, 0.5f + static_cast<float>(i % 2)});
        // Adding k shifts the pattern from piece to piece: hurdles 0 and 3 are off in the first, 2
        // and 5 in the second, 1 and 4 in the third.
        h->set_active((i + k) % 3 != 0);
        info->MyHurdles.push_back(h->ref());
        // One flat list over all pieces, at index 6 * k + i. The changes below rely on it:
        // hurdles[9] is number 3 of the second piece, hurdles[2] number 2 of the first.
        hurdles.push_back(h);
      }
      pieces.push_back(piece);
    }
    // Done last and on the piece alone, so its hurdles keep their own flags. Switching the piece
    // on later brings back just the four that were on.
    pieces[2]->set_active(false);
  }
  MiddlePathInfo& info(int k) { return *pieces[k]->get_component<MiddlePathInfo>(); }
};

// Squad places from before the first piece to past the last, forward and
// back, at several sideways places: the window must hold every hurdle that
// counts, in the order a look at all of them meets them.
TEST(BotSteering, TheWindowAheadAgreesWithALookAtEveryHurdle) {
  struct Change {
    const char* what;
    std::function<void(Row&)> change;
  };
  // Several changes break the tie between a piece, its list and the order along the path. The
  // second piece moved to z 3 mixes its hurdles with the first one's, a hurdle given a new parent
  // stays in its old list, and an added ref puts one hurdle in two lists.
  const Change changes[] = {
      {"nothing", [](Row&) {}},
      {"hurdles switched on and off", [](Row& r) {
         // Reads each hurdle's own flag. Activity in the hierarchy would be false throughout the
         // switched-off piece and would turn its hurdles on instead of flipping them.
         for (size_t i = 0; i < r.hurdles.size(); i += 2) r.hurdles[i]->set_active(!r.hurdles[i]->active_self());
       }},
      {"a piece moved back along the path", [](Row& r) { r.pieces[1]->transform().set_position({0, 0, 3}); }},
      {"the path root moved", [](Row& r) { r.path->transform().set_position({0.7f, 0, -5}); }},
      {"a hurdle moved to another piece", [](Row& r) { r.hurdles[0]->set_parent(r.pieces[1], false); }},
      {"a ref pointed at a hurdle of another piece", [](Row& r) { r.info(0).MyHurdles[5] = r.hurdles[9]->ref(); }},
      {"a ref added to a piece", [](Row& r) { r.info(1).MyHurdles.push_back(r.hurdles[2]->ref()); }},
      {"a piece switched on", [](Row& r) { r.pieces[2]->set_active(true); }},
      {"a hurdle freed", [](Row& r) {
         r.world.destroy(r.hurdles[7]);
         r.world.step(kFrame);
       }},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    Row r;
    app::BotSteering kept;
    // Counts the places where the two answers differ, so one fault gives one number instead of
    // hundreds of messages. The sign of step picks the end test, which lets the same loop run
    // backwards.
    auto sweep = [&](float from, float to, float step) {
      int differing = 0;
      for (float z = from; step > 0 ? z <= to : z >= to; z += step)
        for (float x : {-3.0f, 0.0f, 2.0f}) {
          const Vec3 me{x, 0, z};
          if (kept.target(r.world, me) != every_hurdle_looked_at(r.world, me)) ++differing;
        }
      return differing;
    };
    // Steps of 0.37 from -8 to 40 give 130 places along the path and, with three sideways ones,
    // 390 comparisons. The first sweep also fills the kept state before the change.
    EXPECT_EQ(sweep(-8, 40, 0.37f), 0);
    ch.change(r);
    // Starts at the far end, where the last sweep stopped, and goes down, so the window has to
    // take in hurdles it had already left behind. The step sizes differ so that the sweeps meet
    // the hurdles at other distances.
    EXPECT_EQ(sweep(40, -8, -0.29f), 0) << "after the change, going back";
    EXPECT_EQ(sweep(-8, 40, 0.41f), 0) << "and forward again";
  }
}

// The window is the point: while nothing moves, the hurdles' places are
// checked once, however far the squad runs.
TEST(BotSteering, HurdlesThatStayPutAreCheckedOnce) {
  Row r;
  app::BotSteering s;
  // The squad runs from z -8 to 41.75, past all the hurdles, while the world steps with two
  // different frame times. Neither may cause a new check of places.
  for (int i = 0; i < 200; ++i) {
    s.target(r.world, {0, 0, -8 + 0.25f * static_cast<float>(i)});
    r.hurdles[i % r.hurdles.size()]->set_active(i % 2 == 0);  // activity is looked at, not watched
    r.world.step(i % 2 ? kFrame : 0.02f);
  }
  EXPECT_EQ(s.rechecks(), 1);
  // Moves the parent only: the hurdles' local places stay the same and their world places change,
  // which has to be noticed.
  r.pieces[0]->transform().set_position({0, 0, 1});
  s.target(r.world, {0, 0, 0});
  EXPECT_EQ(s.rechecks(), 2) << "a move anywhere above a hurdle is heard";
}

}  // namespace
