#include "platform/core/scene_file.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component_registry.h"
#include "platform/core/object.h"
#include "platform/core/scene_binding.h"
#include "platform/core/world.h"

namespace platform {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 8;
// Our deepest scene nests JSON 23 levels and objects 9; far deeper input is
// refused before anything walks it (copies and dumps recurse per level).
constexpr size_t kMaxNesting = 128;
constexpr size_t kMaxObjectDepth = 64;
// Transforms a level can hold (see scene_file.h).
constexpr float kMaxPosition = 1e6f;
constexpr float kMaxScale = 1e4f;

nlohmann::json rect_fields(const nlohmann::json& rect) {
  nlohmann::json fields = nlohmann::json::object();
  for (auto& [k, v] : rect.items()) fields[k == "size" ? "size_delta" : k] = v;
  return fields;
}

// ---------------------------------------------------------------- document

// One field looked up in a component's (or a rectangle's) fields: in which
// object (or list) of the document, by which name (or at which index), what
// it found and, for a plain value, what was written. A build of a kept
// document notes them in the order its fields are read; a later build of
// the same document takes a noted answer instead of reading the JSON when
// it asks the same object for the same name, for the same kind of value
// (anything else: read as usual).
struct Lookup {
  const json* in;
  const json* found;
  uint32_t name_at = 0, name_size = 0;  // in Doc::noted_names; a list: name_at is the index
  bool list = false;
  uint8_t kind = 0;    // of the value written (0: none noted)
  bool wrote = false;  // the value was there and taken
  alignas(float) unsigned char value[16] = {};
};

// A component's (or a rectangle's) lookups in Doc::noted.
struct NotedRange {
  uint32_t begin = 0, end = 0;
};

struct CompSpec {
  std::string type;
  bool enabled = true;
  json fields = json::object();
  ComponentFactory make = nullptr;  // found when the document is indexed; none: looked up at the build
  mutable NotedRange noted;  // see Doc::lookups
};

struct Node {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  bool world_space = false;  // the dump's flat form: world position, rotation and lossy scale
  std::optional<Vec3> position, rotation, scale;
  json rect;  // the rectangle's fields by their element names ("size" as "size_delta"); null: none here
  std::vector<CompSpec> comps;
  std::vector<Node> children;
  std::string path;    // "Canvas/Panel", "template:Enemy/Body"
  std::string origin;  // the prefab file it came from, for messages
  size_t ordinal = 0;  // templates first, then objects, parents before children
  mutable NotedRange rect_noted;
};

// Nodes by path, for references.
class PathIndex {
 public:
  void add(std::vector<Node>& nodes) {
    for (Node& n : nodes) {
      n.ordinal = nodes_.size();
      nodes_[n.path] = &n;
      for (CompSpec& c : n.comps)
        if (const ComponentType* t = find_component_type(c.type)) c.make = t->make;
      add(n.children);
    }
  }
  const Node* node(const std::string& path) const {
    auto it = nodes_.find(path);
    return it == nodes_.end() ? nullptr : it->second;
  }
  size_t size() const { return nodes_.size(); }

 private:
  std::unordered_map<std::string, const Node*> nodes_;
};

struct Doc {
  std::vector<Node> templates, objects;
  PathIndex index;  // made once the document is whole
  // The field lookups of every component are noted by the first build of
  // a document that is kept (0: not yet, 1: being noted, 2: noted); later
  // builds read them without writing.
  mutable std::atomic<int> lookups{0};
  mutable std::vector<Lookup> noted;
  mutable std::string noted_names;
};

// A fault, with where it was found.
struct Fault {
  std::string text;
};

std::string describe(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Whole numbers in full, others to a float's digits ("-0.2", not "-0.200000003").
std::string number_text(double v) {
  std::ostringstream s;
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    s << static_cast<long long>(v);
  else
    s << std::setprecision(7) << v;
  return s.str();
}

bool read_vec(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    double d = j[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

std::optional<Vec3> vec3_of(const json& j) {
  float v[3];
  if (!read_vec(j, v, 3)) return std::nullopt;
  return Vec3{v[0], v[1], v[2]};
}

std::string segment_name(std::string_view seg) {
  auto b = seg.find('[');
  return std::string(b == std::string_view::npos ? seg : seg.substr(0, b));
}

class Parser {
 public:
  explicit Parser(const SceneSource& src) : src_(src) {}

  bool parse(const json& doc, Doc& out) {
    if (!doc.is_object()) return fail("the file is not a JSON object");
    for (auto& [k, v] : doc.items())
      if (k != "scene" && k != "objects" && k != "templates" && k != "frame")
        return fail("unknown key \"" + k + "\" at the top (expected scene, objects, templates)");
    if (doc.contains("objects") && !doc["objects"].is_array()) return fail("\"objects\" is not an array");
    if (doc.contains("templates") && !doc["templates"].is_array()) return fail("\"templates\" is not an array");
    const json empty = json::array();
    const json& objects = doc.contains("objects") ? doc["objects"] : empty;
    const json& templates = doc.contains("templates") ? doc["templates"] : empty;
    bool flat = (!objects.empty() && objects[0].is_object() && objects[0].contains("path")) ||
                (!templates.empty() && templates[0].is_object() && templates[0].contains("path"));
    if (flat) {
      json nested_o, nested_t;
      if (!unflatten(objects, nested_o, "") || !unflatten(templates, nested_t, "template:")) return false;
      if (!list(nested_o, out.objects, "", src_.base_dir, 0) || !list(nested_t, out.templates, "template:", src_.base_dir, 0))
        return false;
    } else if (!list(objects, out.objects, "", src_.base_dir, 0) ||
               !list(templates, out.templates, "template:", src_.base_dir, 0)) {
      return false;
    }
    out.index.add(out.templates);
    out.index.add(out.objects);
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = src_.name + ": " + what;
    return false;
  }

  // The dump lists objects flat, each with its whole path, parents first.
  bool unflatten(const json& flat, json& out, const std::string& prefix) {
    out = json::array();
    std::unordered_map<std::string, json*> by_path;
    // Children are added to their parent's array, so pointers are taken only
    // once a whole level is in place: keep paths and build in one pass over a
    // tree of owned nodes instead.
    struct Tmp {
      json obj;
      std::vector<std::unique_ptr<Tmp>> kids;
    };
    std::vector<std::unique_ptr<Tmp>> roots;
    std::unordered_map<std::string, Tmp*> index;
    for (const json& e : flat) {
      if (!e.is_object() || !e.contains("path") || !e["path"].is_string())
        return fail("an entry of the flat object list has no \"path\"");
      std::string path = e["path"].get<std::string>();
      if (!prefix.empty() && path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
      if (static_cast<size_t>(std::count(path.begin(), path.end(), '/')) >= kMaxObjectDepth)
        return fail("object '" + path.substr(0, 60) + "...' lies deeper than " + std::to_string(kMaxObjectDepth) +
                    " levels");
      auto slash = path.rfind('/');
      std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
      std::string seg = slash == std::string::npos ? path : path.substr(slash + 1);
      auto t = std::make_unique<Tmp>();
      json& o = t->obj;
      o = json::object();
      o["name"] = segment_name(seg);
      for (auto& [k, v] : e.items()) {
        if (k == "path" || k == "active_in_hierarchy") continue;
        if (k == "active_self")
          o["active"] = v;
        else if (k == "components") {
          json comps = json::array();
          for (const json& c : v) {
            if (!c.is_object()) return fail("object '" + path + "': a component entry is not an object");
            json cj = json::object();
            for (auto& [ck, cv] : c.items()) {
              if (ck == "fields") {
                if (!cv.is_object()) return fail("object '" + path + "': \"fields\" is not an object");
                for (auto& [fk, fv] : cv.items()) cj[fk] = fv;
              } else {
                cj[ck] = cv;
              }
            }
            comps.push_back(std::move(cj));
          }
          o["components"] = std::move(comps);
        } else {
          o[k] = v;
        }
      }
      o["world_space"] = true;
      Tmp* raw = t.get();
      if (parent.empty()) {
        roots.push_back(std::move(t));
      } else {
        auto it = index.find(parent);
        if (it == index.end()) return fail("object '" + path + "' comes before its parent '" + parent + "'");
        it->second->kids.push_back(std::move(t));
      }
      index[path] = raw;
    }
    std::function<json(Tmp&)> emit = [&](Tmp& t) {
      json o = std::move(t.obj);
      if (!t.kids.empty()) {
        json kids = json::array();
        for (auto& k : t.kids) kids.push_back(emit(*k));
        o["children"] = std::move(kids);
      }
      return o;
    };
    for (auto& r : roots) out.push_back(emit(*r));
    return true;
  }

  bool list(const json& arr, std::vector<Node>& out, const std::string& prefix, const std::string& dir, int depth) {
    if (!arr.is_array()) return fail(prefix + ": \"children\" is not an array");
    out.reserve(arr.size());
    for (const json& j : arr) {
      out.emplace_back();
      if (!node(j, out.back(), prefix, dir, depth)) return false;
    }
    name_paths(out, prefix);
    return true;
  }

  // Paths like the dump's: a name shared by siblings gets its index among them.
  static void name_paths(std::vector<Node>& siblings, const std::string& parent) {
    for (size_t i = 0; i < siblings.size(); ++i) {
      int same = 0, index = 0;
      for (size_t k = 0; k < siblings.size(); ++k) {
        if (siblings[k].name != siblings[i].name) continue;
        if (k == i) index = same;
        ++same;
      }
      std::string seg = same > 1 ? siblings[i].name + "[" + std::to_string(index) + "]" : siblings[i].name;
      bool top = parent.empty() || parent == "template:";
      siblings[i].path = top ? parent + seg : parent + "/" + seg;
      name_paths(siblings[i].children, siblings[i].path);
    }
  }

  bool node(const json& j, Node& n, const std::string& where, const std::string& dir, int depth) {
    if (!j.is_object()) return fail("in '" + where + "': an object entry is not a JSON object");
    std::string here = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                       : j.contains("prefab")                        ? "(prefab)"
                                                                     : "?";
    std::string at = where.empty() || where == "template:" ? where + here : where + "/" + here;
    auto bad = [&](const std::string& what) { return fail("object '" + at + "': " + what); };

    std::string sub_dir = dir;
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) return bad("\"prefab\" is not a file name");
      if (depth >= kMaxPrefabDepth) return bad("prefabs include each other too deeply");
      std::string file = j["prefab"].get<std::string>();
      if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos)
        return bad("prefab \"" + file + "\" must be a path below the scene folder");
      json pj;
      if (files) files->emplace_back(dir + "/" + file, file_stamp(dir + "/" + file));
      std::string err = read_scene_file(dir + "/" + file, pj);
      if (!err.empty()) return bad("prefab: " + err);
      const json& root = pj.is_object() && pj.contains("object") ? pj["object"] : pj;
      Parser sub(SceneSource{src_.name + " (prefab " + file + ")", dir});
      sub.origin_ = file;
      sub.files = files;
      if (!sub.node(root, n, where, dir, depth + 1)) return fail(sub.error_.substr(sub.error_.find(": ") + 2));
      // Overrides on the included copy.
      if (j.contains("set")) {
        if (!j["set"].is_object()) return bad("\"set\" is not an object");
        for (auto& [target, fields] : j["set"].items()) {
          auto hash = target.find('#');
          if (hash == std::string::npos) return bad("\"set\" entry \"" + target + "\" names no component (#Type)");
          std::string rel = target.substr(0, hash), type = target.substr(hash + 1);
          Node* t = &n;
          std::stringstream ss(rel);
          std::string seg;
          while (!rel.empty() && std::getline(ss, seg, '/')) {
            Node* found = nullptr;
            for (Node& c : t->children)
              if (c.name == seg) found = &c;
            if (!found) return bad("\"set\" entry \"" + target + "\": no child \"" + seg + "\"");
            t = found;
          }
          CompSpec* comp = nullptr;
          for (CompSpec& c : t->comps)
            if (c.type == type) comp = &c;
          if (!comp) return bad("\"set\" entry \"" + target + "\": no component " + type);
          if (!fields.is_object()) return bad("\"set\" entry \"" + target + "\" is not an object");
          for (auto& [k, v] : fields.items()) comp->fields[k] = v;
        }
      }
    }

    for (auto& [k, v] : j.items()) {
      if (k == "prefab" || k == "set") continue;
      if (k == "name") {
        if (!v.is_string() || v.get<std::string>().empty()) return bad("\"name\" is not a non-empty string");
        n.name = v.get<std::string>();
      } else if (k == "tag") {
        if (!v.is_string()) return bad("\"tag\" is not a string");
        n.tag = v.get<std::string>();
      } else if (k == "active") {
        if (!v.is_boolean()) return bad("\"active\" is not true or false");
        n.active = v.get<bool>();
      } else if (k == "world_space") {
        n.world_space = v.is_boolean() && v.get<bool>();
      } else if (k == "position" || k == "rotation" || k == "scale") {
        auto vec = vec3_of(v);
        if (!vec) return bad("\"" + k + "\" is not three finite numbers: " + describe(v));
        const float limit = k == "position" ? kMaxPosition : k == "scale" ? kMaxScale : 0;
        if (limit > 0 && (std::fabs(vec->x) > limit || std::fabs(vec->y) > limit || std::fabs(vec->z) > limit)) {
          return bad("\"" + k + "\" " + describe(v) + " goes beyond " + number_text(limit));
        }
        (k == "position" ? n.position : k == "rotation" ? n.rotation : n.scale) = vec;
      } else if (k == "rect") {
        if (!v.is_object()) return bad("\"rect\" is not an object");
        n.rect = rect_fields(v);
      } else if (k == "components") {
        if (!v.is_array()) return bad("\"components\" is not an array");
        for (const json& c : v) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return bad("a component has no \"type\"");
          CompSpec cs;
          cs.type = c["type"].get<std::string>();
          for (auto& [ck, cv] : c.items()) {
            if (ck == "type") continue;
            if (ck == "enabled") {
              if (!cv.is_boolean()) return bad("component " + cs.type + ": \"enabled\" is not true or false");
              cs.enabled = cv.get<bool>();
            } else {
              cs.fields[ck] = cv;
            }
          }
          n.comps.push_back(std::move(cs));
        }
      } else if (k == "children") {
        std::vector<Node> kids;
        if (!list(v, kids, at, sub_dir, depth)) return false;
        for (Node& kid : kids) n.children.push_back(std::move(kid));
      } else {
        return bad("unknown key \"" + k + "\"");
      }
    }
    if (n.name.empty()) return fail("in '" + where + "': an object has no \"name\"");
    if (n.origin.empty()) n.origin = origin_;
    return true;
  }

  const SceneSource& src_;
  std::string origin_;  // the prefab being read, if any
  std::string error_;

 public:
  // Where to note each prefab file read with its stamp taken before the read; none: not noted.
  std::vector<std::pair<std::string, std::string>>* files = nullptr;
};

// ---------------------------------------------------------------- fields

// Component types by name, each with a spare instance whose method table
// answers binding checks.
const Component* prototype(const std::string& type) {
  static std::unordered_map<std::string, std::unique_ptr<Component>> protos;
  auto it = protos.find(type);
  if (it != protos.end()) return it->second.get();
  const ComponentType* t = find_component_type(type);
  if (!t) return nullptr;
  auto made = t->make();
  const Component* raw = made.get();
  protos.emplace(type, std::move(made));
  return raw;
}

struct PendingBinding {
  std::string target;  // path
  std::string method;
  Value argument;
  bool pass_value = false;
  std::string where;
};

// Splits "path#Type".
void split_ref(const std::string& ref, std::string& path, std::string& type) {
  auto hash = ref.find('#');
  path = hash == std::string::npos ? ref : ref.substr(0, hash);
  type = hash == std::string::npos ? "" : ref.substr(hash + 1);
}

// An asset a scene names, by type and name.
using AssetName = std::pair<const std::type_info*, std::string>;

class FieldReader : public Fields {
 public:
  // A check when `objects` is null; a build otherwise, into the objects made
  // for the document's nodes (by ordinal).
  FieldReader(const json& fields, const PathIndex& index, const std::vector<GameObject*>* objects,
              std::vector<PendingBinding>& bindings, std::vector<AssetName>* named = nullptr)
      : index_(index), objects_(objects), build_(objects != nullptr), bindings_(bindings), named_(named) {
    stack_.push_back({&fields, 0, {}, ""});
  }

  // Where a build notes its lookups, or reads those of the build before.
  void keep_lookups(std::vector<Lookup>& noted, std::string& names) {
    noted_ = &noted;
    names_ = &names;
  }
  // The next component's fields, for a build that reads several with one
  // reader. `replay`: the lookups a build before noted for them; `note`:
  // note this one's.
  void restart(const json& fields, const NotedRange* replay, bool note) {
    stack_.clear();
    stack_.push_back({&fields, 0, {}, ""});
    replay_ = replay ? noted_ : nullptr;
    replayed_ = replay ? replay->begin : 0;
    replay_end_ = replay ? replay->end : 0;
    note_ = note ? noted_ : nullptr;
    range_name_.clear();
    range_ = {0, 0};
  }

  // Fields of the top level that no reflected name took.
  void finish() { unused(stack_.front()); }
  const std::string& error() const { return error_; }

  void field(std::string_view n, bool& v) override { value(n, v, 1); }
  void field(std::string_view n, int& v) override { value(n, v, 2); }
  void field(std::string_view n, float& v) override { value(n, v, 3); }
  void field(std::string_view n, std::string& v) override {
    if (const json* j = next(n)) {
      if (!j->is_string()) return wrong(n, "a string", *j);
      v = j->get_ref<const std::string&>();
    }
  }
  void field(std::string_view n, Vec2& v) override { value(n, v, 4); }
  void field(std::string_view n, Vec3& v) override { value(n, v, 5); }
  void field(std::string_view n, Quat& v) override { value(n, v, 6); }
  void field(std::string_view n, Color& v) override { value(n, v, 7); }
  // A reference a build before resolved is noted by where it pointed: the
  // node's ordinal, the component's place among the object's (and how many
  // it had then); any other is read from the JSON again.
  void ref(std::string_view n, Handle& h, bool is_object) override {
    const uint8_t kind = is_object ? 9 : 10;
    if (const Lookup* l = take(n, kind)) {
      uint32_t at[3];
      std::memcpy(at, l->value, sizeof at);
      GameObject* o = l->wrote && at[0] < objects_->size() ? (*objects_)[at[0]] : nullptr;
      if (o && is_object) {
        h = o->handle();
        return;
      }
      if (o && o->components().size() == at[2] && at[1] < at[2]) {
        h = o->components()[at[1]]->ref().handle();
        return;
      }
      resolve_ref(n, h, is_object, l->found, nullptr);
      return;
    }
    const size_t before = note_ ? note_->size() : 0;
    const json* j = next(n);
    uint32_t at[3] = {0, 0, 0};
    const bool resolved = resolve_ref(n, h, is_object, j, at);
    if (note_ && note_->size() == before + 1) {
      Lookup& l = note_->back();
      l.kind = kind;
      l.wrote = resolved;
      std::memcpy(l.value, at, sizeof at);
    }
  }
  // True when a built object's handle, or its component's, was set; `at`
  // (when given) then says where it pointed.
  bool resolve_ref(std::string_view n, Handle& h, bool is_object, const json* j, uint32_t* at) {
    if (!j) return false;
    if (j->is_null()) {
      h = {};
      return false;
    }
    if (!j->is_string()) return wrong(n, "a path (or null)", *j), false;
    std::string path, type;
    split_ref(j->get_ref<const std::string&>(), path, type);
    if (is_object && !type.empty())
      return fault(n, "names a component (" + type + ") where an object is wanted"), false;
    if (!is_object && type.empty()) return fault(n, "\"" + path + "\" names no component (add #Type)"), false;
    const Node* node = index_.node(path);
    if (!node) return fault(n, "no object \"" + path + "\""), false;
    if (!type.empty()) {
      bool has = type == "RectElement" && !node->rect.is_null();
      for (const CompSpec& c : node->comps) has |= c.type == type;
      if (!has) return fault(n, "object \"" + path + "\" has no component " + type), false;
    }
    if (!build_) return false;
    GameObject* o = node->ordinal < objects_->size() ? (*objects_)[node->ordinal] : nullptr;
    if (!o) return fault(n, "object \"" + path + "\" was not built"), false;
    if (at) at[0] = static_cast<uint32_t>(node->ordinal);
    if (is_object) {
      h = o->handle();
      return true;
    }
    const auto& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i]->type_name() == type) {
        h = comps[i]->ref().handle();
        if (at) {
          at[1] = static_cast<uint32_t>(i);
          at[2] = static_cast<uint32_t>(comps.size());
        }
        return true;
      }
    return false;
  }
  size_t list_size(std::string_view n, size_t current) override {
    const json* j = peek(n);
    return j && j->is_array() ? j->size() : current;
  }
  void begin_list(std::string_view n, size_t) override {
    const json* j = next(n);
    if (j && !j->is_array()) {
      wrong(n, "a list", *j);
      j = nullptr;
    }
    push(j, n);
  }
  void end_list() override { stack_.pop_back(); }
  void begin_record(std::string_view n) override {
    const json* j = next(n);
    if (j && !j->is_object()) {
      wrong(n, "an object of fields", *j);
      j = nullptr;
    }
    push(j, n);
  }
  void end_record() override {
    unused(stack_.back());
    stack_.pop_back();
  }
  bool load_asset(std::string_view n, const std::type_info& type, std::shared_ptr<void>& out) override {
    const json* j = next(n);
    if (!j) return false;
    if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
      out = nullptr;
      return true;
    }
    if (!j->is_string()) {
      wrong(n, "an asset name", *j);
      return false;
    }
    if (!has_asset_resolver(type)) {
      fault(n, "assets of this kind cannot be named in scenes");
      return false;
    }
    const std::string& name = j->get_ref<const std::string&>();
    out = resolve_asset(type, name);
    if (!out) fault(n, "no asset \"" + name + "\"");
    else if (named_) named_->emplace_back(&type, name);
    return static_cast<bool>(out);
  }
  bool scene_data() const override { return true; }
  void range(std::string_view n, FieldRange r) override {
    range_name_.assign(n);
    range_ = r;
  }
  void binding(std::string_view n, SceneBinding& b) override {
    const json* j = next(n);
    if (!j) return;
    if (!j->is_object()) return wrong(n, "a binding {\"target\", \"method\", \"argument\"}", *j);
    PendingBinding p;
    if (!build_) p.where = field_path(n);
    if (j->contains("argument_kind")) {
      // The dump's long form: the binding's own fields.
      push(j, n);
      b.reflect(*this);
      unused(stack_.back());
      stack_.pop_back();
      p.argument = b.argument;
    } else {
      for (auto& [k, v] : j->items()) {
        if (k == "target" || k == "method" || k == "pass_value") continue;
        if (k != "argument") return fault(n, "unknown key \"" + k + "\" in a binding");
        if (v.is_boolean())
          b.argument = Value(v.get<bool>());
        else if (v.is_number_integer())
          b.argument = Value(v.get<int>());
        else if (v.is_number())
          b.argument = Value(v.get<float>());
        else if (v.is_string())
          b.argument = Value(v.get<std::string>());
        else if (v.is_null())
          b.argument = Value();
        else
          return wrong(n, "an argument (true/false, number, string or null)", v);
      }
      if (!j->contains("method") || !(*j)["method"].is_string()) return fault(n, "a binding has no \"method\"");
      b.method = (*j)["method"].get<std::string>();
      b.pass_value = j->value("pass_value", false);
      push(j, n);
      if (!build_) {
        stack_.back().used.push_back("method");
        stack_.back().used.push_back("argument");
        stack_.back().used.push_back("pass_value");
      }
      Handle h = b.target.handle();
      ref("target", h, true);
      b.target = Ref<GameObject>::from_handle(h);
      stack_.pop_back();
      p.argument = b.argument;
    }
    if (build_) return;  // checked already: nothing to note
    p.method = b.method;
    p.pass_value = b.pass_value;
    if (j->contains("target") && (*j)["target"].is_string()) p.target = (*j)["target"].get<std::string>();
    if (p.target.empty()) return fault(n, "a binding has no \"target\"");
    bindings_.push_back(std::move(p));
  }

 private:
  struct Ctx {
    const json* node;  // null: absent, every visit keeps its value
    size_t index;
    std::vector<std::string> used;
    std::string name;
  };

  // A build names no field in messages: it follows a passed check.
  void push(const json* j, std::string_view n) { stack_.push_back({j, 0, {}, build_ ? std::string() : std::string(n)}); }

  const json* peek(std::string_view n) {
    Ctx& c = stack_.back();
    if (!c.node) return nullptr;
    if (c.node->is_array()) return c.index < c.node->size() ? &(*c.node)[c.index] : nullptr;
    auto it = c.node->find(n);
    return it == c.node->end() ? nullptr : &*it;
  }
  const json* next(std::string_view n) {
    Ctx& c = stack_.back();
    if (!c.node) return nullptr;
    if (const Lookup* l = take(n, 0)) return l->found;
    if (c.node->is_array()) {
      const json* found = c.index < c.node->size() ? &(*c.node)[c.index] : nullptr;
      note(c, n, found);
      if (found) ++c.index;
      return found;
    }
    if (!build_) c.used.emplace_back(n);  // a build follows a passed check: no key is left over
    auto it = c.node->find(n);
    const json* found = it == c.node->end() ? nullptr : &*it;
    note(c, n, found);
    return found;
  }
  void unused(const Ctx& c) {
    if (build_ || !c.node || !c.node->is_object()) return;
    for (auto& [k, v] : c.node->items()) {
      bool taken = false;
      for (const std::string& u : c.used) taken |= u == k;
      if (!taken) return fault(k, "is not a field of this component");
    }
  }
  // A plain value: the one a build before wrote, or read from the JSON
  // (and noted, when this build notes).
  template <class T>
  void value(std::string_view n, T& v, uint8_t kind) {
    static_assert(sizeof(T) <= sizeof(Lookup::value) && std::is_trivially_copyable_v<T>);
    if (const Lookup* l = take(n, kind)) {
      if (l->wrote) std::memcpy(&v, l->value, sizeof(T));
      return;
    }
    const size_t before = note_ ? note_->size() : 0;
    const bool wrote = read(n, v);
    if (note_ && note_->size() == before + 1) {
      Lookup& l = note_->back();
      l.kind = kind;
      l.wrote = wrote;
      if (wrote) std::memcpy(l.value, &v, sizeof(T));
    }
  }

  // True when the value was there, fit and was written.
  bool read(std::string_view n, bool& v) {
    const json* j = next(n);
    if (!j) return false;
    if (!j->is_boolean()) return wrong(n, "true or false", *j), false;
    v = j->get<bool>();
    return true;
  }
  bool read(std::string_view n, int& v) {
    const json* j = next(n);
    if (!j) return false;
    if (!j->is_number_integer()) return wrong(n, "a whole number", *j), false;
    auto x = j->get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return wrong(n, "a whole number that fits 32 bits", *j), false;
    if (!in_range(n, static_cast<double>(x))) return false;
    v = static_cast<int>(x);
    return true;
  }
  bool read(std::string_view n, float& v) {
    const json* j = next(n);
    if (!j) return false;
    if (!j->is_number()) return wrong(n, "a number", *j), false;
    double d = j->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return wrong(n, "a finite number", *j), false;
    if (!in_range(n, d)) return false;
    v = static_cast<float>(d);
    return true;
  }
  bool read(std::string_view n, Vec2& v) { return numbers(n, &v.x, 2); }
  bool read(std::string_view n, Vec3& v) { return numbers(n, &v.x, 3); }
  bool read(std::string_view n, Quat& v) {
    const json* j = next(n);
    if (!j) return false;
    Vec3 e;
    if (!read_vec(*j, &e.x, 3)) return wrong(n, "three angles in degrees", *j), false;
    v = Quat::euler(e);
    return true;
  }
  bool read(std::string_view n, Color& v) {
    const json* j = next(n);
    if (!j) return false;
    if (j->is_string()) {
      const std::string& s = j->get_ref<const std::string&>();
      unsigned r = 0, g = 0, b = 0, a = 255;
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                std::from_chars(s.data() + 1, s.data() + 3, r, 16).ec == std::errc() &&
                std::from_chars(s.data() + 3, s.data() + 5, g, 16).ec == std::errc() &&
                std::from_chars(s.data() + 5, s.data() + 7, b, 16).ec == std::errc() &&
                (s.size() == 7 || std::from_chars(s.data() + 7, s.data() + 9, a, 16).ec == std::errc());
      if (!ok) return wrong(n, "a colour \"#rrggbb\" or \"#rrggbbaa\"", *j), false;
      v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (!(j->is_array() && j->size() == 3 && read_vec(*j, c, 3)) && !read_vec(*j, c, 4))
      return wrong(n, "a colour [r, g, b, a]", *j), false;
    v = {c[0], c[1], c[2], c[3]};
    return true;
  }

  // The lookup a build before noted for this read, taken; null: read as
  // usual (and, when the noted one is for another read, all the rest too).
  const Lookup* take(std::string_view n, uint8_t kind) {
    if (!replay_) return nullptr;
    Ctx& c = stack_.back();
    if (!c.node) return nullptr;  // absent: nothing is read either way
    if (replayed_ < replay_end_) {
      const Lookup& l = (*replay_)[replayed_];
      if (l.in == c.node && l.kind == kind &&
          (l.list ? l.name_at == c.index
                  : l.name_size == n.size() && std::memcmp(names_->data() + l.name_at, n.data(), n.size()) == 0)) {
        ++replayed_;
        if (l.list && l.found) ++c.index;
        return &l;
      }
    }
    replay_ = nullptr;
    return nullptr;
  }
  void note(const Ctx& c, std::string_view n, const json* found) {
    if (!note_) return;
    Lookup l{c.node, found};
    if (c.node->is_array()) {
      l.list = true;
      l.name_at = static_cast<uint32_t>(c.index);
    } else {
      l.name_at = static_cast<uint32_t>(names_->size());
      l.name_size = static_cast<uint32_t>(n.size());
      names_->append(n);
    }
    note_->push_back(l);
  }

  bool numbers(std::string_view n, float* out, size_t count) {
    const json* j = next(n);
    if (!j) return false;
    float v[4];
    if (!read_vec(*j, v, count)) return wrong(n, std::to_string(count) + " finite numbers", *j), false;
    for (size_t i = 0; i < count; ++i)
      if (!in_range(n, v[i])) return false;
    for (size_t i = 0; i < count; ++i) out[i] = v[i];
    return true;
  }
  bool in_range(std::string_view n, double v) {
    if (range_name_ != n || (v >= range_.min && v <= range_.max)) return true;
    fault(n, number_text(v) + " is outside " + number_text(range_.min) + " .. " + number_text(range_.max));
    return false;
  }
  // "objRegistry[0].poolSize": a list's elements carry the list's name, so
  // an element shows as its index only. An array's index has moved past the
  // element being read.
  std::string field_path(std::string_view n) const {
    std::string p;
    auto index = [](const Ctx& c) { return "[" + std::to_string(c.index > 0 ? c.index - 1 : 0) + "]"; };
    for (size_t i = 1; i < stack_.size(); ++i) {
      const Ctx& c = stack_[i];
      const bool element = stack_[i - 1].node && stack_[i - 1].node->is_array();
      if (!element) p += (p.empty() ? "" : ".") + c.name;
      if (c.node && c.node->is_array() && i + 1 < stack_.size()) p += index(c);
    }
    const Ctx& top = stack_.back();
    if (top.node && top.node->is_array()) return p + (stack_.size() > 1 ? index(top) : "");
    return p.empty() ? std::string(n) : p + "." + std::string(n);
  }
  void wrong(std::string_view n, const std::string& wanted, const json& got) {
    fault(n, "wants " + wanted + ", not " + describe(got));
  }
  void fault(std::string_view n, const std::string& what) {
    if (error_.empty()) error_ = "field '" + field_path(n) + "': " + what;
  }

  const PathIndex& index_;
  const std::vector<GameObject*>* objects_;
  bool build_;
  std::vector<PendingBinding>& bindings_;
  std::vector<AssetName>* named_;
  std::vector<Lookup>* noted_ = nullptr;
  std::string* names_ = nullptr;
  const std::vector<Lookup>* replay_ = nullptr;
  size_t replayed_ = 0, replay_end_ = 0;
  std::vector<Lookup>* note_ = nullptr;
  std::vector<Ctx> stack_;
  std::string range_name_;
  FieldRange range_{0, 0};
  std::string error_;
};

// ---------------------------------------------------------------- check and build

std::string with_article(ArgKind k) {
  if (k == ArgKind::None) return "no argument";
  std::string name = to_string(k);
  return (name[0] == 'i' || name[0] == 'o' ? "an " : "a ") + name;
}

class Builder {
 public:
  Builder(const SceneSource& src, const Doc& doc) : src_(src), doc_(doc), index_(doc.index) {}

  std::string check() {
    solid_scales(doc_.templates);
    solid_scales(doc_.objects);
    if (!error_.empty()) return error_;
    walk_check(doc_.templates);
    walk_check(doc_.objects);
    if (!error_.empty()) return error_;
    check_bindings();
    return error_;
  }

  // The assets check() found, each once.
  std::vector<AssetName> assets_named() {
    std::sort(assets_named_.begin(), assets_named_.end(), [](const AssetName& a, const AssetName& b) {
      return std::less<const void*>{}(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    assets_named_.erase(std::unique(assets_named_.begin(), assets_named_.end()), assets_named_.end());
    return std::move(assets_named_);
  }

  // Only after check() came back empty. `kept`: the document is kept for
  // later builds, which read the field lookups this one notes.
  void build(World& w, bool kept = false) {
    std::vector<std::pair<const Node*, GameObject*>> made;
    made.reserve(index_.size());
    objects_.assign(index_.size(), nullptr);
    rect_type_ = find_component_type("RectElement");
    for (const Node& n : doc_.templates) create(w, n, nullptr, true, made);
    for (const Node& n : doc_.objects) create(w, n, nullptr, false, made);
    std::vector<PendingBinding> ignored;
    static const json no_fields = json::object();
    FieldReader r(no_fields, index_, &objects_, ignored);
    r.keep_lookups(doc_.noted, doc_.noted_names);
    // One build notes, the ones after it read; a build while another notes reads nothing.
    int state = kept ? doc_.lookups.load(std::memory_order_acquire) : -1;
    const bool note = state == 0 && doc_.lookups.compare_exchange_strong(state, 1, std::memory_order_acquire);
    const bool replay = state == 2;
    for (auto& [node, obj] : made) apply(*node, *obj, r, note, replay);
    if (note) doc_.lookups.store(2, std::memory_order_release);
    // An interface element is placed at its anchors when its fields are set;
    // the flat form's world places win over that (parents first).
    for (auto& [node, obj] : made)
      if (node->world_space) place(*node, *obj);
  }

 private:
  std::string where(const Node& n, const std::string& type = {}) const {
    return src_.name + (n.origin.empty() ? "" : " (prefab " + n.origin + ")") + ": object '" + n.path + "'" +
           (type.empty() ? "" : ", component " + type);
  }

  // A collider or a navigation surface on an object, or below it, needs a
  // positive scale on it in every axis: a flat or mirrored box breaks
  // contacts and the navigation mesh. True when the nodes hold one.
  bool solid_scales(const std::vector<Node>& nodes) {
    bool any = false;
    for (const Node& n : nodes) {
      bool solid = solid_scales(n.children);
      for (const CompSpec& c : n.comps)
        solid |= c.type == "NavigationSurface" ||
                 (c.type.size() > 8 && c.type.compare(c.type.size() - 8, 8, "Collider") == 0);
      if (solid && n.scale && !(n.scale->x > 0 && n.scale->y > 0 && n.scale->z > 0) && error_.empty()) {
        error_ = where(n) + ": \"scale\" [" + number_text(n.scale->x) + ", " + number_text(n.scale->y) + ", " +
                 number_text(n.scale->z) +
                 "] must be positive in every axis on an object with a collider or navigation surface on it or below it";
      }
      any |= solid;
    }
    return any;
  }

  void walk_check(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
      if (!error_.empty()) return;
      if (!n.rect.is_null()) check_rect(n);
      for (const CompSpec& c : n.comps) {
        if (!error_.empty()) return;
        const ComponentType* t = find_component_type(c.type);
        if (!t) {
          error_ = where(n) + ": unknown component type \"" + c.type + "\"";
          return;
        }
        auto scratch = t->make();
        FieldReader r(c.fields, index_, nullptr, bindings_, &assets_named_);
        scratch->reflect(r);
        r.finish();
        if (!r.error().empty()) {
          error_ = where(n, c.type) + ", " + r.error();
          return;
        }
        for (size_t i = first_binding_; i < bindings_.size(); ++i) bindings_[i].where = where(n, c.type) + ", field '" + bindings_[i].where + "'";
        first_binding_ = bindings_.size();
      }
      walk_check(n.children);
    }
  }

  void check_rect(const Node& n) {
    const ComponentType* t = find_component_type("RectElement");
    if (!t) {
      error_ = where(n) + ": \"rect\" needs the interface library";
      return;
    }
    auto scratch = t->make();
    FieldReader r(n.rect, index_, nullptr, bindings_, &assets_named_);
    scratch->reflect(r);
    r.finish();
    if (!r.error().empty()) error_ = where(n) + ", rect: " + r.error();
  }

  void check_bindings() {
    for (const PendingBinding& b : bindings_) {
      const Node* target = index_.node(b.target);
      if (!target) {
        error_ = b.where + ": binding target \"" + b.target + "\" names no object";
        return;
      }
      bool found = false, accepted = false;
      ArgKind wanted = ArgKind::None;
      for (const CompSpec& c : target->comps) {
        const Component* p = prototype(c.type);
        const MethodEntry* m = p ? p->methods().find(b.method, b.argument) : nullptr;
        if (!m) continue;
        found = true;
        wanted = m->arg;
        accepted |= b.pass_value || m->accepts(b.argument);
      }
      if (!found && b.method == SceneBinding::kSetActive && b.argument.kind == ArgKind::Bool) continue;
      if (!found) {
        error_ = b.where + ": no component of \"" + b.target + "\" has a method \"" + b.method + "\"";
        return;
      }
      if (!accepted) {
        error_ = b.where + ": method \"" + b.method + "\" of \"" + b.target + "\" takes " + with_article(wanted) +
                 ", not " + with_article(b.argument.kind);
        return;
      }
    }
  }

  void create(World& w, const Node& n, GameObject* parent, bool as_template,
              std::vector<std::pair<const Node*, GameObject*>>& made) {
    GameObject* o = as_template && !parent ? w.create_template(n.name) : w.create_object(n.name, parent);
    o->set_tag(n.tag);
    place(n, *o);
    objects_[n.ordinal] = o;
    if (!n.rect.is_null()) o->add_component_instance(rect_type_->make());
    for (const CompSpec& c : n.comps) o->add_component_instance(c.make ? c.make() : find_component_type(c.type)->make());
    made.push_back({&n, o});
    for (const Node& c : n.children) create(w, c, o, as_template, made);
    if (!n.active) o->set_active(false);
  }

  void place(const Node& n, GameObject& o) {
    Transform& t = o.transform();
    if (n.world_space) {
      if (n.position) t.set_position(*n.position);
      if (n.rotation) t.set_euler_angles(*n.rotation);
      if (n.scale) {
        GameObject* parent = o.parent();
        Vec3 s = *n.scale, ps = parent ? parent->transform().lossy_scale() : Vec3::one();
        t.set_local_scale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z});
      }
    } else {
      if (n.position) t.set_local_position(*n.position);
      if (n.rotation) t.set_local_euler_angles(*n.rotation);
      if (n.scale) t.set_local_scale(*n.scale);
    }
  }

  // The rectangle's fields come first ("size" already read as the size
  // delta; "offset" is the anchored position, set by the element once its
  // anchors are), then each component's.
  void apply(const Node& n, GameObject& o, FieldReader& r, bool note, bool replay) {
    size_t i = 0;
    auto read = [&](const json& fields, NotedRange& range, Component& comp) {
      if (note) range.begin = static_cast<uint32_t>(doc_.noted.size());
      r.restart(fields, replay ? &range : nullptr, note);
      comp.reflect(r);
      if (note) range.end = static_cast<uint32_t>(doc_.noted.size());
    };
    if (!n.rect.is_null()) read(n.rect, n.rect_noted, *o.components()[i++]);
    for (const CompSpec& c : n.comps) {
      Component* comp = o.components()[i++];
      read(c.fields, c.noted, *comp);
      if (!c.enabled) comp->set_enabled(false);
    }
  }

  const SceneSource& src_;
  const Doc& doc_;
  const PathIndex& index_;
  std::vector<GameObject*> objects_;  // by node ordinal, while building
  const ComponentType* rect_type_ = nullptr;
  std::vector<PendingBinding> bindings_;
  std::vector<AssetName> assets_named_;
  size_t first_binding_ = 0;
  std::string error_;
};

}  // namespace

namespace {

// Builds the document like json::parse, and on a fault says where it is: the
// line and column, and the scene object, component and field around it as
// far as they were read (a name and a type usually come first), so a number
// too large for a double ("1e999") is reported at its field.
class TracingParser : public nlohmann::json_sax<json> {
 public:
  explicit TracingParser(json& out) : root_(out) {}
  const std::string& fault() const { return fault_; }
  // Where the fault is, once the text is known.
  std::string where(const std::string& text) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < fault_at_ && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  std::string context() const { return context_; }
  // False: the text parses but holds a number no double can hold.
  bool syntax_fault() const { return finite_ && !too_deep_; }
  bool too_deep() const { return too_deep_; }

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
  bool string(string_t& v) override {
    if (!stack_.empty() && stack_.back().value->is_object()) {
      Level& l = stack_.back();
      if (l.key == "name" || (l.key == "prefab" && l.name.empty())) l.name = v;
      if (l.key == "type") l.type = v;
    }
    return put(json(v));
  }
  bool binary(binary_t& v) override { return put(json(v)); }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool key(string_t& k) override {
    stack_.back().key = k;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& ex) override {
    fault_at_ = position > 0 ? position - 1 : 0;
    if (ex.id == 406) {  // a number too large for a double
      finite_ = false;
      fault_ = last_token + " is not a finite number";
      context_ = describe_context();
      return false;
    }
    fault_ = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (auto b = fault_.find("] "); fault_.rfind("[json.exception", 0) == 0 && b != std::string::npos)
      fault_ = fault_.substr(b + 2);
    if (auto c = fault_.find(": "); fault_.rfind("parse error at", 0) == 0 && c != std::string::npos)
      fault_ = fault_.substr(c + 2);
    context_ = describe_context();
    return false;
  }

 private:
  struct Level {
    json* value;
    std::string in;    // the key this container sits under (an array's elements share it)
    std::string key;   // objects: the key being read
    std::string name, type;
  };

  json* slot() {
    if (stack_.empty()) return &root_;
    Level& l = stack_.back();
    if (l.value->is_array()) {
      l.value->push_back(nullptr);
      return &l.value->back();
    }
    return &(*l.value)[l.key];
  }
  bool put(json v) {
    *slot() = std::move(v);
    return true;
  }
  bool open(json v) {
    if (stack_.size() >= kMaxNesting) {
      too_deep_ = true;
      fault_ = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
      context_ = describe_context();
      return false;
    }
    std::string in = stack_.empty() ? "" : stack_.back().value->is_array() ? stack_.back().in : stack_.back().key;
    json* at = slot();
    *at = std::move(v);
    stack_.push_back({at, std::move(in), {}, {}, {}});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::string describe_context() const {
    std::string object, component, field;
    for (size_t i = 0; i < stack_.size(); ++i) {
      const Level& l = stack_[i];
      const bool element = i > 0 && stack_[i - 1].value->is_array();
      if (l.value->is_object() && element && (l.in == "objects" || l.in == "children" || l.in == "templates")) {
        std::string name = l.name.empty() ? "?" : l.name;
        object = object.empty() ? (l.in == "templates" ? "template:" + name : name) : object + "/" + name;
        component.clear();
        field.clear();
        continue;
      }
      if (l.value->is_object() && element && l.in == "components") {
        component = l.type.empty() ? "?" : l.type;
        field.clear();
        continue;
      }
      if (i == 0) continue;
      const Level& up = stack_[i - 1];
      if (up.value->is_array()) {
        field += "[" + std::to_string(up.value->size() - 1) + "]";
      } else if (!(up.key == "objects" || up.key == "children" || up.key == "templates" || up.key == "components")) {
        field += (field.empty() ? "" : ".") + up.key;
      }
    }
    if (!stack_.empty()) {
      const Level& top = stack_.back();
      if (top.value->is_object() && !top.key.empty() && top.key != "objects" && top.key != "children" &&
          top.key != "templates" && top.key != "components")
        field += (field.empty() ? "" : ".") + top.key;
    }
    std::string out;
    if (!object.empty()) out += "object '" + object + "'";
    if (!component.empty()) out += (out.empty() ? "" : ", ") + std::string("component ") + component;
    if (!field.empty()) out += (out.empty() ? "" : ", ") + std::string("field '") + field + "'";
    return out;
  }

  json& root_;
  std::vector<Level> stack_;
  std::string fault_, context_;
  size_t fault_at_ = 0;
  bool finite_ = true;
  bool too_deep_ = false;
};

}  // namespace

std::string read_scene_file(const std::string& path, json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_scene_text(ss.str(), path, out);
}

std::string parse_scene_text(const std::string& text, const std::string& name, json& out) {
  out = json();
  TracingParser parser(out);
  if (!json::sax_parse(text, &parser)) {
    out = json();
    std::string context = parser.context();
    std::string head = name + ": " + (context.empty() ? "" : context + ": ");
    if (parser.too_deep()) return head + parser.fault();
    if (!parser.syntax_fault()) return head + parser.fault() + " (" + parser.where(text) + ")";
    // Where the text stops making sense is only near the last field read.
    return name + ": not valid JSON at " + parser.where(text) + (context.empty() ? "" : " (near " + context + ")") +
           ": " + parser.fault();
  }
  return {};
}

std::string check_scene(const json& doc, const SceneSource& source) {
  Doc d;
  Parser p(source);
  if (!p.parse(doc, d)) return p.error();
  Builder b(source, d);
  return b.check();
}

std::string build_scene(World& w, const json& doc, const SceneSource& source) {
  Doc d;
  Parser p(source);
  if (!p.parse(doc, d)) return p.error();
  Builder b(source, d);
  if (std::string e = b.check(); !e.empty()) return e;
  b.build(w);
  return {};
}

namespace {
SceneSource source_of(const std::string& path) {
  auto slash = path.rfind('/');
  return {path, slash == std::string::npos ? "." : path.substr(0, slash)};
}

// Scene files read and parsed, kept by path while the file and every prefab
// it includes are as they were (their stamps), so that a switch reads and
// parses a scene once for its check and its build, and a scene loaded again
// is neither read nor checked again. A check passed once holds while the
// files are unchanged and every asset it named still resolves: the rest it
// looks at (component types, fields, ranges, methods) is fixed for the
// process. A few at most: the game has three scenes.
constexpr size_t kKeptScenes = 4;

struct KeptScene {
  std::vector<std::pair<std::string, std::string>> files;  // path, stamp before it was read
  std::shared_ptr<const Doc> doc;
  bool passed = false;            // a whole check of it passed...
  std::vector<AssetName> assets;  // ...finding these assets
  bool checked = false;           // its last check passed, and no build has come since
  uint64_t used = 0;
};

struct KeptScenes {
  std::mutex lock;
  std::unordered_map<std::string, KeptScene> by_path;
  uint64_t clock = 0;
};

KeptScenes& kept_scenes() {
  static KeptScenes k;
  return k;
}

bool unchanged(const KeptScene& k) {
  for (const auto& [path, stamp] : k.files)
    if (file_stamp(path) != stamp) return false;
  return true;
}

// The parsed document of a scene file, kept or read now; null and the fault
// when it cannot be read or parsed.
std::shared_ptr<const Doc> scene_doc(const std::string& path, std::string& error) {
  KeptScenes& kept = kept_scenes();
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (auto it = kept.by_path.find(path); it != kept.by_path.end()) {
      if (unchanged(it->second)) {
        it->second.used = ++kept.clock;
        return it->second.doc;
      }
      kept.by_path.erase(it);
    }
  }
  KeptScene k;
  k.files.emplace_back(path, file_stamp(path));
  json j;
  if (error = read_scene_file(path, j); !error.empty()) return nullptr;
  auto doc = std::make_shared<Doc>();
  const SceneSource source = source_of(path);
  Parser p(source);
  p.files = &k.files;
  if (!p.parse(j, *doc)) {
    error = p.error();
    return nullptr;
  }
  k.doc = doc;
  // A file written this second has no stamp yet: read again next time.
  for (const auto& f : k.files)
    if (f.second.empty()) return doc;
  std::lock_guard<std::mutex> hold(kept.lock);
  k.used = ++kept.clock;
  kept.by_path[path] = std::move(k);
  while (kept.by_path.size() > kKeptScenes)
    kept.by_path.erase(std::min_element(kept.by_path.begin(), kept.by_path.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    }));
  return doc;
}

// A passed check is noted on the kept document, for the build after it and
// the checks of later loads.
void mark_checked(const std::string& path, const std::shared_ptr<const Doc>& doc, bool ok,
                  std::vector<AssetName>* assets) {
  KeptScenes& kept = kept_scenes();
  std::lock_guard<std::mutex> hold(kept.lock);
  auto it = kept.by_path.find(path);
  if (it == kept.by_path.end() || it->second.doc != doc) return;
  it->second.checked = ok;
  if (!assets) return;  // confirmed from an earlier check
  it->second.passed = ok;
  it->second.assets = ok ? std::move(*assets) : std::vector<AssetName>();
}

// The assets a passed check found, when the kept document has one.
bool passed_before(const std::string& path, const std::shared_ptr<const Doc>& doc, std::vector<AssetName>& assets) {
  KeptScenes& kept = kept_scenes();
  std::lock_guard<std::mutex> hold(kept.lock);
  auto it = kept.by_path.find(path);
  if (it == kept.by_path.end() || it->second.doc != doc || !it->second.passed) return false;
  assets = it->second.assets;
  return true;
}

// True (once) when the kept document's last check passed.
bool take_checked(const std::string& path, const std::shared_ptr<const Doc>& doc) {
  KeptScenes& kept = kept_scenes();
  std::lock_guard<std::mutex> hold(kept.lock);
  auto it = kept.by_path.find(path);
  if (it == kept.by_path.end() || it->second.doc != doc || !it->second.checked) return false;
  it->second.checked = false;
  return true;
}
}  // namespace

std::string check_scene_file(const std::string& path) {
  std::string error;
  std::shared_ptr<const Doc> doc = scene_doc(path, error);
  if (!doc) return error;
  std::vector<AssetName> assets;
  if (passed_before(path, doc, assets)) {
    bool resolve = true;
    for (const auto& [type, name] : assets) resolve = resolve && resolve_asset(*type, name);
    if (resolve) {
      mark_checked(path, doc, true, nullptr);
      return {};
    }
  }
  const SceneSource source = source_of(path);
  Builder b(source, *doc);
  error = b.check();
  assets = b.assets_named();
  mark_checked(path, doc, error.empty(), &assets);
  return error;
}

std::string build_scene_file(World& w, const std::string& path) {
  std::string error;
  std::shared_ptr<const Doc> doc = scene_doc(path, error);
  if (!doc) return error;
  const SceneSource source = source_of(path);
  Builder b(source, *doc);
  // The check just before this build (a scene switch checks first) holds
  // for the same unchanged files; anything else is checked here.
  if (!take_checked(path, doc))
    if (error = b.check(); !error.empty()) return error;
  b.build(w, true);
  return {};
}

}  // namespace platform
