/*
 * Supplies a component whose lifecycle calls and bound methods append "id:what" lines to one list,
 * while the three per-frame phases only raise counters and so do not flood it. WorldFixture clears
 * that list, adds recorders and steps frames. The list outlives each fixture, so a test has to
 * read it before making the next one.
 */
#pragma once
// A component that writes every lifecycle call into a shared list, so tests
// can compare the order of calls across objects.
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace test {

// An inline function has one static local across the whole program, so every source file including
// this header sees the same list.
inline std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

class Recorder : public platform::Component {
  DM_COMPONENT(Recorder)
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  std::string id;
  int updates = 0, fixed_updates = 0, late_updates = 0;
  platform::Ref<platform::GameObject> target;
  platform::Ref<Recorder> peer;

  void awake() override { log("awake"); }
  void on_enable() override { log("enable"); }
  void on_disable() override { log("disable"); }
  void start() override { log("start"); }
  void update() override { ++updates; }
  void late_update() override { ++late_updates; }
  void fixed_update() override { ++fixed_updates; }
  void on_destroy() override { log("destroy"); }

  void reflect(platform::Fields& f) override {
    f("id", id);
    f("target", target);
    f("peer", peer);
  }
  // The bound methods cover no argument, int, string, bool, float and object, so a call made by
  // name can be checked from the text it logs.
  static void bind(platform::Methods& m) {
    m("Ping", &Recorder::Ping);
    m("SetNumber", &Recorder::SetNumber);
    m("SetName", &Recorder::SetName);
    m("SetFlag", &Recorder::SetFlag);
    m("SetFloat", &Recorder::SetFloat);
    m("SetObject", &Recorder::SetObject);
  }
  void Ping() { log("Ping"); }
  void SetNumber(int v) { log("SetNumber " + std::to_string(v)); }
  void SetName(const std::string& v) { log("SetName " + v); }
  void SetFlag(bool v) { log(std::string("SetFlag ") + (v ? "true" : "false")); }
  // std::to_string writes six decimals, so 1.5 is logged as "SetFloat 1.500000".
  void SetFloat(float v) { log("SetFloat " + std::to_string(v)); }
  void SetObject(platform::GameObject* o) { log("SetObject " + (o ? o->name() : std::string("null"))); }

  void log(const std::string& what) { calls().push_back(id + ":" + what); }
};

// A World made current, with the call list cleared.
struct WorldFixture {
  platform::World world;
  // The world member is built before this body runs, so calls recorded during its construction are
  // cleared too.
  WorldFixture() { calls().clear(); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  // The id goes through the constructor, so calls made while the component is being added are
  // already logged under it.
  Recorder* add(platform::GameObject* o, const std::string& id) {
    return o->add_component<Recorder>(id);
  }
};

}  // namespace test
