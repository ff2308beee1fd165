#pragma once
// Simple particles: a ParticleBurst on an object throws a puff of glowing
// specks when the object is switched on (or off), and the renderer draws
// every live burst as camera-facing discs. A speck's path is worked out
// from its burst's start, so nothing moves per frame and nothing is stored
// per speck; the bursts live in a fixed ring in the world's ParticleSystem
// and outlast their objects (a gate that is switched off as it is passed
// still flashes). Bursts take their spread from a hash of their serial
// number, never from the game's random numbers, so play is unchanged.
#include <array>
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

struct ParticleSettings {
  int count = 16;            // specks per burst (at most kMaxSpecks)
  float speed = 4;           // world units per second at the start
  float spread = 180;        // degrees around the object's forward axis (180: every way)
  float lifetime = 0.5f;     // seconds
  float size_start = 0.3f;   // speck diameter, world units
  float size_end = 0.05f;
  Color color_start{1, 0.9f, 0.5f, 1};
  Color color_end{1, 0.3f, 0.05f, 0};
  float gravity = -6;        // world units per second squared along y
  float drag = 2;            // share of speed lost per second
  bool additive = true;      // adds light (fire, sparks) rather than covering (smoke, confetti)
  bool real_time = false;    // goes on while the game is stopped (the victory moment)

  static constexpr int kMaxSpecks = 96;
  void reflect(Fields& f);
};

class ParticleBurst : public Component {
  DM_COMPONENT(ParticleBurst)
 public:
  ParticleSettings settings;
  // A burst each time the object is switched on (and still on at the end of
  // that frame: a pool that makes and parks its objects shows nothing).
  bool on_enable_burst = true;
  bool on_disable_burst = false;  // and/or each time it is switched off
  // A burst when a collider of an object with this tag touches this one
  // (empty: never).
  std::string on_contact_tag;

  void on_enable() override;
  void on_disable() override;
  void on_trigger_enter(GameObject& other) override;
  void on_collision_enter(GameObject& other) override;
  void reflect(Fields& f) override;

  // Starts a burst at the object's place now.
  void burst();
};

class ParticleSystem : public System {
 public:
  struct Burst {
    ParticleSettings settings;
    Vec3 origin{0, 0, 0};
    Quat rotation;
    double start = 0;  // on the burst's own clock (game or real time)
    uint32_t serial = 0;
    bool live = false;
    // Switched on by a pool, an object is placed only after its activation:
    // such a burst takes its place at the end of the frame.
    Ref<GameObject> place_from;
  };
  static constexpr int kMaxBursts = 128;
  static_assert(kMaxBursts <= 256);

  void start(const ParticleSettings& s, const GameObject& at, bool place_later, const Time& now);
  void end_frame(World& w) override;
  void scene_unloaded(World&) override;

  const std::array<Burst, kMaxBursts>& bursts() const { return bursts_; }
  // Seconds since the burst began; negative while it waits for its place.
  static float age(const Burst& b, const Time& now);
  // Placed and not yet past its lifetime (a burst's slot is simply reused
  // later; nothing ends it each frame).
  static bool showing(const Burst& b, const Time& now);

  // Where speck i of a burst is, how big and what colour, `age` seconds in;
  // false once it has faded out.
  struct Speck {
    Vec3 position;
    float size;
    Color color;
  };
  static bool speck(const Burst& b, int i, float age, Speck& out);

 private:
  // Takes a waiting burst's place from its object, or drops it.
  static void place(Burst& b);
  std::array<Burst, kMaxBursts> bursts_{};
  int next_ = 0;
  int pending_ = 0;  // bursts waiting for their place
  // Their slots, in start order, while they fit (more: every slot is looked at).
  std::array<uint8_t, kMaxBursts> pending_slots_{};
  uint32_t serial_ = 0;
};

}  // namespace platform
