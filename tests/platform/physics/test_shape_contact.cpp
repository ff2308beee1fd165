#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/shape_contact.h"

using namespace platform;

namespace {

constexpr float kUnchecked = std::numeric_limits<float>::quiet_NaN();

ColliderShape sphere(Vec3 c, float r = 0.5f) { return ColliderShape::of(SphereShape{c, r}); }
ColliderShape capsule(Vec3 a, Vec3 b, float r = 0.5f) { return ColliderShape::of(CapsuleShape{a, b, r}); }
ColliderShape box(Vec3 c, Vec3 half = {0.5f, 0.5f, 0.5f}, float yaw_deg = 0) {
  return ColliderShape::of(OrientedBox{c, half, Quat::euler(0, yaw_deg, 0)});
}
// Upright capsule of total height 2 and radius 0.5 standing around c.
ColliderShape upright(Vec3 c) { return capsule(c - Vec3{0, 0.5f, 0}, c + Vec3{0, 0.5f, 0}); }

struct Case {
  const char* name;
  ColliderShape a, b;
  bool touching;
  Vec3 normal;  // direction that moves a out of b; zero: not checked
  float depth;  // kUnchecked: not checked
};

const Case kCases[] = {
    {"sphere sphere overlap", sphere({0, 0, 0}), sphere({0.8f, 0, 0}), true, {-1, 0, 0}, 0.2f},
    {"sphere sphere apart", sphere({0, 0, 0}), sphere({1.2f, 0, 0}), false, {}, kUnchecked},
    {"sphere sphere within skin", sphere({0, 0, 0}), sphere({1.0005f, 0, 0}), true, {-1, 0, 0}, -0.0005f},
    {"sphere on box face", sphere({0, 0.9f, 0}), box({0, 0, 0}), true, {0, 1, 0}, 0.1f},
    {"sphere off box corner", sphere({0.9f, 0.9f, 0}), box({0, 0, 0}), false, {}, kUnchecked},
    {"sphere centre inside box", sphere({0, 0.4f, 0}, 0.1f), box({0, 0, 0}), true, {0, 1, 0}, 0.2f},
    {"box under sphere", box({0, 0, 0}), sphere({0, 0.9f, 0}), true, {0, -1, 0}, 0.1f},
    {"box on box", box({0, 0.9f, 0}), box({0, 0, 0}), true, {0, 1, 0}, 0.1f},
    {"box above box", box({0, 1.1f, 0}), box({0, 0, 0}), false, {}, kUnchecked},
    {"box face into wide floor", box({3, 0.45f, 0}), box({0, -0.5f, 0}, {10, 0.5f, 10}), true, {0, 1, 0}, 0.05f},
    // A box turned 45 degrees reaches 0.707 along x.
    {"turned box against box", box({1.15f, 0, 0}, {0.5f, 0.5f, 0.5f}, 45), box({0, 0, 0}), true, {1, 0, 0},
     0.0571f},
    {"turned box clear of box", box({1.25f, 0, 0}, {0.5f, 0.5f, 0.5f}, 45), box({0, 0, 0}), false, {},
     kUnchecked},
    {"capsules side by side", upright({0, 0, 0}), upright({0.9f, 0, 0}), true, {-1, 0, 0}, 0.1f},
    {"capsules crossed apart", upright({0, 0, 0}), capsule({1.1f, 0, -1}, {1.1f, 0, 1}), false, {}, kUnchecked},
    {"capsule end under sphere", upright({0, 0, 0}), sphere({0, 1.3f, 0}), true, {0, -1, 0}, 0.2f},
    {"sphere on capsule end", sphere({0, 1.3f, 0}), upright({0, 0, 0}), true, {0, 1, 0}, 0.2f},
    {"capsule beside box", upright({0.9f, 0, 0}), box({0, 0, 0}), true, {1, 0, 0}, 0.1f},
    {"capsule lying on box", capsule({-1, 0.9f, 0}, {1, 0.9f, 0}), box({0, 0, 0}), true, {0, 1, 0}, 0.1f},
    {"capsule end above box corner", upright({0.9f, 1.9f, 0.9f}), box({0, 0, 0}), false, {}, kUnchecked},
    // The segment runs through the box: out through the nearest face.
    {"capsule through box", capsule({-2, 0.3f, 0}, {2, 0.3f, 0}, 0.1f), box({0, 0, 0}), true, {0, 1, 0}, 0.3f},
    {"box around capsule", box({0, 0, 0}), capsule({-2, 0.3f, 0}, {2, 0.3f, 0}, 0.1f), true, {0, -1, 0}, 0.3f},
    {"zero-length capsule on box", capsule({0, 0.9f, 0}, {0, 0.9f, 0}), box({0, 0, 0}), true, {0, 1, 0}, 0.1f},
    {"capsule crossing turned box face", capsule({0.4f, 0, -2}, {0.4f, 0, 2}, 0.2f),
     box({0, 0, 0}, {0.5f, 0.5f, 3}, 10), true, {}, kUnchecked},
    {"capsule near turned box face", capsule({1, 0, -2}, {1, 0, 2}, 0.2f), box({0, 0, 0}, {0.5f, 0.5f, 3}, 10),
     true, {}, kUnchecked},
    {"capsule clear of turned box", capsule({1.3f, 0, -2}, {1.3f, 0, 2}, 0.2f),
     box({0, 0, 0}, {0.5f, 0.5f, 3}, 10), false, {}, kUnchecked},
};

class ShapeContactTable : public ::testing::TestWithParam<Case> {};

TEST_P(ShapeContactTable, TouchingNormalAndDepth) {
  const Case& c = GetParam();
  ShapeContact ct;
  ASSERT_EQ(find_contact(c.a, c.b, ct), c.touching);
  if (!c.touching) return;
  EXPECT_NEAR(ct.normal.length(), 1.0f, 1e-4f);
  if (c.normal != Vec3{}) {
    EXPECT_NEAR(ct.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(ct.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(ct.normal.z, c.normal.z, 1e-3f);
  }
  if (!std::isnan(c.depth)) {
    EXPECT_NEAR(ct.depth, c.depth, 1e-3f);
  }
  // Moving a by the result separates the pair (up to the touching skin).
  ColliderShape moved = c.a;
  moved.translate(ct.normal * (ct.depth + 2 * kContactSkin));
  ShapeContact after;
  EXPECT_FALSE(find_contact(moved, c.b, after) && after.depth > 0) << "still overlapping by " << after.depth;
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShapeContactTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Two unrotated boxes take a shorter way than the full separating-axis test;
// it must give the same answer to the bit: which boxes touch, the depth and
// the normal, including ties between axes (the first axis wins), contacts
// within the skin, nested boxes and boxes apart by a hair.
TEST(ShapeContact, UnrotatedBoxesMatchTheFullTest) {
  std::vector<std::pair<OrientedBox, OrientedBox>> pairs = {
      {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f}}},  // equal overlaps
      {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{-0.8f, 0.8f, -0.8f}, {0.5f, 0.5f, 0.5f}}},
      {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{1.0005f, 0, 0}, {0.5f, 0.5f, 0.5f}}},  // within the skin
      {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{1.002f, 0, 0}, {0.5f, 0.5f, 0.5f}}},   // just apart
      {{{0, 0, 0}, {5, 0.1f, 5}}, {{0.1f, 0, -0.2f}, {0.2f, 0.2f, 0.2f}}},       // nested
      {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}},                 // a point box
      {{{3, -0.5f, 0}, {10, 0.5f, 10}}, {{3, 0.45f, 0}, {0.5f, 0.5f, 0.5f}}},
  };
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-1, 1), half(0, 1);
  for (int i = 0; i < 2000; ++i) {
    // Snapped to tenths half the time, so equal overlaps come up often.
    auto p = [&] { return i % 2 ? pos(rng) : std::round(pos(rng) * 10) / 10; };
    auto h = [&] { return i % 2 ? half(rng) : std::round(half(rng) * 10) / 10; };
    pairs.push_back({{{p(), p(), p()}, {h(), h(), h()}}, {{p(), p(), p()}, {h(), h(), h()}}});
  }
  int touching = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& [a, b] = pairs[i];
    ShapeContact fast, full;
    const bool fast_hit = find_contact(ColliderShape::of(a), ColliderShape::of(b), fast);
    const bool full_hit = detail::oriented_box_box(a, b, full);
    ASSERT_EQ(fast_hit, full_hit) << "pair " << i;
    if (!full_hit) continue;
    ++touching;
    ASSERT_EQ(std::bit_cast<uint32_t>(fast.depth), std::bit_cast<uint32_t>(full.depth)) << "pair " << i;
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(std::bit_cast<uint32_t>(axis_value(fast.normal, k)), std::bit_cast<uint32_t>(axis_value(full.normal, k)))
          << "pair " << i << " axis " << k;
  }
  EXPECT_GT(touching, 500) << "the random pairs should touch often enough to mean something";
}

}  // namespace

// A capsule along a world axis over a box along the world axes (unrotated or
// turned by quarter turns, as path pieces are) is found in closed form; the
// search along the capsule is the reference. Upright capsules (the enemies',
// the squad's) standing on, beside, under and inside boxes, at edges and
// corners, touching exactly and within the skin; capsules along x and z; a
// box turned a little, which must not take the closed form.
struct CapsuleBoxCase {
  const char* name;
  CapsuleShape cap;
  OrientedBox box;
};

TEST(ShapeContact, AlignedCapsuleOverBoxMatchesTheSearch) {
  const OrientedBox unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  const OrientedBox floor{{3, -0.5f, 10}, {4, 0.5f, 20}};
  const OrientedBox turned_floor{{3, -0.5f, 10}, {4, 0.5f, 20}, Quat::euler(0, 180, 0)};
  const OrientedBox quarter_wall{{0, 0, 0}, {0.25f, 1, 2}, Quat::euler(0, 90, 0)};  // 2 along x, 0.25 along z
  const OrientedBox on_its_side{{0, 0, 0}, {0.5f, 0.2f, 1}, Quat::euler(90, 0, 0)};
  const OrientedBox slightly_turned{{0, 0, 0}, {0.5f, 0.5f, 3}, Quat::euler(0, 3, 0)};
  auto up = [](Vec3 base, float r = 0.4f, float h = 1.5f) {  // as an enemy's collider stands
    return CapsuleShape{base + Vec3{0, r, 0}, base + Vec3{0, h - r, 0}, r};
  };
  const CapsuleBoxCase table[] = {
      {"standing in the floor", up({2, -0.03f, 5}), floor},
      {"standing exactly on the floor", up({2, 0, 5}), floor},
      {"just within the skin", up({2, 0.0005f, 5}), floor},
      {"just above the skin", up({2, 0.002f, 5}), floor},
      {"over the floor's edge", up({7.2f, -0.02f, 5}), floor},
      {"past the edge, touching its side", up({7.35f, -0.2f, 5}), floor},
      {"over a corner", up({7.2f, -0.05f, 30.2f}), floor},
      {"beside a wall", up({0.85f, -0.6f, 0}), unit},
      {"beside a wall exactly", up({0.9f, -0.6f, 0}), unit},
      {"at a vertical edge", up({0.75f, -0.6f, 0.75f}), unit},
      {"under the box", CapsuleShape{{0, -1.5f, 0}, {0, -0.8f, 0}, 0.4f}, unit},
      {"end poking into the top", CapsuleShape{{0.1f, 0.3f, 0.2f}, {0.1f, 1.5f, 0.2f}, 0.3f}, unit},
      {"through the box, off centre", CapsuleShape{{0.3f, -2, 0.1f}, {0.3f, 2, 0.1f}, 0.1f}, unit},
      {"wholly inside", CapsuleShape{{0.1f, -0.2f, 0}, {0.1f, 0.2f, 0}, 0.1f}, unit},
      {"inside a wide floor", CapsuleShape{{1, -0.7f, 2}, {1, -0.3f, 2}, 0.2f}, floor},
      {"along x over the box", CapsuleShape{{-2, 0.8f, 0.2f}, {2, 0.8f, 0.2f}, 0.35f}, unit},
      {"along x off an end", CapsuleShape{{0.7f, 0.2f, 0}, {2, 0.2f, 0}, 0.25f}, unit},
      {"along z at an edge", CapsuleShape{{0.6f, 0.6f, -2}, {0.6f, 0.6f, 2}, 0.2f}, unit},
      {"along z clear of the box", CapsuleShape{{0, 0.95f, 1}, {0, 0.95f, 3}, 0.4f}, unit},
      {"pointing down", CapsuleShape{{2, 1.1f, 5}, {2, 0.4f, 5}, 0.4f}, floor},
      {"on a floor turned around", up({2, -0.03f, 25}), turned_floor},
      {"at the turned floor's corner", up({-1.2f, -0.05f, -10.2f}), turned_floor},
      {"beside a quarter-turned wall", up({1.5f, -0.5f, 0.6f}), quarter_wall},
      {"past the quarter-turned wall's end", up({2.3f, -0.5f, 0}), quarter_wall},
      {"on a box on its side", up({0.2f, 0.45f, 0.1f}), on_its_side},
      {"beside a slightly turned box", up({0.85f, -0.6f, 2.5f}), slightly_turned},
      {"clear of a slightly turned box", up({1.05f, -0.6f, -2.5f}), slightly_turned},
  };
  for (const CapsuleBoxCase& c : table) {
    ShapeContact fast, reference;
    const bool hit = find_contact(ColliderShape::of(c.cap), ColliderShape::of(c.box), fast);
    ASSERT_EQ(hit, detail::capsule_box_general(c.cap, c.box, reference)) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(fast.depth, reference.depth, 2e-4f) << c.name;
    EXPECT_NEAR(fast.normal.length(), 1.0f, 1e-5f) << c.name;
    EXPECT_GT(dot(fast.normal, reference.normal), 0.9999f) << c.name;
  }

  // Random ones, many of them near the box's faces, edges and corners.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-1.6f, 1.6f), len(0, 2), rad(0.05f, 0.6f);
  const OrientedBox boxes[] = {unit, OrientedBox{{0, 0, 0}, {0.3f, 0.6f, 0.45f}, Quat::euler(0, 90, 0)},
                               OrientedBox{{0, 0, 0}, {0.3f, 0.6f, 0.45f}, Quat::euler(90, 180, 0)}};
  int touching = 0, checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const OrientedBox& box = boxes[i % 5 % 3];
    const int k = i % 3;
    Vec3 a{pos(rng), pos(rng), pos(rng)};
    if (i % 2) a = a * 0.5f;  // closer in: more contacts and deep ones
    Vec3 b = a;
    (k == 0 ? b.x : k == 1 ? b.y : b.z) += len(rng) - 0.5f;
    const CapsuleShape cap{a, b, rad(rng)};
    if ((b - a).sqr_length() < 1e-6f) continue;
    ShapeContact fast, reference;
    const bool hit = find_contact(ColliderShape::of(cap), ColliderShape::of(box), fast);
    const bool ref_hit = detail::capsule_box_general(cap, box, reference);
    // The search is off by up to its tolerance, so right at the skin the two may disagree.
    if (hit != ref_hit) {
      EXPECT_NEAR(hit ? fast.depth : reference.depth, -kContactSkin, 2e-4f) << "case " << i;
      continue;
    }
    ++checked;
    if (!hit) continue;
    ++touching;
    ASSERT_NEAR(fast.depth, reference.depth, 2e-4f) << "case " << i;
    ASSERT_GT(dot(fast.normal, reference.normal), 0.999f) << "case " << i;
  }
  EXPECT_GT(checked, 2900);
  EXPECT_GT(touching, 800) << "the random capsules should touch often enough to mean something";
}

// Boxes turned by quarter turns count as lying along the world axes, with
// their sizes swapped to match; any other turn does not.
TEST(ShapeContact, QuarterTurnedBoxesLieAlongTheWorldAxes) {
  struct Turn {
    Vec3 euler;
    bool aligned;
    Vec3 world_half;
  };
  const Turn turns[] = {
      {{0, 0, 0}, true, {1, 2, 3}},          {{0, 180, 0}, true, {1, 2, 3}},
      {{0, 90, 0}, true, {3, 2, 1}},         {{0, 270, 0}, true, {3, 2, 1}},
      {{90, 0, 0}, true, {1, 3, 2}},         {{0, 0, 90}, true, {2, 1, 3}},
      {{90, 90, 0}, true, {2, 3, 1}},        {{180, 0, 180}, true, {1, 2, 3}},
      {{0, 0.01f, 0}, false, {}},            {{0, 45, 0}, false, {}},
      {{30, 0, 0}, false, {}},
  };
  for (const Turn& t : turns) {
    const ColliderShape s = ColliderShape::of(OrientedBox{{5, 1, -2}, {1, 2, 3}, Quat::euler(t.euler)});
    ASSERT_EQ(s.axis_aligned, t.aligned) << t.euler.x << " " << t.euler.y << " " << t.euler.z;
    if (!t.aligned) continue;
    EXPECT_FLOAT_EQ(s.world_half.x, t.world_half.x);
    EXPECT_FLOAT_EQ(s.world_half.y, t.world_half.y);
    EXPECT_FLOAT_EQ(s.world_half.z, t.world_half.z);
    // The world bounds agree with the half sizes.
    const Aabb b = s.bounds();
    EXPECT_NEAR(b.max.x - 5, t.world_half.x, 1e-5f);
    EXPECT_NEAR(b.max.y - 1, t.world_half.y, 1e-5f);
    EXPECT_NEAR(b.max.z + 2, t.world_half.z, 1e-5f);
  }
}
