// The game's scenes loaded again resolve none of their assets again: the
// textures and clips of the first load are the ones the next load's images
// and sources hold (so a window's uploads of them stay good), in the same
// World or a new one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menus/screen_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/ui/image.h"
#include "scenes/game_scenes.h"

using namespace platform;

namespace {

const std::string kAssets = DROVENMARK_SOURCE_DIR "/assets";

void collect(GameObject* o, std::set<const void*>& out) {
  for (Component* c : o->components()) {
    if (auto* im = dynamic_cast<Image*>(c); im && im->sprite) out.insert(im->sprite->texture.get());
    if (auto* s = dynamic_cast<AudioSource*>(c); s && s->clip) out.insert(s->clip.get());
  }
  for (GameObject* child : o->children()) collect(child, out);
}

// The textures under every sprite and the clips the scene's objects and
// templates hold, active or not (a window uploads textures by their address).
std::set<const void*> held_assets(World& w) {
  std::set<const void*> out;
  for (bool templates : {false, true}) {
    std::vector<GameObject*> roots;
    w.built_roots(roots, templates);
    for (GameObject* o : roots) collect(o, out);
  }
  return out;
}

TEST(SceneAssets, ASceneLoadedAgainResolvesNoAssetAgain) {
  for (const char* scene : {scenes::kLevelScene, "main_menu"}) {
    SCOPED_TRACE(scene);
    std::set<const void*> first;
    size_t resolved = 0;
    {
      test::ScreenFixture f;
      scenes::register_game_scenes(f.world, kAssets);
      ASSERT_TRUE(f.world.load_scene_now(scene));
      first = held_assets(f.world);
      ASSERT_GT(first.size(), 10u);
      resolved = asset_cache_stats().resolved;
      ASSERT_TRUE(f.world.load_scene_now(scene));
      EXPECT_EQ(asset_cache_stats().resolved, resolved) << "the same World";
      EXPECT_EQ(held_assets(f.world), first);
    }
    test::ScreenFixture f;
    scenes::register_game_scenes(f.world, kAssets);
    ASSERT_TRUE(f.world.load_scene_now(scene));
    EXPECT_EQ(asset_cache_stats().resolved, resolved) << "a new World";
    EXPECT_EQ(held_assets(f.world), first);
  }
}

}  // namespace
