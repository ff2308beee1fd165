#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSettings::reflect(Fields& f) {
  f("count", count, FieldRange{0, kMaxSpecks});
  f("speed", speed, FieldRange{0, 1e3});
  f("spread", spread, FieldRange{0, 180});
  f("lifetime", lifetime, FieldRange{0.01, 60});
  f("size_start", size_start, FieldRange{0, 1e3});
  f("size_end", size_end, FieldRange{0, 1e3});
  f("color_start", color_start);
  f("color_end", color_end);
  f("gravity", gravity, FieldRange{-1e3, 1e3});
  f("drag", drag, FieldRange{0, 100});
  f("additive", additive);
  f("real_time", real_time);
}

// ------------------------------------------------------------ component

void ParticleBurst::burst() {
  world().system<ParticleSystem>().start(settings, game_object(), false, world().time());
}

void ParticleBurst::on_enable() {
  if (on_enable_burst) world().system<ParticleSystem>().start(settings, game_object(), true, world().time());
}

void ParticleBurst::on_disable() {
  if (on_disable_burst) burst();
}

void ParticleBurst::on_trigger_enter(GameObject& other) {
  if (!on_contact_tag.empty() && other.tag() == on_contact_tag) burst();
}

void ParticleBurst::on_collision_enter(GameObject& other) { on_trigger_enter(other); }

void ParticleBurst::reflect(Fields& f) {
  f("settings", settings);
  f("on_enable_burst", on_enable_burst);
  f("on_disable_burst", on_disable_burst);
  f("on_contact_tag", on_contact_tag);
}

// --------------------------------------------------------------- system

void ParticleSystem::start(const ParticleSettings& s, const GameObject& at, bool place_later, const Time& now) {
  const int slot = next_;
  Burst& b = bursts_[slot];
  next_ = (next_ + 1) % kMaxBursts;  // the oldest burst gives way
  b.settings = s;
  b.settings.count = std::clamp(s.count, 0, ParticleSettings::kMaxSpecks);
  b.origin = at.transform().position();
  b.rotation = at.transform().rotation();
  b.start = s.real_time ? now.unscaled_time : now.time;
  b.serial = ++serial_;
  b.live = true;
  b.place_from = place_later ? at.ref() : Ref<GameObject>();
  if (place_later) {
    if (pending_ < kMaxBursts) pending_slots_[pending_] = static_cast<uint8_t>(slot);
    ++pending_;
  }
}

void ParticleSystem::place(Burst& b) {
  if (!b.live || b.place_from.handle().empty()) return;
  const GameObject* o = b.place_from.get();
  b.place_from = {};
  // Switched on and off again within the frame: a pool filling itself at
  // level start, not an effect anyone is meant to see.
  if (!o || !o->active_in_hierarchy()) {
    b.live = false;
    return;
  }
  b.origin = o->transform().position();
  b.rotation = o->transform().rotation();
}

void ParticleSystem::end_frame(World&) {
  // Most frames start no burst: nothing to do (this runs headless too).
  if (pending_ == 0) return;
  // Each burst is placed on its own, so the order does not matter; a slot
  // listed twice (reused within the frame) is placed once.
  if (pending_ <= kMaxBursts)
    for (int i = 0; i < pending_; ++i) place(bursts_[pending_slots_[i]]);
  else
    for (Burst& b : bursts_) place(b);
  pending_ = 0;
}

void ParticleSystem::scene_unloaded(World&) {
  for (Burst& b : bursts_) b.live = false;
  pending_ = 0;
}

bool ParticleSystem::showing(const Burst& b, const Time& now) {
  if (!b.live) return false;
  float a = age(b, now);
  return a >= 0 && a <= b.settings.lifetime;
}

float ParticleSystem::age(const Burst& b, const Time& now) {
  if (!b.place_from.handle().empty()) return -1;
  return static_cast<float>((b.settings.real_time ? now.unscaled_time : now.time) - b.start);
}

namespace {

// A well-mixed 32-bit hash, turned into [0, 1).
float hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x >> 8) / 16777216.0f;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

bool ParticleSystem::speck(const Burst& b, int i, float age, Speck& out) {
  const ParticleSettings& s = b.settings;
  if (age < 0 || age > s.lifetime || i >= s.count) return false;
  const uint32_t key = b.serial * 2654435761U + static_cast<uint32_t>(i) * 40503U;
  // A direction within the cone around forward, spread evenly over its cap.
  float cos_max = std::cos(s.spread * kDegToRad);
  float cz = 1 - hash01(key) * (1 - cos_max);
  float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
  float turn = 2 * kPi * hash01(key ^ 0x9e3779b9U);
  Vec3 dir = b.rotation * Vec3{sz * std::cos(turn), sz * std::sin(turn), cz};
  float speed = s.speed * (0.55f + 0.45f * hash01(key ^ 0x85ebca6bU));
  // Velocity falls as e^(-drag t): distance (1 - e^(-drag t)) / drag.
  float travelled = s.drag > 0 ? (1 - std::exp(-s.drag * age)) / s.drag : age;
  out.position = b.origin + dir * (speed * travelled) + Vec3{0, 0.5f * s.gravity * age * age, 0};
  float t = age / s.lifetime;
  out.size = s.size_start + (s.size_end - s.size_start) * t;
  out.color = mix(s.color_start, s.color_end, t);
  return out.size > 0 && out.color.a > 0.003f;
}

}  // namespace platform
