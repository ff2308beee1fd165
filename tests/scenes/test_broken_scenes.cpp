// Broken scene files: each kind of fault is refused before anything is
// built, with one message that names the file, the object and the field.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/fixture.h"
#include "ads/house_games.h"
#include "platform/core/scene_file.h"
#include "platform/services/image_decode.h"
#include "scenes/game_scenes.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A folder of scene files, removed at the end of the test.
class SceneFolder {
 public:
  SceneFolder() {
    // A writable array, because mkdtemp replaces the trailing X's in place with the characters of
    // the folder it made.
    char templ[] = "/tmp/drovenmark-scenes-XXXXXX";
    if (mkdtemp(templ)) path_ = templ;
    // Made up front because write() opens files without creating folders, and some tests write
    // below prefabs/.
    fs::create_directories(path_ + "/scenes/prefabs");
  }
  ~SceneFolder() {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor: an exception leaving it would end the whole test program.
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string scenes() const { return path_ + "/scenes"; }
  // Writes scenes/<name> and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::string p = scenes() + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the caller gets the path. Writing a name again replaces the old content; name may
    // hold a subfolder, as in "prefabs/enemy.json".
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::string path_;
};

// A small scene that is fine: every case below breaks one thing of it.
const char* kGood = R"({
  "scene": "small",
  "objects": [
    { "name": "Ground", "scale": [10, 1, 40],
      "components": [ { "type": "BoxCollider", "size": [1, 0.2, 1] },
                      { "type": "NavigationSurface", "agent_radius": 0.4, "max_agents": 20 } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Panel", "rect": { "size": [300, 200] },
          "components": [ { "type": "Image", "sprite": "disc" },
                          { "type": "Animator" } ],
          "children": [
            { "name": "Button", "rect": { "size": [120, 40] },
              "components": [ { "type": "Image" },
                              { "type": "Button", "on_click": [ { "target": "Canvas/Panel", "method": "play", "argument": "slide" } ] } ] } ] } ] },
    { "name": "Camera", "components": [ { "type": "CameraFollow", "target": "Canvas/Panel", "offset": [0, 10, -11] } ] },
    { "name": "Pool", "components": [ { "type": "QuarnObjectPool",
        "objRegistry": [ { "template": "template:Enemy", "poolSize": 4 } ] } ] },
    { "name": "Squad", "components": [ { "type": "CapsuleCollider", "radius": 0.4, "height": 1.5 } ] }
  ],
  "templates": [ { "name": "Enemy", "components": [ { "type": "SphereCollider", "radius": 0.5 } ] } ]
})";

std::string check_text(const SceneFolder& folder, const std::string& text) {
  // Each call overwrites the same broken.json, so only the latest text is there to check. The
  // result is the checker's message, empty when the file is accepted.
  return platform::check_scene_file(folder.write("broken.json", text));
}

// kGood with `from` replaced by `to` (which must be there once).
std::string edited(const std::string& from, const std::string& to) {
  std::string s = kGood;
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Searching on from at + 1 finds a second occurrence. An ambiguous edit would break whichever
  // copy comes first, and the case could then test a different field than it says.
  EXPECT_EQ(s.find(from, at + 1), std::string::npos) << from << " is there twice";
  // Both checks above let the test go on, so the position is tested again: replace() at npos would
  // throw.
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The baseline for the cases below: as the unedited text passes, a fault reported there comes from
// the edit.
TEST(BrokenScenes, TheSmallSceneIsFine) {
  SceneFolder folder;
  EXPECT_EQ(check_text(folder, kGood), "");
}

// One row of the fault table: a label for the trace, the whole text of the broken file, and the
// pieces its message must contain, in whatever order.
struct Broken {
  const char* what;
  std::string text;
  std::vector<std::string> said;  // each part must be in the message (besides the file's name)
};

TEST(BrokenScenes, EachFaultIsNamedWithItsObjectAndField) {
  const std::vector<Broken> cases = {
      {"malformed JSON", edited("\"scene\": \"small\",", "\"scene\": \"small\""), {"not valid JSON", "line 3"}},
      {"not an object at the top", "[1, 2]", {"not a JSON object"}},
      {"unknown top-level key", edited("\"templates\":", "\"template\":"), {"unknown key \"template\""}},
      {"unknown object key", edited("\"name\": \"Squad\",", "\"name\": \"Squad\", \"positon\": [0, 0, 0],"),
       {"object 'Squad'", "unknown key \"positon\""}},
      {"unknown component type", edited("\"type\": \"CameraFollow\"", "\"type\": \"CameraFolow\""),
       {"object 'Camera'", "unknown component type \"CameraFolow\""}},
      {"unknown field", edited("\"offset\": [0, 10, -11]", "\"ofset\": [0, 10, -11]"),
       {"object 'Camera'", "CameraFollow", "field 'ofset'", "not a field"}},
      {"wrong value kind", edited("\"height\": 1.5", "\"height\": \"tall\""),
       {"object 'Squad'", "CapsuleCollider", "field 'height'", "wants a number"}},
      {"wrong kind in a list's record", edited("\"poolSize\": 4", "\"poolSize\": \"four\""),
       {"object 'Pool'", "field 'objRegistry[0].poolSize'", "whole number"}},
      {"a reference that names nothing", edited("\"target\": \"Canvas/Panel\", \"offset\"", "\"target\": \"Canvas/Panle\", \"offset\""),
       {"object 'Camera'", "field 'target'", "no object \"Canvas/Panle\""}},
      {"a template reference that names nothing", edited("\"template:Enemy\"", "\"template:Enemies\""),
       {"object 'Pool'", "objRegistry[0].template", "no object \"template:Enemies\""}},
      {"#Type missing on the named object",
       edited("\"type\": \"Canvas\" }", "\"type\": \"Canvas\" }, { \"type\": \"UIJoystick\", \"handle\": \"Camera#RectElement\" }"),
       {"object 'Canvas'", "UIJoystick", "field 'handle'", "\"Camera\" has no component RectElement"}},
      {"a component reference without #Type",
       edited("\"type\": \"Canvas\" }", "\"type\": \"Canvas\" }, { \"type\": \"UIJoystick\", \"handle\": \"Canvas/Panel\" }"),
       {"object 'Canvas'", "field 'handle'", "names no component (add #Type)"}},
      {"a binding to a method the target lacks", edited("\"method\": \"play\"", "\"method\": \"fly\""),
       {"object 'Canvas/Panel/Button'", "Button", "field 'on_click", "has a method \"fly\""}},
      {"a binding to an object that is not there", edited("\"target\": \"Canvas/Panel\", \"method\"", "\"target\": \"Canvas/Pane\", \"method\""),
       {"object 'Canvas/Panel/Button'", "field 'on_click", "\"Canvas/Pane\""}},
      {"a binding argument of the wrong kind", edited("\"argument\": \"slide\"", "\"argument\": 3"),
       {"object 'Canvas/Panel/Button'", "field 'on_click", "method \"play\"", "takes a string, not an int"}},
      {"an asset that is not there", edited("\"sprite\": \"disc\"", "\"sprite\": \"disk\""),
       {"object 'Canvas/Panel'", "Image", "field 'sprite'", "no asset \"disk\""}},
      {"a negative pool size", edited("\"poolSize\": 4", "\"poolSize\": -1"),
       {"object 'Pool'", "field 'objRegistry[0].poolSize'", "-1 is outside"}},
      {"a negative radius", edited("\"radius\": 0.4, \"height\"", "\"radius\": -0.4, \"height\""),
       {"object 'Squad'", "CapsuleCollider", "field 'radius'", "-0.4 is outside"}},
      {"a negative size", edited("\"size\": [1, 0.2, 1]", "\"size\": [1, -0.2, 1]"),
       {"object 'Ground'", "BoxCollider", "field 'size'", "outside"}},
      {"an absurd agent count", edited("\"max_agents\": 20", "\"max_agents\": 2000000000"),
       {"object 'Ground'", "NavigationSurface", "field 'max_agents'", "outside"}},
      {"a non-finite number", edited("\"agent_radius\": 0.4", "\"agent_radius\": 1e999"),
       {"object 'Ground'", "NavigationSurface", "field 'agent_radius'", "1e999 is not a finite number"}},
      {"a non-finite number in a vector", edited("\"offset\": [0, 10, -11]", "\"offset\": [0, 1e999, -11]"),
       {"object 'Camera'", "field 'offset'", "1e999 is not a finite number"}},
      {"a zero scale over a collider", edited("\"scale\": [10, 1, 40]", "\"scale\": [10, 0, 40]"),
       {"object 'Ground'", "\"scale\"", "positive"}},
      {"a negative scale above a collider",
       edited("{ \"name\": \"Squad\",", "{ \"name\": \"Squad\", \"scale\": [1, 1, -1],"), {"object 'Squad'", "\"scale\"", "positive"}},
      {"an absurd scale", edited("\"name\": \"Camera\",", "\"name\": \"Camera\", \"scale\": [1e5, 1, 1],"),
       {"object 'Camera'", "\"scale\"", "10000"}},
      {"a position far away", edited("\"name\": \"Camera\",", "\"name\": \"Camera\", \"position\": [0, 0, 2e6],"),
       {"object 'Camera'", "\"position\"", "goes beyond 1000000"}},
      {"a non-finite position", edited("\"name\": \"Camera\",", "\"name\": \"Camera\", \"position\": [0, 1e999, 0],"),
       {"object 'Camera'", "field 'position'", "1e999 is not a finite number", "line 16"}},
      {"a missing prefab", edited("{ \"name\": \"Squad\",", "{ \"prefab\": \"prefabs/squad.json\" }, { \"name\": \"Squad\","),
       {"prefabs/squad.json", "cannot be read"}},
      {"a prefab above the scene folder", edited("{ \"name\": \"Squad\",", "{ \"prefab\": \"../squad.json\" }, { \"name\": \"Squad\","),
       {"prefab \"../squad.json\"", "below the scene folder"}},
      // Copying or printing such a value recurses once per level.
      {"a value nested past any scene", edited("\"offset\": [0, 10, -11]", "\"offset\": " + std::string(200000, '[') + std::string(200000, ']')),
       {"object 'Camera'", "component CameraFollow", "nested deeper than 128 levels"}},
      {"a prefab by absolute path", edited("{ \"name\": \"Squad\",", "{ \"prefab\": \"/etc/passwd\" }, { \"name\": \"Squad\","),
       {"prefab \"/etc/passwd\"", "below the scene folder"}},
  };
  SceneFolder folder;
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = check_text(folder, c.text);
    // Fatal, so an accepted case ends the test here: the checks below would only repeat that the
    // message is empty.
    ASSERT_FALSE(error.empty()) << "accepted";
    // rfind with position 0 can match only at the start, so this asks that the message begins with
    // the file's full path.
    EXPECT_EQ(error.rfind(folder.scenes() + "/broken.json", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    for (const std::string& part : c.said) EXPECT_NE(error.find(part), std::string::npos) << part << " not in: " << error;
  }
}

TEST(BrokenScenes, AFaultInAPrefabNamesTheSceneThePrefabAndTheField) {
  SceneFolder folder;
  folder.write("prefabs/enemy.json",
               R"({ "object": { "name": "Enemy", "components": [ { "type": "SphereCollider", "radius": -1 } ] } })");
  // The scene text itself is sound; the only fault, a radius of -1, lies in the included file. The
  // message must therefore carry both file names besides the object and the field.
  std::string error = check_text(folder, edited("{ \"name\": \"Squad\",", "{ \"prefab\": \"prefabs/enemy.json\" }, { \"name\": \"Squad\","));
  EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("prefabs/enemy.json"), std::string::npos) << error;
  EXPECT_NE(error.find("object 'Enemy'"), std::string::npos) << error;
  EXPECT_NE(error.find("field 'radius'"), std::string::npos) << error;

  // A prefab's override is checked like the prefab's own fields.
  folder.write("prefabs/enemy.json", R"({ "object": { "name": "Enemy", "components": [ { "type": "SphereCollider" } ] } })");
  // The prefab was rewritten without its bad radius, so the fault now comes from the "set" block
  // alone. The field is named by the override's key and the field joined by a dot,
  // "#SphereCollider.radius".
  error = check_text(folder, edited("{ \"name\": \"Squad\",",
                                    R"({ "prefab": "prefabs/enemy.json", "set": { "#SphereCollider": { "radius": 1e999 } } }, { "name": "Squad",)"));
  EXPECT_NE(error.find("prefabs/enemy.json"), std::string::npos) << error;
  EXPECT_NE(error.find("#SphereCollider.radius'"), std::string::npos) << error;
  EXPECT_NE(error.find("1e999 is not a finite number"), std::string::npos) << error;
}

TEST(BrokenScenes, NothingOfABrokenFileIsBuilt) {
  SceneFolder folder;
  test::GameFixture g;
  std::string error;
  g.world.register_scene("probe", [&](platform::World& w) {
    // The message is carried out through the captured string, because the registered function
    // returns nothing and load_scene_now succeeds whether or not the file was built. The fault
    // sits in Squad, the last object: a builder that met it only on arrival would leave Ground,
    // Canvas, Camera and Pool behind as roots.
    error = platform::build_scene_file(w, folder.write("broken.json", edited("\"height\": 1.5", "\"height\": -1.5")));
  });
  ASSERT_TRUE(g.world.load_scene_now("probe"));
  EXPECT_NE(error.find("field 'height'"), std::string::npos) << error;
  std::vector<platform::GameObject*> roots;
  g.world.built_roots(roots, false);
  g.world.built_roots(roots, true);
  EXPECT_TRUE(roots.empty());
}

// A scene change to a broken file keeps the running scene, whole.
TEST(BrokenScenes, ASceneChangeToABrokenFileKeepsTheRunningScene) {
  SceneFolder folder;
  folder.write("good.json", kGood);
  folder.write("bad.json", edited("\"poolSize\": 4", "\"poolSize\": -4"));
  test::GameFixture g;
  scenes::register_game_scenes(g.world, folder.path());
  ASSERT_TRUE(g.world.load_scene_now("good"));
  g.frames(2);
  // The pointer and the scene id are kept to tell an untouched scene from one torn down and
  // rebuilt: a rebuild could give the same names, but the test asks for the same object and the
  // same id.
  platform::GameObject* panel = g.world.find("Panel");
  ASSERT_NE(panel, nullptr);
  const int scene_id = g.world.active_scene_id();

  // Unlike load_scene_now, this only asks for the change; it is carried out in the frames that
  // follow, so the result is looked at after them.
  g.world.load_scene("bad");
  g.frames(2);
  EXPECT_EQ(g.world.active_scene_name(), "good");
  EXPECT_EQ(g.world.active_scene_id(), scene_id);
  EXPECT_EQ(g.world.find("Panel"), panel);
  EXPECT_TRUE(g.log_has("bad.json: object 'Pool'")) << "the fault is logged";
  EXPECT_TRUE(g.log_has("objRegistry[0].poolSize"));

  // The broken file mended, the change goes through.
  folder.write("bad.json", kGood);
  // The same name is asked for again with no new registration, so the earlier refusal must not
  // stick to the scene.
  g.world.load_scene("bad");
  g.frames(1);
  EXPECT_EQ(g.world.active_scene_name(), "bad");
}

// Scene files are kept parsed between loads while they and their prefabs
// are unchanged, and a passed check holds while every asset it named still
// resolves; an edit of either file, or a picture gone, is seen at the next
// check. (Written files are dated back: one written this second is not kept.)
TEST(BrokenScenes, AnEditOfAKeptSceneItsPrefabOrItsPictureIsSeenAtTheNextCheck) {
  SceneFolder folder;
  // Counts down with each write, so every rewrite is dated a minute later than the one before: 60
  // minutes ago, then 59, then 58. The dates thus differ between versions while all stay well in
  // the past.
  int minutes_ago = 60;
  auto write_dated = [&](const std::string& name, const std::string& text) {
    std::string p = folder.write(name, text);
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago--));
    return p;
  };
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    // The text must contain from: find() would otherwise give npos, and replace() throws on that.
    return text.replace(text.find(from), from.size(), to);
  };
  const std::string good_prefab = R"({ "object": { "name": "Enemy", "components": [ { "type": "SphereCollider" } ] } })";
  const std::string good_scene =
      edited("{ \"name\": \"Squad\",", R"({ "prefab": "prefabs/enemy.json" },
        { "name": "Picture", "components": [ { "type": "RawImage", "texture": "pic.png" } ] },
        { "name": "Squad",)");
  set_house_assets_dir(folder.path());  // where "pic.png" is looked for
  write_dated("prefabs/enemy.json", good_prefab);
  ASSERT_TRUE(platform::write_png(folder.path() + "/pic.png", *platform::Texture::solid("pic", 2, 2, {1, 1, 1, 1})));
  // Dated back like the scene files, but by hand, since write_dated only writes text below
  // scenes/.
  fs::last_write_time(folder.path() + "/pic.png", fs::file_time_type::clock::now() - std::chrono::hours(2));
  const std::string scene = write_dated("kept.json", good_scene);
  ASSERT_EQ(platform::check_scene_file(scene), "");
  // Nothing changed between the two calls, so this one may answer from what the first kept, and
  // must give the same result.
  ASSERT_EQ(platform::check_scene_file(scene), "") << "kept, and still fine";

  struct Edit {
    const char* what;
    const char* file;  // under scenes/
    std::string text;  // empty: the file removed
    const char* said;  // in the fault; empty: fine again
  };
  // The rows build on each other, each starting from the files the last one left. Mending the
  // prefab must clear its fault, so the missing picture is then the only one, with neither the
  // scene nor the prefab touched. The picture is still missing in the last row, yet the message
  // has to name poolSize; Pool stands before Picture in the file.
  const std::vector<Edit> edits = {
      {"the prefab broken", "prefabs/enemy.json",
       replaced(good_prefab, "\"SphereCollider\"", "\"SphereCollider\", \"radius\": -1"), "field 'radius'"},
      {"the prefab mended", "prefabs/enemy.json", good_prefab, ""},
      {"the picture gone", "../pic.png", "", "no asset \"pic.png\""},
      {"the scene broken", "kept.json", replaced(good_scene, "\"poolSize\": 4", "\"poolSize\": -4"), "poolSize"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // The path starts at scenes/, so "../pic.png" climbs to the folder's root, where the picture
    // was written.
    if (e.text.empty())
      fs::remove(folder.scenes() + "/" + e.file);
    else
      write_dated(e.file, e.text);
    const std::string checked = platform::check_scene_file(scene);
    // Looks at the first character: an empty string here means the check is expected to pass.
    if (*e.said)
      EXPECT_NE(checked.find(e.said), std::string::npos) << checked;
    else
      EXPECT_EQ(checked, "");
  }

  // A build after a failed check checks again, and builds nothing.
  test::GameFixture g;
  std::string error;
  // The scene is still in the state of the last edit, with a poolSize of -4, and its check has
  // already failed once. Building must report the fault again and not take the kept parse for an
  // approval.
  g.world.register_scene("probe", [&](platform::World& w) { error = platform::build_scene_file(w, scene); });
  ASSERT_TRUE(g.world.load_scene_now("probe"));
  EXPECT_NE(error.find("poolSize"), std::string::npos) << error;
  std::vector<platform::GameObject*> roots;
  g.world.built_roots(roots, false);
  EXPECT_TRUE(roots.empty());
  // The assets folder is a setting shared by the whole program, so it is pointed back at the real
  // one for the tests that run after this.
  set_house_assets_dir(DROVENMARK_SOURCE_DIR "/assets");
}

// Reads its fields in an order the test turns around, as a component
// whose reading depends on more than its data would.
struct ReadsInTurn : platform::Component {
  // Lets scene text name this component by its type, as the "Turns" object below does. The switch
  // is static, so it governs every instance and can be turned between two loads without reaching
  // into a world.
  DM_COMPONENT(ReadsInTurn)
  static inline bool reversed = false;
  int first = 0, second = 0;
  std::vector<int> counts;
  void reflect(platform::Fields& f) override {
    // A loader that replayed its noted lookups by position alone would go wrong here: with
    // "first": 1 and "second": 2 noted in that order, a reversed read would put 1 into second and
    // 2 into first.
    if (reversed) {
      f("second", second);
      f("first", first);
    } else {
      f("first", first);
      f("second", second);
    }
    f("counts", counts);
  }
};

TEST(KeptScenes, EveryLoadOfAKeptFileBuildsWhatAFreshReadOfItBuilds) {
  SceneFolder folder;
  int minutes_ago = 60;
  auto write_dated = [&](const std::string& text) {
    std::string p = folder.write("kept.json", text);
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago--));
    return p;
  };
  // The objects, components and fields a build made, as the scene writer sees them.
  auto built = [](const std::function<std::string(platform::World&)>& build) {
    // A world of its own for each build, so nothing carries over between builds except what the
    // loader itself keeps. All of them use the scene name "probe", so the name cannot make two
    // texts differ.
    test::GameFixture g;
    std::string error;
    g.world.register_scene("probe", [&](platform::World& w) { error = build(w); });
    EXPECT_TRUE(g.world.load_scene_now("probe"));
    EXPECT_EQ(error, "");
    return platform::scene_text(platform::write_scene(g.world, "probe"));
  };
  auto fresh = [&](const std::string& text) {
    return built([&](platform::World& w) {
      // Parses the text in memory and builds from that, without going through the file, so it
      // gives the reference result to compare with. The folder is still passed as the place the
      // scene comes from.
      return platform::build_scene(w, json::parse(text), {"fresh", folder.scenes()});
    });
  };
  // Adds two objects to kGood: Turns, with fields whose reading order can be turned and a list
  // that can grow, and Label, with a rectangle that can be moved.
  const std::string scene = edited("{ \"name\": \"Squad\",", R"({ "name": "Turns",
        "components": [ { "type": "ReadsInTurn", "first": 1, "second": 2, "counts": [3, 4] } ] },
        { "name": "Label", "rect": { "anchor_min": [0, 1], "offset": [12, -30] } },
        { "name": "Squad",)");

  struct Case {
    const char* what;
    std::string text;  // what the file holds at the third load
  };
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    EXPECT_NE(text.find(from), std::string::npos) << from;
    return text.replace(text.find(from), from.size(), to);
  };
  // The rows change the file in different ways: a value alone, the set of fields, their order, a
  // reference, a list's length, a rectangle. The first row writes the same text under a new date,
  // so a changed date alone must not change the result.
  const std::vector<Case> cases = {
      {"unchanged", scene},
      {"a value changed", replaced(scene, "\"poolSize\": 4", "\"poolSize\": 6")},
      {"a field added", replaced(scene, "{ \"type\": \"Image\" }", "{ \"type\": \"Image\", \"color\": \"#ff000080\" }")},
      {"a field taken out", replaced(scene, ", \"offset\": [0, 10, -11]", "")},
      {"fields in another order", replaced(scene, "\"first\": 1, \"second\": 2", "\"second\": 2, \"first\": 1")},
      {"a reference moved", replaced(scene, "\"target\": \"Canvas/Panel\", \"offset\"", "\"target\": \"Squad\", \"offset\"")},
      {"a list longer", replaced(scene, "[3, 4]", "[3, 4, 5]")},
      {"a rectangle moved", replaced(scene, "\"offset\": [12, -30]", "\"offset\": [12, -31]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadsInTurn::reversed = false;
    // Puts the base text back after the previous row's version. With two writes a row and eight
    // rows, the dates run from 60 to 45 minutes ago, each later than the last.
    const std::string path = write_dated(scene);
    auto from_file = [&](platform::World& w) { return platform::build_scene_file(w, path); };
    const std::string first = built(from_file);  // read, checked, and its lookups noted
    EXPECT_EQ(first, fresh(scene));
    // Two builds that both lost the field would still be equal, so the text is checked for the
    // value itself.
    EXPECT_NE(first.find("\"first\":1"), std::string::npos) << first;
    EXPECT_EQ(built(from_file), first) << "built again from what was kept";
    // The file is unchanged here; only the component's reading order differs, so the values must
    // still go to their fields by name.
    ReadsInTurn::reversed = true;
    EXPECT_EQ(built(from_file), first) << "a component that reads its fields in another order";
    ReadsInTurn::reversed = false;
    write_dated(c.text);
    // The first load after the rewrite has to notice the new file. The second must match as well,
    // which shows that what was kept now belongs to the new text and not to the base scene.
    EXPECT_EQ(built(from_file), fresh(c.text)) << "the file as it is now";
    EXPECT_EQ(built(from_file), fresh(c.text)) << "and again from what was kept of it";
  }
}

}  // namespace
