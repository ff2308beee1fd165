// Writes the promotion site shipped in assets/promo/: the campaign list of
// our sixteen games, the 512 x 512 icon atlas and five interstitial
// pictures, all drawn here from shapes, colours and stb's small bitmap font.
//   make_promo_site ASSETS/promo
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One game of the list. The colour is the top of its gradients, with the bottom derived by
// darker(), and shape is the kind that Canvas::shape switches on.
struct Game {
  const char* id;
  const char* name;
  const char* initials;
  uint32_t colour;  // 0xRRGGBB
  int shape;        // 0 disc, 1 diamond, 2 stripes, 3 ring
};

// Our publisher's games, in the order of the list and the atlas.
const Game kGames[16] = {
    {"com.drovenmark.lanternrun", "Lantern Run", "LR", 0xE8A33D, 0},
    {"com.drovenmark.copperskies", "Copper Skies", "CS", 0xB8643A, 3},
    {"com.drovenmark.tidebreaker", "Tidebreaker", "TB", 0x2F7FB8, 2},
    {"com.drovenmark.mossmarrow", "Moss & Marrow", "MM", 0x5E8C3A, 1},
    {"com.drovenmark.pocketfoundry", "Pocket Foundry", "PF", 0x8A4FA8, 0},
    {"com.drovenmark.glassorchard", "Glass Orchard", "GO", 0x3AB8A3, 3},
    {"com.drovenmark.rookrally", "Rook Rally", "RR", 0xC23B4A, 1},
    {"com.drovenmark.emberdrift", "Ember Drift", "ED", 0xE0562B, 2},
    {"com.drovenmark.quietharbor", "Quiet Harbor", "QH", 0x46627F, 0},
    {"com.drovenmark.signalhill", "Signal Hill", "SH", 0xD9C23A, 1},
    {"com.drovenmark.paperlegion", "Paper Legion", "PL", 0x9A9A8A, 2},
    {"com.drovenmark.frostline", "Frostline", "FL", 0x7FC6E8, 3},
    {"com.drovenmark.bramblekeep", "Bramble Keep", "BK", 0x6B4A2F, 1},
    {"com.drovenmark.skyferry", "Sky Ferry", "SF", 0x4A8FE0, 0},
    {"com.drovenmark.dunecourier", "Dune Courier", "DC", 0xD8A86A, 2},
    {"com.drovenmark.clockworkbees", "Clockwork Bees", "CB", 0xF0C419, 3},
};
// The five games of the interstitial pictures 1 to 5 (the list's last five
// entries, from first to last).
const int kInstGames[5] = {7, 2, 13, 11, 0};

// A picture of three bytes a pixel, rows from the top down without padding, which is the layout
// write_jpg hands to stb. It starts out black, as the vector fills with zeros.
struct Canvas {
  int w, h;
  std::vector<uint8_t> rgb;
  Canvas(int w_, int h_) : w(w_), h(h_), rgb(static_cast<size_t>(w_) * h_ * 3) {}
  // Blends c over the pixel with weight a and drops points outside the canvas, so callers may draw
  // past the edges. White under black at 0.35 becomes 255 * 0.65 = 165.75, rounded to 166.
  void put(int x, int y, uint32_t c, float a = 1) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    const uint8_t src[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(p[i] * (1 - a) + src[i] * a));
  }
  // x1 and y1 are exclusive, so rectangles that share an edge don't blend the same pixels twice.
  // Clamping the loops first keeps a rectangle far outside from costing time.
  void rect(int x0, int y0, int x1, int y1, uint32_t c, float a = 1) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) put(x, y, c, a);
  }
  // Vertical gradient from top to bottom colour.
  void gradient(int x0, int y0, int x1, int y1, uint32_t top, uint32_t bottom) {
    for (int y = y0; y < y1; ++y) {
      // Dividing by one less than the height lets the last row reach the bottom colour in full:
      // for 128 rows t runs from 0 / 127 to 127 / 127. The max keeps a single row from dividing by
      // zero.
      const float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
      rect(x0, y, x1, y + 1, top);
      // Laid over the opaque top colour at weight t, this gives the mix of the two, whatever the
      // canvas held before.
      rect(x0, y, x1, y + 1, bottom, t);
    }
  }
  void shape(int shape_kind, float cx, float cy, float r, uint32_t c) {
    // The box is a pixel wider on each side because int() cuts off the fraction; the test inside
    // decides what is drawn.
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
        // Measured from the pixel's centre, hence the half, so that shapes come out even on both
        // sides of a whole-numbered centre.
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
        bool in = false;
        switch (shape_kind) {
          case 0: in = d <= r; break;
          case 1: in = std::fabs(dx) + std::fabs(dy) <= r; break;
          // Diagonal bands, every odd one filled. With r = 34 a band spans 11.33 of dx + dy: -5
          // falls in band -1 and is drawn, 5 in band 0 and is not. Plain truncation would put both
          // in band 0 and make a double-width gap.
          case 2: in = d <= r && (int(std::floor((dx + dy) / (r / 3))) & 1); break;
          default: in = d <= r && d >= r * 0.62f; break;
        }
        if (in) put(x, y, c);
      }
  }
  // stb's bitmap font, each of its pixels drawn as scale x scale.
  void text(const char* s, float x, float y, float scale, uint32_t c) {
    // Static to keep this much off the stack. Each call overwrites it, so the quads are drawn
    // before returning.
    static char buffer[99999];
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(s), nullptr, buffer, sizeof buffer);
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      const float* a = v + q * 16;  // four vertices of x, y, z, colour
      // With four floats to a vertex, 0 and 8 start the first and third vertices, opposite corners
      // of the quad. The colour stored in the vertex is ignored in favour of c.
      const float qx0 = a[0], qy0 = a[1], qx1 = a[8], qy1 = a[9];
      rect(int(x + qx0 * scale), int(y + qy0 * scale), int(x + qx1 * scale), int(y + qy1 * scale), c);
    }
  }
  static float text_width(const char* s, float scale) {
    return float(stb_easy_font_width(const_cast<char*>(s))) * scale;
  }
};

// Scales each channel by f and puts it back in its place. Keep f within 0 to 1: a channel above
// 255 would spill into its neighbour. 0xE8A33D at 0.55 gives 0x805A22.
uint32_t darker(uint32_t c, float f) {
  auto ch = [&](int s) { return uint32_t(std::lround(((c >> s) & 0xFF) * f)) << s; };
  return ch(16) | ch(8) | ch(0);
}

// Fills one 128-pixel cell with its corner at ox, oy. The shape spans 18 to 86 down the cell,
// leaving room for the initials at 94. The frame goes last because it darkens what is already
// there.
void draw_icon(Canvas& cv, int ox, int oy, const Game& g) {
  const int side = 128;
  cv.gradient(ox, oy, ox + side, oy + side, g.colour, darker(g.colour, 0.55f));
  cv.shape(g.shape, ox + 64.0f, oy + 52.0f, 34.0f, 0xFFFFFF);
  const float scale = 3.0f;
  const float tw = Canvas::text_width(g.initials, scale);
  cv.text(g.initials, ox + (side - tw) / 2, oy + 94.0f, scale, 0xFFFFFF);
  // A thin frame keeps neighbouring icons apart in the atlas.
  cv.rect(ox, oy, ox + side, oy + 2, 0x000000, 0.35f);
  cv.rect(ox, oy + side - 2, ox + side, oy + side, 0x000000, 0.35f);
  cv.rect(ox, oy, ox + 2, oy + side, 0x000000, 0.35f);
  cv.rect(ox + side - 2, oy, ox + side, oy + side, 0x000000, 0.35f);
}

// Places things by fractions of the canvas, but radii of the small shapes and text scales are in
// pixels, so another canvas size needs those looked at too.
void draw_interstitial(Canvas& cv, const Game& g, int number) {
  cv.gradient(0, 0, cv.w, cv.h, darker(g.colour, 1.0f), darker(g.colour, 0.3f));
  // On a 480 x 800 canvas the centres run from x = 72 to 417.6, cycling through heights 160, 224
  // and 288, with radii from 30 to 48.
  for (int i = 0; i < 7; ++i)
    cv.shape(g.shape, cv.w * (0.15f + 0.12f * i), cv.h * (0.2f + 0.08f * (i % 3)), 30.0f + 6 * (i % 4), 0xFFFFFF);
  cv.shape(g.shape, cv.w / 2.0f, cv.h * 0.45f, cv.w * 0.28f, 0xFFFFFF);
  const float title = 5.0f;
  cv.text(g.name, (cv.w - Canvas::text_width(g.name, title)) / 2, cv.h * 0.66f, title, 0xFFFFFF);
  const char* by = "DROVENMARK GAMES";
  cv.text(by, (cv.w - Canvas::text_width(by, 3.0f)) / 2, cv.h * 0.74f, 3.0f, 0xF0F0F0);
  // The install strip.
  cv.rect(int(cv.w * 0.2f), int(cv.h * 0.84f), int(cv.w * 0.8f), int(cv.h * 0.9f), 0x2EAA4A);
  const char* play = "PLAY FREE";
  cv.text(play, (cv.w - Canvas::text_width(play, 4.0f)) / 2, cv.h * 0.855f, 4.0f, 0xFFFFFF);
  char tag[8];
  std::snprintf(tag, sizeof tag, "%d/5", number);
  cv.text(tag, 12, 12, 2.0f, 0xFFFFFF);
}

bool write_jpg(const std::filesystem::path& p, const Canvas& cv) {
  return stbi_write_jpg(p.string().c_str(), cv.w, cv.h, 3, cv.rgb.data(), 88) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_promo_site SITE_DIR PACKAGE_ID\n");
    return 2;
  }
  const std::filesystem::path site = argv[1];
  const std::filesystem::path game = site / argv[2];
  // Made before any writing, since neither ofstream nor stb creates missing directories.
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(site / "inst1");

  // The list as a site writes it: "id,name," a line, then the five ids.
  std::ofstream list(game / "compaign.html", std::ios::binary | std::ios::trunc);
  for (const Game& g : kGames) list << g.id << "," << g.name << ",\n";
  // Same order as the pictures below, so the first id belongs to 1.jpg. The last one ends without
  // a comma.
  for (int i = 0; i < 5; ++i) list << kGames[kInstGames[i]].id << (i < 4 ? ",\n" : "\n");
  list.close();

  Canvas atlas(512, 512);
  // The cell follows from the place in the list: entry 6 lands in column 2, row 1, at 256, 128.
  // Reordering kGames therefore moves icons and lines together.
  for (int k = 0; k < 16; ++k) draw_icon(atlas, (k % 4) * 128, (k / 4) * 128, kGames[k]);
  bool ok = write_jpg(game / "ads.jpg", atlas);

  for (int r = 1; r <= 5; ++r) {
    Canvas pic(480, 800);
    draw_interstitial(pic, kGames[kInstGames[r - 1]], r);
    // The write stands left of && so that it still runs after an earlier failure, and one bad
    // picture doesn't hold back the rest.
    ok = write_jpg(site / "inst1" / (std::to_string(r) + ".jpg"), pic) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "make_promo_site: could not write the pictures under %s\n", site.string().c_str());
    return 1;
  }
  return 0;
}
