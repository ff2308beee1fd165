#pragma once
// Column-major 4x4 and 3x3 matrices as plain float arrays, laid out the way
// glUniformMatrix*fv wants them, and the few products the renderer needs.
#include "platform/core/math.h"

namespace platform::gl {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

struct Mat3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

// Translation * rotation * scale.
inline Mat4 trs(Vec3 t, Quat q, Vec3 s) {
  Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
  Mat4 r;
  r.m[0] = x.x * s.x, r.m[1] = x.y * s.x, r.m[2] = x.z * s.x, r.m[3] = 0;
  r.m[4] = y.x * s.y, r.m[5] = y.y * s.y, r.m[6] = y.z * s.y, r.m[7] = 0;
  r.m[8] = z.x * s.z, r.m[9] = z.y * s.z, r.m[10] = z.z * s.z, r.m[11] = 0;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
  return r;
}

// The inverse transpose of rotation * scale, which is rotation * (1 / scale):
// normals stay perpendicular to surfaces stretched unevenly. Scale must have
// no zero component.
inline Mat3 normal_matrix(Quat q, Vec3 s) {
  Vec3 x = q * Vec3{1, 0, 0} * (1 / s.x), y = q * Vec3{0, 1, 0} * (1 / s.y), z = q * Vec3{0, 0, 1} * (1 / s.z);
  return Mat3{{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}};
}

}  // namespace platform::gl
