// Writes the house content built into the game, in assets/house/: the list
// of sixteen of our games, their 512 x 512 icon atlas and five interstitial
// pictures. It is our older catalogue, drawn as framed tiles with a block
// letter, so a screen shows plainly whether the built-in games or the
// promotion site's are up.
//   make_house_content ASSETS/house
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct HouseGame {
  const char* package;
  const char* title;
  uint32_t light, dark;  // 0xRRGGBB, the tile's gradient
};

// In the order of the list and the atlas cells.
const HouseGame kCatalogue[16] = {
    {"com.drovenmark.harborhounds", "Harbor Hounds", 0x6FB7D9, 0x1F4E6B},
    {"com.drovenmark.ironorchard", "Iron Orchard", 0xA7C46B, 0x3D5420},
    {"com.drovenmark.lampwick", "Lampwick", 0xF2C96B, 0x7A4E12},
    {"com.drovenmark.saltmarsh", "Salt Marsh", 0x9CCFC0, 0x2E5F55},
    {"com.drovenmark.cindercart", "Cinder Cart", 0xE88A5C, 0x6B2514},
    {"com.drovenmark.owlpost", "Owl Post", 0xC7A6E0, 0x4A2A66},
    {"com.drovenmark.tinroof", "Tin Roof", 0xB9C0C7, 0x454C54},
    {"com.drovenmark.kettledrum", "Kettle Drum", 0xE0707A, 0x6B1A24},
    {"com.drovenmark.fernway", "Fernway", 0x8FD48A, 0x22572A},
    {"com.drovenmark.starwharf", "Star Wharf", 0x8A9BE8, 0x232C6B},
    {"com.drovenmark.mudlark", "Mudlark", 0xC9A27A, 0x553A1E},
    {"com.drovenmark.gullrock", "Gull Rock", 0xDDE6EE, 0x5A6A78},
    {"com.drovenmark.brassbell", "Brass Bell", 0xE6C45C, 0x6A5212},
    {"com.drovenmark.wolfden", "Wolf Den", 0x9AA0B8, 0x2B2F45},
    {"com.drovenmark.plumtree", "Plum Tree", 0xD27FB8, 0x5C1A48},
    {"com.drovenmark.hayride", "Hay Ride", 0xEAD58A, 0x7A6420},
};
// The games of interstitial pictures 1 to 5 (cells of the list above).
const int kPictureGames[5] = {2, 5, 9, 12, 15};

struct Rgb {
  float r, g, b;
};
Rgb rgb(uint32_t c) { return {float((c >> 16) & 255), float((c >> 8) & 255), float(c & 255)}; }
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 255) {}
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = uint8_t(std::lround(c.r));
    p[1] = uint8_t(std::lround(c.g));
    p[2] = uint8_t(std::lround(c.b));
    p[3] = 255;
  }
  // A diagonal gradient with a frame, over the rectangle [x0, x0+w) x [y0, y0+h).
  void tile(int x0, int y0, int w, int h, const HouseGame& g, int frame) {
    const Rgb light = rgb(g.light), dark = rgb(g.dark), edge = mix(dark, {20, 20, 24}, 0.5f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool border = x < frame || y < frame || x >= w - frame || y >= h - frame;
        const float t = float(x + y) / float(w + h);
        set(x0 + x, y0 + y, border ? edge : mix(light, dark, t));
      }
  }
  // Text from stb's bitmap font, each font pixel a square of `scale`, centred on cx.
  void text(const std::string& s, int cx, int y, float scale, Rgb c) {
    static char buffer[64000];
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
    const float width = float(stb_easy_font_width(const_cast<char*>(s.c_str()))) * scale;
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q, v += 16) {  // four vertices of x, y, z, colour
      const int x0 = int(cx - width / 2 + v[0] * scale), y0 = int(y + v[1] * scale);
      const int x1 = int(cx - width / 2 + v[8] * scale), y1 = int(y + v[9] * scale);
      for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) set(px, py, c);
    }
  }
  bool save(const std::string& path) const {
    return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

std::string initial(const HouseGame& g) { return std::string(1, g.title[0]); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_house_content ASSETS/house\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);

  std::ofstream list(out / "games.txt", std::ios::binary);
  for (const HouseGame& g : kCatalogue) list << g.package << "," << g.title << ",\n";
  if (!list) return 1;

  // Four rows of four 128-pixel cells, the first row at the top.
  Picture atlas(512, 512);
  for (int k = 0; k < 16; ++k) {
    const HouseGame& g = kCatalogue[k];
    const int x0 = (k % 4) * 128, y0 = (k / 4) * 128;
    atlas.tile(x0, y0, 128, 128, g, 6);
    atlas.text(initial(g), x0 + 64, y0 + 22, 11.0f, {250, 250, 245});
  }
  if (!atlas.save((out / "icons.png").string())) return 1;

  for (int r = 0; r < 5; ++r) {
    const HouseGame& g = kCatalogue[kPictureGames[r]];
    Picture inst(480, 800);
    inst.tile(0, 0, 480, 800, g, 18);
    inst.text(initial(g), 240, 150, 40.0f, {250, 250, 245});
    inst.text(g.title, 240, 560, 6.0f, {250, 250, 245});
    inst.text("FROM DROVENMARK GAMES", 240, 650, 3.0f, {235, 235, 225});
    if (!inst.save((out / ("inst" + std::to_string(r + 1) + ".png")).string())) return 1;
  }
  return 0;
}
