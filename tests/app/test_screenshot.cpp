// Renders the running level offscreen through the real binary and checks the
// picture a player would see: not blank, and the path in the lower half.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/services/image_decode.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Screenshot, RunningLevelShowsThePath) {
  char dir_template[] = "/tmp/drovenmark-shot-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string png = dir + "/level.png";
  // A few seconds after the start button, before the bot looks into the pause panel.
  const std::string cmd = std::string(DROVENMARK_BINARY_DIR) + "/drovenmark --save-dir " + dir + "/save" +
                          " --start-scene 1 --autoplay --seed 1 --frames 200 --size 240x400 --screenshot " + png +
                          " > " + dir + "/out.txt 2>&1";
  int rc = std::system(cmd.c_str());
  std::string output = read_file(dir + "/out.txt");
  if (rc != 0 && output.find("cannot render offscreen") != std::string::npos)
    GTEST_SKIP() << "no offscreen OpenGL on this machine: " << output;
  ASSERT_EQ(rc, 0) << output;

  std::string bytes = read_file(png);
  platform::DecodedImage img = platform::decode_image(bytes, "level.png");
  ASSERT_TRUE(img.texture) << img.error;
  const platform::Texture& t = *img.texture;
  ASSERT_EQ(t.width, 240);
  ASSERT_EQ(t.height, 400);

  std::set<uint32_t> colours;
  int grey_lower = 0, lower = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
      if (y >= t.height / 2) {
        ++lower;
        // The path's floor: a mid grey, channels close together.
        int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
        if (hi - lo < 40 && lo > 50 && hi < 200) ++grey_lower;
      }
    }
  EXPECT_GE(colours.size(), 8u) << "the picture is nearly blank";
  EXPECT_GT(grey_lower, lower / 4) << "the path should fill much of the lower half";
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
