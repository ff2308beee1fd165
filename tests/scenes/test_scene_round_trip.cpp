// The scene reader and the two writers agree: a scene built from its file,
// dumped (the --dump-scene form) and built again from the dump gives the same
// dump; written in the authoring form and built again gives the same file.
// Every scene is looked at inside its builder, before it wakes: woken
// components add objects of their own (the path generator makes "MyPath").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scene_dump.h"
#include "level/fixture.h"
#include "platform/core/scene_file.h"
#include "scenes/game_scenes.h"

namespace {

using nlohmann::json;

const std::string kAssets = std::string(DROVENMARK_SOURCE_DIR) + "/assets";

// Builds a scene with `build` in a fresh World and returns what `look`
// makes of it before it wakes; `error` is what the build said.
json built(const std::function<std::string(platform::World&)>& build,
           const std::function<json(platform::World&)>& look, std::string& error) {
  test::GameFixture g;
  json seen;
  g.world.register_scene("probe", [&](platform::World& w) {
    error = build(w);
    seen = look(w);
  });
  EXPECT_TRUE(g.world.load_scene_now("probe"));
  return seen;
}

json dump_of(platform::World& w) {
  json d = app::dump_scene(w);
  // What differs between two builds and is no part of the scene.
  d.erase("scene");
  d.erase("frame");
  return d;
}

// Equal, with numbers within 1e-5 (relative beyond 1: an angle of 180 degrees
// in a float is only good to 1.5e-5); `where` says where the first difference is.
bool near(const json& a, const json& b, const std::string& at, std::string& where) {
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    if (std::fabs(x - y) <= 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)})) return true;
  } else if (a.is_object() && b.is_object()) {
    if (a.size() == b.size()) {
      for (auto& [k, v] : a.items())
        if (!b.contains(k) || !near(v, b[k], at + "." + k, where)) {
          if (where.empty()) where = at + "." + k + " (missing)";
          return false;
        }
      return true;
    }
  } else if (a.is_array() && b.is_array()) {
    if (a.size() == b.size()) {
      for (size_t i = 0; i < a.size(); ++i) {
        std::string here = at + "[" + std::to_string(i) + "]";
        if (a[i].is_object() && a[i].contains("path")) here = a[i]["path"].get<std::string>();
        if (!near(a[i], b[i], here, where)) return false;
      }
      return true;
    }
  } else if (a == b) {
    return true;
  }
  if (where.empty()) where = at + ": " + a.dump().substr(0, 200) + " vs " + b.dump().substr(0, 200);
  return false;
}

// Every scene file of the game, scene "1" first.
class SceneRoundTrip : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> game_scenes() {
  std::vector<std::string> names{scenes::kLevelScene};
  for (const std::string& n : scenes::scene_names(kAssets))
    if (n != scenes::kLevelScene) names.push_back(n);
  return names;
}

TEST_P(SceneRoundTrip, TheDumpReadsBackToTheSameDump) {
  const std::string path = scenes::scene_path(kAssets, GetParam());
  std::string error;
  json first = built([&](platform::World& w) { return platform::build_scene_file(w, path); }, dump_of, error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(first["objects"].empty());
  if (GetParam() == scenes::kLevelScene) {
    EXPECT_GT(first["objects"].size(), 100u);
    EXPECT_GT(first["templates"].size(), 3u) << "the path pieces and pool kinds";
  }

  json second = built(
      [&](platform::World& w) { return platform::build_scene(w, first, {"dump of " + path, kAssets + "/scenes"}); },
      dump_of, error);
  ASSERT_EQ(error, "");
  std::string where;
  EXPECT_TRUE(near(first, second, "", where)) << where;
}

TEST_P(SceneRoundTrip, TheWrittenSceneBuildsToTheSameFile) {
  const std::string path = scenes::scene_path(kAssets, GetParam());
  auto write = [&](platform::World& w) { return platform::write_scene(w, GetParam()); };
  std::string error;
  json first = built([&](platform::World& w) { return platform::build_scene_file(w, path); }, write, error);
  ASSERT_EQ(error, "");
  json second = built(
      [&](platform::World& w) { return platform::build_scene(w, first, {"written " + path, kAssets + "/scenes"}); },
      write, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(platform::scene_text(first), platform::scene_text(second));
}

INSTANTIATE_TEST_SUITE_P(GameScenes, SceneRoundTrip, ::testing::ValuesIn(game_scenes()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n = "scene_" + p.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
