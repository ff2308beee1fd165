// Our wall rasterizing against rcRasterizeTriangles: triangles of every
// slant and size, partly outside the field, above and below it, into
// columns that already hold spans (so that spans held whole are dropped)
// and into empty ones. Every column's spans must come out the same.
#include "platform/navigation/navigation_walls.h"
#include "platform/navigation/recast_owners.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldFree>;

// A field with some columns already filled, as the boxes' solid columns
// fill it before their walls go in.
Heightfield prefilled(unsigned seed, int w, int h, float cs, float ch) {
  std::mt19937 rng(seed);
  rcContext ctx(false);
  Heightfield hf(rcAllocHeightfield());
  const float bmin[3] = {-1.3f, -0.7f, 2.1f}, bmax[3] = {-1.3f + w * cs, 6.0f, 2.1f + h * cs};
  EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, cs, ch));
  std::uniform_int_distribution<int> cell(0, 9), bottom(0, 60), height(1, 80), area(0, 2);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      if (cell(rng) < 4) continue;
      const int b = bottom(rng);
      EXPECT_TRUE(rcAddSpan(&ctx, *hf, x, z, static_cast<unsigned short>(b), static_cast<unsigned short>(b + height(rng)),
                            static_cast<unsigned char>(area(rng) ? RC_WALKABLE_AREA : RC_NULL_AREA), 4));
    }
  return hf;
}

std::string columns(const rcHeightfield& hf) {
  std::string out;
  for (int i = 0; i < hf.width * hf.height; ++i) {
    for (const rcSpan* s = hf.spans[i]; s; s = s->next)
      out += std::to_string(s->smin) + "-" + std::to_string(s->smax) + ":" + std::to_string(s->area) + " ";
    out += "|";
  }
  return out;
}

TEST(Walls, SpansAreRecastsOwn) {
  struct Case {
    const char* name;
    float cs, ch;
    bool upright;  // walls: two corners straight above the others
    bool on_lines;  // corners on cell lines
  } cases[] = {
      {"walls", 0.5f, 0.05f, true, false},
      {"walls on cell lines", 0.5f, 0.05f, true, true},
      {"any slant", 0.5f, 0.05f, false, false},
      {"any slant, odd cells", 0.37f, 0.11f, false, false},
      {"corners on cell lines", 0.25f, 0.1f, false, true},
  };
  for (const Case& c : cases)
    for (unsigned seed = 1; seed <= 30; ++seed) {
      const int w = 30 + static_cast<int>(seed % 4) * 7, h = 25 + static_cast<int>(seed % 3) * 9;
      Heightfield ours = prefilled(seed, w, h, c.cs, c.ch), theirs = prefilled(seed, w, h, c.cs, c.ch);
      std::mt19937 rng(seed * 7 + 1);
      std::uniform_real_distribution<float> px(-3, w * c.cs + 1), py(-2, 7), pz(1, 3 + h * c.cs), len(0.1f, 12);
      std::uniform_int_distribution<int> line_x(-2, w + 2), line_z(-2, h + 2);
      std::vector<float> verts;
      std::vector<int> tris;
      for (int t = 0; t < 60; ++t) {
        auto point = [&](float x, float y, float z) {
          if (c.on_lines) {
            x = ours->bmin[0] + line_x(rng) * c.cs;
            z = ours->bmin[2] + line_z(rng) * c.cs;
          }
          verts.insert(verts.end(), {x, y, z});
          return static_cast<int>(verts.size() / 3 - 1);
        };
        if (c.upright) {
          // A quad standing on the ground, as two triangles.
          const float x0 = px(rng), z0 = pz(rng), y0 = py(rng), y1 = y0 + len(rng) * 0.3f;
          const int a = point(x0, y0, z0);
          const float x1 = c.on_lines ? 0 : x0 + len(rng) - 6, z1 = c.on_lines ? 0 : z0 + len(rng) - 6;
          const int b = point(x1, y0, z1);
          verts.insert(verts.end(), {verts[b * 3], y1, verts[b * 3 + 2], verts[a * 3], y1, verts[a * 3 + 2]});
          const int bt = b + 1, at = b + 2;
          tris.insert(tris.end(), {a, b, bt, a, bt, at});
        } else {
          const int a = point(px(rng), py(rng), pz(rng));
          const int b = point(px(rng), py(rng), pz(rng));
          const int d = point(px(rng), py(rng), pz(rng));
          tris.insert(tris.end(), {a, b, d});
        }
      }
      const int nt = static_cast<int>(tris.size() / 3);
      rcContext ctx(false);
      for (unsigned char area : {RC_NULL_AREA, RC_WALKABLE_AREA}) {
        std::vector<unsigned char> areas(static_cast<size_t>(nt), area);
        ASSERT_TRUE(rasterize_triangles(ctx, verts.data(), tris.data(), nt, area, *ours, 4));
        ASSERT_TRUE(rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                         areas.data(), nt, *theirs, 4));
        ASSERT_EQ(columns(*ours), columns(*theirs)) << c.name << ", seed " << seed << ", area " << int(area);
      }
    }
}

}  // namespace
}  // namespace platform
