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
