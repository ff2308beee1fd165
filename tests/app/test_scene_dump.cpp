// The scene dump of a level left waiting on its start panel: readable JSON
// that shows the level as the transcript describes it, with references
// written as paths of objects in the dump.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/core/scene_file.h"

namespace {

using nlohmann::json;

class SceneDump : public ::testing::Test {
 protected:
  // One run serves every test of the suite.
  static void SetUpTestSuite() {
    app_test::TempDir dir;
    run_ = app_test::run_game({"--headless", "--frames", "120", "--seed", "1", "--save-dir", dir / "save",
                               "--start-scene", "1", "--dump-scene", dir / "scene.json"},
                              dir / "home");
    text_ = app_test::read_file(dir / "scene.json");
  }

  void SetUp() override {
    ASSERT_EQ(run_.exit_code, 0) << run_.describe();
    dump_ = json::parse(text_, nullptr, false);
    ASSERT_FALSE(dump_.is_discarded()) << "not JSON:\n" << text_.substr(0, 500);
    ASSERT_TRUE(dump_["objects"].is_array());
    for (json& o : dump_["objects"]) by_path_[o.value("path", "")].push_back(&o);
    for (json& o : dump_["templates"]) by_path_[o.value("path", "")].push_back(&o);
  }

  // The first object with this path; fails the test when there is none. A
  // copy, so that reading a missing key gives null, not undefined behaviour.
  json object(const std::string& path) {
    auto it = by_path_.find(path);
    if (it == by_path_.end()) {
      ADD_FAILURE() << "no object " << path << " in the dump";
      return json::object();
    }
    return *it->second.front();
  }

  json fields_of(const std::string& path, const std::string& type) {
    json o = object(path);
    for (json& c : o["components"])
      if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no component " << type << " on " << path;
    return json::object();
  }

  inline static app_test::Run run_;
  inline static std::string text_;
  json dump_;
  std::map<std::string, std::vector<json*>> by_path_;
};

TEST_F(SceneDump, DescribesTheLevelWaitingOnItsStartPanel) {
  EXPECT_EQ(dump_["scene"], "1");
  EXPECT_EQ(dump_["frame"], 120);

  EXPECT_EQ(object("Canvas/StartPanel")["active_in_hierarchy"], true);
  EXPECT_EQ(object("Canvas/IngamePanel")["active_in_hierarchy"], false);
  // No character runs before start is pressed.
  for (int n = 1; n <= 7; ++n) {
    json c = object("Players/Character" + std::to_string(n));
    EXPECT_EQ(c["tag"], "Player");
    EXPECT_EQ(c["active_in_hierarchy"], false) << "character " << n;
  }

  // The path has as many middle pieces as the transcript announced.
  EXPECT_EQ(object("MyPath")["active_in_hierarchy"], true);
  object("MyPath/StartingPiece");
  object("MyPath/EndingPiece");
  std::vector<app_test::LevelStart> starts = app_test::level_starts(run_.out);
  ASSERT_EQ(starts.size(), 1u) << run_.out;
  EXPECT_EQ(starts[0].level, 1);
  // Siblings that share a name are told apart by their index: MiddlePiece[0], [1], ...
  size_t middle = 0;
  for (const auto& [path, objects] : by_path_)
    if (path == "MyPath/MiddlePiece" ||
        (path.rfind("MyPath/MiddlePiece[", 0) == 0 && path.find('/', 7) == std::string::npos))
      middle += objects.size();
  EXPECT_EQ(middle, static_cast<size_t>(starts[0].middle_pieces));
  for (const auto& [path, objects] : by_path_) EXPECT_EQ(objects.size(), 1u) << "two objects share the path " << path;
}

TEST_F(SceneDump, EveryObjectHasItsTransformAndComponents) {
  for (json& o : dump_["objects"]) {
    SCOPED_TRACE(o["path"].dump());
    EXPECT_TRUE(o["tag"].is_string());
    EXPECT_TRUE(o["active_self"].is_boolean());
    EXPECT_TRUE(o["active_in_hierarchy"].is_boolean());
    // An object can be active in the hierarchy only when active itself.
    if (o["active_in_hierarchy"] == true) {
      EXPECT_EQ(o["active_self"], true);
    }
    for (const char* key : {"position", "rotation", "scale"}) {
      ASSERT_TRUE(o[key].is_array()) << key;
      ASSERT_EQ(o[key].size(), 3u) << key;
      for (const json& v : o[key]) EXPECT_TRUE(v.is_number()) << key;
    }
    ASSERT_TRUE(o["components"].is_array());
    for (json& c : o["components"]) {
      EXPECT_TRUE(c["type"].is_string() && !c["type"].get<std::string>().empty()) << c.dump();
      EXPECT_TRUE(c["enabled"].is_boolean()) << c["type"];
      EXPECT_TRUE(c["fields"].is_object()) << c["type"];
    }
  }
  json camera = fields_of("Main Camera", "CameraFollow");
  EXPECT_TRUE(camera["follow_speed"].is_number());
  EXPECT_TRUE(camera["offset"].is_array() && camera["offset"].size() == 3u) << camera.dump();
  EXPECT_EQ(camera["target"], "LookAtPoint");
}

TEST_F(SceneDump, ReferencesAreWrittenAsPaths) {
  // Object references by path.
  json starter = fields_of("GameStarter", "game_starter");
  EXPECT_EQ(starter["start_panel"], "Canvas/StartPanel");
  EXPECT_EQ(starter["IngamePanel"], "Canvas/IngamePanel");
  ASSERT_TRUE(starter["Player"].is_array());
  ASSERT_EQ(starter["Player"].size(), 8u) << "element 0 stays empty, then weapons 1 to 7";
  EXPECT_TRUE(starter["Player"][0].is_null());
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(starter["Player"][n], "Players/Character" + std::to_string(n));
  json button = fields_of("Canvas/StartPanel/StartButton", "Button");
  ASSERT_TRUE(button["on_click"].is_array() && !button["on_click"].empty());
  EXPECT_EQ(button["on_click"][0]["target"], "GameStarter");
  EXPECT_EQ(button["on_click"][0]["method"], "start_the_game");

  // Component references as "path#type", and each names a component in the dump.
  EXPECT_EQ(starter["MyLevelInfoScript"], "LevelsInfo#LevelsInfo");
  int component_refs = 0;
  std::function<void(const json&)> walk = [&](const json& v) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      size_t hash = s.rfind('#');
      if (hash == std::string::npos) return;
      ++component_refs;
      const std::string path = s.substr(0, hash), type = s.substr(hash + 1);
      bool found = false;
      for (json* o : by_path_[path])
        for (json& c : (*o)["components"]) found = found || c["type"] == type;
      EXPECT_TRUE(found) << s << " names no component in the dump";
    } else if (v.is_structured()) {
      for (const json& x : v) walk(x);
    }
  };
  for (json& o : dump_["objects"])
    for (json& c : o["components"]) walk(c["fields"]);
  EXPECT_GT(component_refs, 0);
}

// The templates are in the dump too, so every reference resolves and the
// dump of a running level reads back as a scene.
TEST_F(SceneDump, ReadsBackAsAScene) {
  ASSERT_TRUE(dump_["templates"].is_array());
  object("template:Enemy");
  object("template:MiddlePiece");
  EXPECT_EQ(platform::check_scene(dump_, {"dump", std::string(DROVENMARK_SOURCE_DIR) + "/assets/scenes"}), "");
}

}  // namespace
