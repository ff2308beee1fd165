#pragma once
// A curve of keyframes: cubic Hermite segments between keys, with the
// tangents of each key; flat beyond the first and last key.
#include <vector>

#include "platform/core/reflect.h"

struct CurveKey {
  float time = 0;
  float value = 0;
  float in_tangent = 0;
  float out_tangent = 0;

  void reflect(platform::Fields& f) {
    f("time", time);
    f("value", value);
    f("in_tangent", in_tangent);
    f("out_tangent", out_tangent);
  }
};

struct AnimationCurve {
  std::vector<CurveKey> keys;  // by rising time

  // 0 with no keys.
  float evaluate(float t) const;

  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // Starts and ends with zero slope.
  static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);

  void reflect(platform::Fields& f) { f("keys", keys); }
};
