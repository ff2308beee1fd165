// Resolved assets kept by type and name: a name goes to its resolver once,
// a changed stamp makes it go again, and the kept memory stays within the
// bound, least recently asked for out first, shared blocks counted once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/core/assets.h"

namespace platform {
namespace {

// "NAME" or "NAME:BYTES"; names starting with "shared" share one block.
struct TestAsset {
  std::string name;
  size_t bytes = 0;
};

std::map<std::string, int, std::less<>> g_made;  // resolver calls by name
std::string g_version = "1";                     // the stamp of every name
const char kSharedBlock = 0;

std::shared_ptr<void> make_test_asset(std::string_view name) {
  ++g_made[std::string(name)];
  if (name.starts_with("unknown")) return nullptr;
  auto a = std::make_shared<TestAsset>();
  a->name = std::string(name);
  if (auto colon = name.find(':'); colon != std::string_view::npos)
    a->bytes = std::stoul(std::string(name.substr(colon + 1)));
  return a;
}

[[maybe_unused]] const bool kTestAssets = register_asset_resolver(
    typeid(TestAsset), &make_test_asset,
    {.memory = [](const void* p) -> AssetMemory {
       const auto* a = static_cast<const TestAsset*>(p);
       return {a->name.starts_with("shared") ? static_cast<const void*>(&kSharedBlock) : a, a->bytes};
     },
     .stamp = [](std::string_view) { return g_version; }});

class KeptAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_asset_cache();
    g_made.clear();
    g_version = "1";
    old_budget_ = set_asset_cache_budget(kAssetCacheBudget);
  }
  void TearDown() override {
    clear_asset_cache();
    set_asset_cache_budget(old_budget_);
  }
  static std::shared_ptr<TestAsset> get(std::string_view name) { return resolve_asset<TestAsset>(name); }
  static int made(const std::string& name) { return g_made.count(name) ? g_made[name] : 0; }

  size_t old_budget_ = 0;
};

TEST_F(KeptAssets, ANameIsResolvedOnceAndSharedAfterwards) {
  auto first = get("a:100");
  ASSERT_TRUE(first);
  const AssetCacheStats before = asset_cache_stats();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get("a:100"), first);
  EXPECT_EQ(made("a:100"), 1);
  const AssetCacheStats after = asset_cache_stats();
  EXPECT_EQ(after.resolved, before.resolved);
  EXPECT_EQ(after.hits, before.hits + 3);
  EXPECT_EQ(after.bytes, 100u);

  first.reset();
  EXPECT_TRUE(get("a:100")) << "kept when no holder is left";
  EXPECT_EQ(made("a:100"), 1);

  EXPECT_FALSE(get("unknown"));
  EXPECT_FALSE(get("unknown"));
  EXPECT_EQ(made("unknown"), 2) << "a name nobody knows is not remembered as missing";
}

TEST_F(KeptAssets, AChangedStampResolvesTheNameAgain) {
  auto v1 = get("a:10");
  g_version = "2";
  auto v2 = get("a:10");
  EXPECT_NE(v1, v2);
  EXPECT_EQ(made("a:10"), 2);
  EXPECT_EQ(get("a:10"), v2) << "the new copy is kept in its place";
  EXPECT_EQ(asset_cache_stats().bytes, 10u) << "the old copy's memory is no longer counted";
}

TEST_F(KeptAssets, TheBoundLetsTheLeastRecentlyAskedForGo) {
  set_asset_cache_budget(300);
  get("a:100");
  get("b:100");
  get("c:100");
  get("a:100");  // b is now the oldest
  const size_t evicted = asset_cache_stats().evicted;
  get("d:100");
  EXPECT_EQ(asset_cache_stats().evicted, evicted + 1);
  EXPECT_LE(asset_cache_stats().bytes, 300u);
  get("a:100");
  get("c:100");
  get("d:100");
  EXPECT_EQ(made("a:100") + made("c:100") + made("d:100"), 3) << "the three most recent stayed";
  get("b:100");
  EXPECT_EQ(made("b:100"), 2) << "the oldest went first";

  get("huge:301");
  get("huge:301");
  EXPECT_EQ(made("huge:301"), 2) << "an asset larger than the bound is not kept";
  EXPECT_LE(asset_cache_stats().bytes, 300u);

  set_asset_cache_budget(100);
  EXPECT_LE(asset_cache_stats().bytes, 100u) << "a lower bound applies at once";
}

TEST_F(KeptAssets, ABlockSharedByManyAssetsIsCountedOnce) {
  set_asset_cache_budget(1000);
  for (const char* n : {"shared1:600", "shared2:600", "shared3:600"}) get(n);
  EXPECT_EQ(asset_cache_stats().bytes, 600u);
  EXPECT_EQ(asset_cache_stats().kept, 3u);
  get("other:500");  // over the bound: the shared block goes only when all three have
  EXPECT_EQ(asset_cache_stats().bytes, 500u);
  EXPECT_EQ(asset_cache_stats().kept, 1u);
}

// A stamp tells a file apart from any later state of it: another size,
// another write time, gone. A file written within the last second has none
// (a second write in the same clock tick could not be told apart).
TEST(FileStamp, ChangesWithTheFileAndIsEmptyWhileItIsFresh) {
  namespace fs = std::filesystem;
  const std::string path = ::testing::TempDir() + "/stamp_" + std::to_string(::getpid());
  auto write = [&](const char* text, int hours_ago) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    if (hours_ago) fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours_ago));
  };
  write("one", 0);
  EXPECT_EQ(file_stamp(path), "") << "just written";
  write("one", 2);
  const std::string one = file_stamp(path);
  EXPECT_NE(one, "");
  EXPECT_EQ(file_stamp(path), one) << "unchanged";
  write("three", 2);
  EXPECT_NE(file_stamp(path), one) << "another size";
  const std::string three = file_stamp(path);
  write("three", 3);
  EXPECT_NE(file_stamp(path), three) << "the same size, another time";
  fs::remove(path);
  EXPECT_EQ(file_stamp(path), "") << "gone";
}

}  // namespace
}  // namespace platform
