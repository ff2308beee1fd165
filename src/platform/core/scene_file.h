#pragma once
// Scenes as data. A scene file is JSON:
//
//   { "scene": "1",
//     "templates": [ object, ... ],    // held outside the scene (pool kinds, path pieces)
//     "objects":   [ object, ... ] }   // the scene's roots, in creation order
//
//   object: { "name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
//             "rect": { "anchor_min", "anchor_max", "size", "pivot", "offset", "raycast_target" },
//             "components": [ { "type": "Button", "enabled": true, <field>: <value>, ... } ],
//             "children": [ object, ... ] }
//   or a prefab: { "prefab": "prefabs/x.json", "name", ..., "set": { "Child/Path#Type": { <field>: <value> } } }
//
// Fields go by their reflected names. A reference is a path from a root
// ("Canvas/Panel", "MyPath/Piece[1]" when siblings share a name), a template
// path ("template:Enemy/Body"), with "#Type" for a component; null is empty.
// A list is an array (the reader gives the list its length); a record is an
// object; an asset is its name; a binding is {"target", "method", "argument"}.
// The scene dump's flat form (objects with "path" and world transforms) reads too.
//
// Everything is checked before anything is built: JSON that does not parse
// (with its line, column and, as far as read, object and field), unknown keys,
// component types and fields, values of the wrong kind, numbers that are not
// finite or outside the range their field gives (FieldRange in reflect.h),
// references that name nothing, bindings to methods the target lacks or with
// an argument it does not take, prefabs that are missing or not below the
// scene folder. Transforms: every "position" within 1e6 and every "scale"
// within 1e4 of zero in each axis; an object with a collider (a component
// type ending in "Collider") or a NavigationSurface on it or anywhere below it
// needs a positive "scale" in every axis (a flat or mirrored box breaks
// contacts and the navigation mesh; elsewhere, a zero scale hides an element).
// The first fault comes back as one message naming the file, the object and
// the field.
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class World;
class GameObject;

// Paths as scene files and dumps name objects: names from the root joined by
// '/', a name shared by siblings with its index among them
// ("MyPath/MiddlePiece[1]/Hurdle0"), after `prefix` ("template:" or "").
using ObjectPaths = std::unordered_map<const GameObject*, std::string>;
void collect_object_paths(const std::vector<GameObject*>& roots, const std::string& prefix, ObjectPaths& out);

struct SceneSource {
  std::string name;      // for messages (usually the file's path)
  std::string base_dir;  // where prefab paths start
};

// Reads and parses a file; empty error when fine.
std::string read_scene_file(const std::string& path, nlohmann::json& out);
// The same for text already in memory; `name` stands for the file in messages.
std::string parse_scene_text(const std::string& text, const std::string& name, nlohmann::json& out);

// Checks a scene document without building it: empty when fine.
std::string check_scene(const nlohmann::json& doc, const SceneSource& source);
// Checks, then builds the document's templates and objects into w (from a
// scene builder, so they wake with the scene). Nothing is built on an error.
std::string build_scene(World& w, const nlohmann::json& doc, const SceneSource& source);

// File forms of the two above.
std::string check_scene_file(const std::string& path);
std::string build_scene_file(World& w, const std::string& path);

// The world's templates and scene objects in the authoring form above (local
// transforms, fields that differ from a new component's), which reads back to
// the same scene.
nlohmann::json write_scene(World& w, const std::string& scene_name);
// A scene document as text for people: one object or field a line, short
// lists and small records on one.
std::string scene_text(const nlohmann::json& doc);

}  // namespace platform
