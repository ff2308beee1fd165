// A broken start scene: the game says what is wrong with the file, where,
// and exits 1 without a crash and without touching the save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using app_test::TempDir;
using nlohmann::json;

// The first component of type `type` anywhere in the scene's objects.
json* component(json& objects, const std::string& type) {
  // Searches depth first, an object's own components before its children, and returns the first
  // match. The pointer leads into the document itself, so writing through it edits the scene.
  for (json& o : objects) {
    if (o.contains("components"))
      for (json& c : o["components"])
        if (c["type"] == type) return &c;
    if (o.contains("children"))
      if (json* c = component(o["children"], type)) return c;
  }
  // Null means that no object has the component. The edits below use the pointer at once, so the
  // start scene must hold a QuarnObjectPool and a Button.
  return nullptr;
}

struct Breakage {
  const char* what;
  std::function<std::string(const std::string& text)> edit;  // the good file's text to the broken one
  std::vector<std::string> said;
};

std::string with_json(const std::string& text, const std::function<void(json&)>& change) {
  // The text must still be valid JSON here, as parse throws otherwise. The case that cuts the file
  // short therefore edits the text directly.
  json doc = json::parse(text);
  change(doc);
  return doc.dump(1);
}

TEST(BrokenStartScene, ExitsOneNamingTheFileObjectAndField) {
  const std::vector<Breakage> cases = {
      {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }, {"not valid JSON at line"}},
      {"a negative pool size",
       [](const std::string& t) {
         // The document stays valid JSON and only a value is out of range, so the message has to
         // give the path to the field, index included, instead of a line number.
         return with_json(t, [](json& d) { (*component(d["objects"], "QuarnObjectPool"))["objRegistry"][0]["poolSize"] = -1; });
       },
       {"component QuarnObjectPool", "field 'objRegistry[0].poolSize'", "-1 is outside"}},
      {"a button bound to a method that is not there",
       [](const std::string& t) {
         return with_json(t, [](json& d) { (*component(d["objects"], "Button"))["on_click"][0]["method"] = "no_such_method"; });
       },
       {"component Button", "field 'on_click[0]'", "has a method \"no_such_method\""}},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string assets = dir / "assets";
    // The breakage goes into a full copy, so the real data files stay whole and the rest of the
    // game's data is there as usual.
    std::filesystem::copy(DROVENMARK_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const std::string scene = assets + "/scenes/1.json";
    app_test::write_file(scene, c.edit(app_test::read_file(scene)));

    // The game runs as a child process and inherits this variable, which points it at the copy. It
    // is cleared straight after the run so that later tests get their usual data.
    setenv("DROVENMARK_ASSETS", assets.c_str(), 1);
    app_test::Run r = app_test::run_game({"--headless", "--frames", "5", "--start-scene", "1", "--save-dir", dir / "s"}, dir / "home");
    unsetenv("DROVENMARK_ASSETS");

    EXPECT_EQ(r.exit_code, 1) << r.describe();
    // The full path of the copied file is expected, which also shows that the game read the copy.
    EXPECT_NE(r.err.find("Scene \"1\" cannot be built: " + scene + ": "), std::string::npos) << r.describe();
    for (const std::string& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.describe();
    EXPECT_EQ(r.err.find("staying in"), std::string::npos) << "there is no scene to stay in\n" << r.describe();
  }
}

}  // namespace
