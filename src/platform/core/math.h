/*
 * Supplies the vector, quaternion and colour arithmetic as small types passed by value, mostly
 * inline. Angles arrive in degrees and are turned into radians just before the trigonometry.
 * Normalizing a near-zero value gives a fixed fallback instead of dividing by its length, so
 * callers get a zero vector or the identity rather than infinities. Rotations are built by
 * axis_angle(), euler() or look_rotation(), combined with * and applied to a vector with *, which
 * relies on unit length.
 */
#pragma once
// Small value types shared by every engine module: vectors, quaternions, colours.
// Axes: x right, y up, z forward. Angles in the interface are degrees.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace platform {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// A float's bits, for tests that must tell -0 from +0 or skip the
// unordered-case branches of float compares.
inline uint32_t float_bits(float f) { return std::bit_cast<uint32_t>(f); }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing: test against the squared limit, 25 for a length of
  // 5.
  float sqr_length() const { return x * x + y * y; }
  Vec2 normalized() const {
    float l = length();
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Exact comparison with no tolerance, so two results computed by different routes may differ in
  // the last bit.
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8); a length of 1e-6 or less gives the zero
  // vector, which is not a unit vector, so check for it where a direction is required.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, as swapping the arguments negates the result. With these axes right x up =
// forward and up x forward = right.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped: 1.5 goes half the distance past b. Pass it through clamp01() to stay between
// the ends.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back unchanged.
constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Moves a toward b by at most max_step.
inline Vec3 move_towards(Vec3 a, Vec3 b, float max_step) {
  Vec3 d = b - a;
  float l = d.length();
  // Returning b itself makes repeated steps land exactly on the target without overshooting. The
  // second test keeps the division below away from a near-zero length when max_step is 0. From 0
  // to 10 along x with a step of 3, the result is 3.
  if (l <= max_step || l < 1e-6f) return b;
  return a + d / l * max_step;
}

// The defaults are the identity rotation, so a fresh Quat leaves vectors as they are.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  // The axis may have any length that normalized() accepts, but not zero. A quaternion stores half
  // the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
  static Quat axis_angle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Roll about z first, then pitch about x, then yaw about y.
  static Quat euler(float x_deg, float y_deg, float z_deg) {
    // The rightmost factor acts first, so changing the order of these products changes the
    // rotation and breaks the match with euler_angles(). Positive pitch tips forward downwards:
    // euler(90, 0, 0) takes (0, 0, 1) to (0, -1, 0).
    return axis_angle({0, 1, 0}, y_deg) * axis_angle({1, 0, 0}, x_deg) * axis_angle({0, 0, 1}, z_deg);
  }
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward (z) is dir and whose up is as close to up as possible.
  static Quat look_rotation(Vec3 dir, Vec3 up = {0, 1, 0});

  // (a * b) * v equals a * (b * v), so b is applied first; the product is not commutative.
  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates with two cross products instead of building a matrix; the quaternion must have unit
  // length. For 90 degrees about y and v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0) and
  // the last term adds (0, 0, -1), leaving (1, 0, 0).
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
  }
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  // Renormalizing removes the drift that builds up over many products.
  Quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
  // Euler angles in degrees, each in [0, 360), inverse of euler().
  Vec3 euler_angles() const;
  // Compares components, so q and -q differ here although they rotate alike; angle_between()
  // treats them as equal.
  constexpr bool operator==(const Quat&) const = default;
};

Quat slerp(Quat a, Quat b, float t);
float angle_between(Quat a, Quat b);  // degrees

// Opaque white by default; clear() also zeroes the colour channels, not just alpha.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace platform
