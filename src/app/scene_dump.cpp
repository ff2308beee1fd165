#include "app/scene_dump.h"

#include <fstream>
#include <unordered_map>

#include "app/ad_screen.h"
#include "platform/core/json_fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace app {

using nlohmann::json;
using namespace platform;

namespace {

// Rounds so dumps compare equal across runs despite float noise in printing.
double round6(double v) { return std::round(v * 1e6) / 1e6; }
json rvec(Vec3 v) { return json::array({round6(v.x), round6(v.y), round6(v.z)}); }

using PathMap = ObjectPaths;

// Objects outside the dump are named as such (templates are in it, as
// "template:Name/child").
std::string path_of(const GameObject* o, const PathMap& paths) {
  auto it = paths.find(o);
  if (it != paths.end()) return it->second;
  return (o->is_template() ? "template:" : "outside:") + o->path();
}

class JsonFields : public JsonFieldWriter {
 public:
  JsonFields(World& w, const PathMap& paths) : world_(w), paths_(paths) {}

  void field(std::string_view n, bool& v) override { put(n, v); }
  void field(std::string_view n, int& v) override { put(n, v); }
  void field(std::string_view n, float& v) override { put(n, round6(v)); }
  void field(std::string_view n, std::string& v) override { put(n, v); }
  void field(std::string_view n, Vec2& v) override { put(n, json::array({round6(v.x), round6(v.y)})); }
  void field(std::string_view n, Vec3& v) override { put(n, rvec(v)); }
  void field(std::string_view n, Quat& v) override { put(n, rvec(v.euler_angles())); }
  void field(std::string_view n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
  void ref(std::string_view n, Handle& h, bool is_object) override {
    if (h.empty()) return put(n, nullptr);
    if (is_object) {
      GameObject* o = world_.object_at(h);
      return put(n, o ? json(path_of(o, paths_)) : json(nullptr));
    }
    Component* c = world_.component_at(h);
    put(n, c ? json(path_of(&c->game_object(), paths_) + "#" + c->type_name()) : json(nullptr));
  }
  void asset(std::string_view n, std::string_view d) override { put(n, std::string(d)); }

 private:
  World& world_;
  const PathMap& paths_;
};

void dump_object(World& w, GameObject* o, const PathMap& paths, json& out) {
  json j;
  j["path"] = path_of(o, paths);
  j["tag"] = o->tag();
  j["active_self"] = o->active_self();
  j["active_in_hierarchy"] = o->active_in_hierarchy();
  j["position"] = rvec(o->transform().position());
  j["rotation"] = rvec(o->transform().euler_angles());
  j["scale"] = rvec(o->transform().lossy_scale());
  json comps = json::array();
  for (Component* c : o->components()) {
    if (c->destroyed()) continue;
    JsonFields f(w, paths);
    c->reflect(f);
    json cj;
    cj["type"] = c->type_name();
    cj["enabled"] = c->enabled();
    cj["fields"] = f.take();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  out.push_back(std::move(j));
  for (GameObject* child : o->children())
    if (!child->destroyed()) dump_object(w, child, paths, out);
}

}  // namespace

json dump_scene(World& world) {
  json objects = json::array(), templates = json::array();
  std::vector<GameObject*> roots, template_roots;
  // Built roots, not only woken ones: a scene dumped from its builder (before
  // it wakes) lists the same objects as one dumped while it runs.
  world.built_roots(roots, false);
  world.built_roots(template_roots, true);
  PathMap paths;
  collect_object_paths(template_roots, "template:", paths);
  collect_object_paths(roots, "", paths);
  for (GameObject* r : template_roots) dump_object(world, r, paths, templates);
  // The roots kept across scene loads (the ads object with what it
  // downloaded) are among the roots; the ad network's screen is the app's,
  // not the game's.
  for (GameObject* r : roots)
    if (r->name() != kAdScreenName) dump_object(world, r, paths, objects);
  json root;
  root["scene"] = world.active_scene_name();
  root["frame"] = world.time().frame_count;
  // The pool kinds and path pieces the scene refers to, in the same flat form,
  // so a dump reads back as a scene.
  root["templates"] = std::move(templates);
  root["objects"] = std::move(objects);
  return root;
}

bool write_scene_dump(World& world, const std::string& path) {
  std::ofstream out(path);
  if (!out) {
    log_error("Scene dump: cannot write " + path);
    return false;
  }
  // Downloaded text is not always UTF-8: such bytes are replaced, never thrown over.
  out << dump_scene(world).dump(1, ' ', false, json::error_handler_t::replace) << "\n";
  return static_cast<bool>(out);
}

}  // namespace app
