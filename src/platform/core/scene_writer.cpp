// The writer of scene files (see scene_file.h): what it writes, the reader
// builds again, field for field.
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "platform/core/component_registry.h"
#include "platform/core/json_fields.h"
#include "platform/core/object.h"
#include "platform/core/scene_binding.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"

namespace platform {

using nlohmann::json;

namespace {

// The shortest text that reads back as the same float, as a JSON number.
json exact(float v) {
  // Going through text keeps the float short: 0.1f widened to double would print as
  // 0.10000000149011612, while the shortest form parses to 0.1. 32 bytes are ample, as the longest
  // shortest-form float takes about 15 characters.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return json::parse(std::string(buf, r.ptr), nullptr, false);
}
// Reads n floats in a row from v. Callers pass the address of a vector's or color's first member,
// so those types must keep their members adjacent and in the order the file lists them.
json exact(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(exact(v[i]));
  return a;
}
// Angles are written to a ten-thousandth of a degree, so the turns a scene
// was made with (0, 90, 180) come back exactly.
json angles(Vec3 e) {
  json a = json::array();
  for (float v : {e.x, e.y, e.z}) {
    // 89.99999 becomes 899999.9, rounds to 900000 and is written as 90.
    float r = std::round(v * 1e4f) / 1e4f;
    // Negative zero also compares equal to 0, so a tiny negative angle that rounds to it is
    // written as plain 0.
    a.push_back(exact(r == 0 ? 0.0f : r));
  }
  return a;
}

using PathMap = ObjectPaths;

std::string segment(const GameObject* o, const std::vector<GameObject*>& siblings) {
  // Siblings Piece, Wall, Piece give "Piece[0]", "Wall" and "Piece[1]": the index counts
  // namesakes, not positions among all children, and a unique name gets no brackets.
  int same = 0, index = 0;
  for (const GameObject* s : siblings) {
    // Destroyed siblings still in the list must not count, or they would shift the indexes of the
    // live ones.
    if (s->destroyed() || s->name() != o->name()) continue;
    if (s == o) index = same;
    ++same;
  }
  return same > 1 ? o->name() + "[" + std::to_string(index) + "]" : o->name();
}

// `path` already ends with o's own segment; each call adds the segments of the children below it.
void collect(const GameObject* o, const std::string& path, PathMap& out) {
  out[o] = path;
  for (const GameObject* c : o->children())
    if (!c->destroyed()) collect(c, path + "/" + segment(c, o->children()), out);
}

// Turns one component's reflected fields into a JSON object: reflect() calls the overload for each
// field's type, put() stores the value under its name, and take() hands over the result. The paths
// are held by reference, so the map must outlive the writer.
class Writer : public JsonFieldWriter {
 public:
  Writer(World& w, const PathMap& paths) : world_(w), paths_(paths) {}

  bool scene_data() const override { return true; }
  void field(std::string_view n, bool& v) override { put(n, v); }
  void field(std::string_view n, int& v) override { put(n, v); }
  void field(std::string_view n, float& v) override { put(n, exact(v)); }
  void field(std::string_view n, std::string& v) override { put(n, v); }
  void field(std::string_view n, Vec2& v) override { put(n, exact(&v.x, 2)); }
  void field(std::string_view n, Vec3& v) override { put(n, exact(&v.x, 3)); }
  void field(std::string_view n, Quat& v) override { put(n, angles(v.euler_angles())); }
  void field(std::string_view n, Color& v) override { put(n, exact(&v.r, 4)); }
  void ref(std::string_view n, Handle& h, bool is_object) override { put(n, ref_text(h, is_object)); }
  void asset(std::string_view n, std::string_view d) override { put(n, d.empty() ? json(nullptr) : json(std::string(d))); }
  void binding(std::string_view n, SceneBinding& b) override {
    json j = json::object();
    Handle h = b.target.handle();
    j["target"] = ref_text(h, true);
    j["method"] = b.method;
    switch (b.argument.kind) {
      case ArgKind::Bool: j["argument"] = b.argument.b; break;
      case ArgKind::Int: j["argument"] = b.argument.i; break;
      case ArgKind::Float: j["argument"] = exact(b.argument.f); break;
      case ArgKind::String: j["argument"] = b.argument.s; break;
      case ArgKind::Object: {
        // An object argument has no short form: the binding's own fields.
        Handle o = b.argument.o.handle();
        // The kind is stored as a number, so reordering ArgKind changes what the written files
        // mean.
        j["argument_kind"] = static_cast<int>(ArgKind::Object);
        j["argument_object"] = ref_text(o, true);
        break;
      }
      // With any other kind the record has no "argument" key.
      default: break;
    }
    if (b.pass_value) j["pass_value"] = true;
    put(n, std::move(j));
  }

 private:
  json ref_text(Handle h, bool is_object) {
    // Both an empty handle and one whose object or component the world no longer finds become
    // null.
    if (h.empty()) return nullptr;
    if (is_object) {
      GameObject* o = world_.object_at(h);
      return o ? json(path_of(o)) : json(nullptr);
    }
    Component* c = world_.component_at(h);
    return c ? json(path_of(&c->game_object()) + "#" + c->type_name()) : json(nullptr);
  }
  std::string path_of(const GameObject* o) const {
    auto it = paths_.find(o);
    // An object that is in neither the templates nor the scene roots has no entry in the map; the
    // prefix marks its path as one from elsewhere.
    return it != paths_.end() ? it->second : "outside:" + o->path();
  }
  World& world_;
  const PathMap& paths_;
};

// The fields of c that differ from a new component of its type.
json changed_fields(World& w, Component& c, const PathMap& paths) {
  // Reflects the component and a newly made one of its type through the same writer, then keeps
  // the entries whose JSON differs. The comparison is of written values, so rotations equal after
  // rounding count as unchanged, and a list with one changed element is kept whole.
  Writer now(w, paths);
  c.reflect(now);
  json fields = now.take();
  const ComponentType* t = find_component_type(c.type_name());
  // Without a registered type there is nothing to compare with, so all fields are written.
  if (!t) return fields;
  auto fresh = t->make();
  Writer base(w, paths);
  fresh->reflect(base);
  json defaults = base.take();
  json out = json::object();
  for (auto& [k, v] : fields.items())
    if (!defaults.contains(k) || defaults[k] != v) out[k] = v;
  return out;
}

// Writes o and, recursively, its live children. Values equal to the defaults are left out: an
// untouched object comes out as just its name.
json write_object(World& w, GameObject& o, const PathMap& paths) {
  json j = json::object();
  j["name"] = o.name();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (!o.active_self()) j["active"] = false;
  const Transform& t = o.transform();
  Vec3 p = t.local_position(), s = t.local_scale();
  Quat q = t.local_rotation();
  if (!(p.x == 0 && p.y == 0 && p.z == 0)) j["position"] = exact(&p.x, 3);
  if (!(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)) j["rotation"] = angles(t.local_euler_angles());
  if (!(s.x == 1 && s.y == 1 && s.z == 1)) j["scale"] = exact(&s.x, 3);
  json comps = json::array();
  bool first = true;
  for (Component* c : o.components()) {
    if (c->destroyed()) continue;
    json fields = changed_fields(w, *c, paths);
    // An element's rectangle first on its object reads as the object's "rect".
    if (first && std::string_view(c->type_name()) == "RectElement" && c->enabled()) {
      // This form has no place for "enabled" or for a position among the components, hence the
      // conditions: a disabled or later RectElement goes into "components" instead. The record is
      // written even when empty, since its presence is what tells that the object has the element.
      json rect = json::object();
      for (auto& [k, v] : fields.items()) rect[k == "size_delta" ? "size" : k] = v;
      j["rect"] = std::move(rect);
      first = false;
      continue;
    }
    first = false;
    json cj = json::object();
    cj["type"] = c->type_name();
    if (!c->enabled()) cj["enabled"] = false;
    // Fields share the record with "type" and "enabled", so a reflected field must not use either
    // name.
    for (auto& [k, v] : fields.items()) cj[k] = v;
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  json kids = json::array();
  for (GameObject* c : o.children())
    if (!c->destroyed()) kids.push_back(write_object(w, *c, paths));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

// Downloaded text (names from the promotion site) may hold bytes that are
// not UTF-8: they are written as U+FFFD instead of ending the dump.
std::string one_line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// `depth` is the nesting level of j itself: `pad` indents its members one level further, and
// pad.substr(2) lines the closing bracket up with the line that opened it. The caller has already
// written the indent and key before j.
void print(const json& j, int depth, std::string& out) {
  auto scalar = [](const json& v) { return !v.is_object() && !v.is_array(); };
  std::string pad(static_cast<size_t>(depth) * 2 + 2, ' ');
  if (j.is_array()) {
    bool flat = true;
    // A list of plain values stays on one line whatever its length; one nested list or object puts
    // each element on its own line.
    for (const json& v : j) flat &= scalar(v);
    if (flat || j.empty()) {
      out += one_line(j);
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += pad;
      print(j[i], depth + 1, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad.substr(2) + "]";
  } else if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    // Small records of plain values stay on one line.
    bool flat = j.size() <= 4;
    // A member may also be a list of up to four plain values, so a record holding a position or a
    // color can still fit on one line.
    for (const json& v : j) flat &= scalar(v) || (v.is_array() && v.size() <= 4 && [&] {
      for (const json& e : v) if (!scalar(e)) return false;
      return true;
    }());
    // The limit counts the record's own bytes, without indent or key.
    if (flat && one_line(j).size() < 100) {
      out += one_line(j);
      return;
    }
    out += "{\n";
    size_t i = 0;
    // Names and types first: they are what a reader looks for.
    std::vector<std::string> keys;
    for (const char* k : {"scene", "name", "type", "prefab"})
      if (j.contains(k)) keys.push_back(k);
    // The remaining keys follow in the object's own order, which is alphabetical for
    // nlohmann::json.
    for (auto& [k, v] : j.items())
      if (k != "scene" && k != "name" && k != "type" && k != "prefab" && k != "children" && k != "objects") keys.push_back(k);
    // Nested objects go last, so an object's own fields are not separated from its name by a long
    // subtree.
    for (const char* k : {"children", "objects"})
      if (j.contains(k)) keys.push_back(k);
    for (const std::string& k : keys) {
      out += pad + one_line(json(k)) + ": ";
      print(j[k], depth + 1, out);
      out += ++i < keys.size() ? ",\n" : "\n";
    }
    out += pad.substr(2) + "}";
  } else {
    out += one_line(j);
  }
}

}  // namespace

void collect_object_paths(const std::vector<GameObject*>& roots, const std::string& prefix, ObjectPaths& out) {
  // Roots are numbered among the list passed in, so templates and scene roots sharing a name do
  // not affect each other's indexes.
  for (GameObject* r : roots) collect(r, prefix + segment(r, roots), out);
}

std::string scene_text(const json& doc) {
  std::string out;
  print(doc, 0, out);
  out += "\n";
  return out;
}

json write_scene(World& w, const std::string& scene_name) {
  std::vector<GameObject*> templates, roots;
  w.built_roots(templates, true);
  w.built_roots(roots, false);
  // Both path sets must be complete before the first write_object call: a reference may point to
  // an object written later, or from a scene object to a template.
  PathMap paths;
  collect_object_paths(templates, "template:", paths);
  collect_object_paths(roots, "", paths);
  json doc = json::object();
  doc["scene"] = scene_name;
  json t = json::array(), o = json::array();
  for (GameObject* r : templates) t.push_back(write_object(w, *r, paths));
  for (GameObject* r : roots) o.push_back(write_object(w, *r, paths));
  doc["templates"] = std::move(t);
  doc["objects"] = std::move(o);
  return doc;
}

}  // namespace platform
