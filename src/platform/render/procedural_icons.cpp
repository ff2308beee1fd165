// The game's icons and rounded interface pieces, drawn in code (see
// procedural_sprites.h for the names). Icons are drawn on a 128-unit square
// and scaled to the asked size; they carry their own colours, so an image
// showing one keeps the colour white.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/procedural_sprites.h"
#include "platform/render/sprite_painter.h"

namespace platform {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xf6c343 gives 246/255, 195/255 and 67/255, about
// 0.96, 0.76 and 0.26.
constexpr Color rgb(int hex, float a = 1) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a};
}

// The icon palette, shared with the scenes' colours.
constexpr Color kGold = rgb(0xf6c343), kGoldLight = rgb(0xffe49a), kGoldDark = rgb(0x9c6a0c);
constexpr Color kRed = rgb(0xe2413b), kRedDark = rgb(0x8e1f1b);
constexpr Color kSteel = rgb(0x9aa6b8), kSteelDark = rgb(0x1c2130), kGunmetal = rgb(0x4a5365);
constexpr Color kWood = rgb(0xa8693a), kOrange = rgb(0xff8a1f), kWhite = Color::white();
// Translucent, so the colour painted beneath shows through a highlight; the highlights pass no
// ring, which would put a dark outline under them.
constexpr Color kShine = {1, 1, 1, 0.45f};

// Draws in 128-unit icon space onto a painter of any size.
class IconPen {
 public:
  // k_ is pixels per icon unit, 0.5 for a painter 64 wide. Only the width is used, so the painter
  // has to be square for the whole icon to fit.
  explicit IconPen(SpritePainter& p) : p_(p), k_(p.width() / 128.0f) {}
  // Fills a shape given in icon units, with an outline `ring` units wide.
  template <class F>
  void shape(F&& sd, Color fill, float ring = 0, Color outline = kSteelDark) {
    // Wraps a distance function for the painter: the pixel is turned into icon units, the shape is
    // grown by `extra`, and the distance is scaled back to pixels. At k_ = 0.5, pixel (32, 32) is
    // sampled at (64, 64). `extra` is captured by value because the inner lambda outlives the call
    // that holds it.
    auto scaled = [&](float extra) {
      return [&, extra](Vec2 px) { return (sd(Vec2{px.x / k_, px.y / k_}) - extra) * k_; };
    };
    // The outline is the whole grown shape, painted first; the fill then covers all but the ring.
    // In the other order the outline would hide the fill.
    if (ring > 0) p_.fill(scaled(ring), outline);
    p_.fill(scaled(0), fill);
  }

 private:
  SpritePainter& p_;
  float k_;
};

// Distances are negative inside a shape, so the smaller one is inside where either shape is. In
// the same way std::max keeps only the overlap, and std::fabs(d) - w leaves a band w to each side
// of the edge.
float sd_union(float a, float b) { return std::min(a, b); }

void draw_coin(IconPen& pen) {
  const Vec2 c{64, 64};
  pen.shape([&](Vec2 p) { return sd_circle(p, c, 50); }, kGold, 6, kGoldDark);
  // A band around radius 36, from 33.5 to 38.5, engraved in the coin's face.
  pen.shape([&](Vec2 p) { return std::fabs(sd_circle(p, c, 36)) - 2.5f; }, kGoldDark);
  pen.shape([&](Vec2 p) { return sd_box(p, c, {7, 20}, 6); }, kGoldLight, 3, kGoldDark);
  pen.shape([&](Vec2 p) { return sd_segment(p, {38, 46}, {50, 30}, 4); }, kShine);
}

// Ten corners, 36 degrees apart, alternate between radius 54 and 24, starting from the top because
// y grows downwards. The upper tip is at y = 16 but the lower two only reach about 70 + 43.7 =
// 113.7, so the centre sits at 70 to balance the star in the square.
void draw_star(IconPen& pen) {
  Vec2 v[10];
  for (int i = 0; i < 10; ++i) {
    float a = (-90.0f + 36.0f * i) * kDegToRad, r = i % 2 ? 24.0f : 54.0f;
    v[i] = {64 + r * std::cos(a), 70 + r * std::sin(a)};
  }
  pen.shape([&](Vec2 p) { return sd_polygon(p, v, 10) - 3; }, kGold, 5, kGoldDark);
  pen.shape([&](Vec2 p) { return sd_segment(p, {56, 40}, {62, 28}, 3.5f); }, kShine);
}

void draw_medkit(IconPen& pen) {
  // The handle is a hollow box reaching down to y = 48 and beyond. The case, painted next, starts
  // at y = 36 and hides the lower part, so only an arch is seen.
  pen.shape([](Vec2 p) { return std::fabs(sd_box(p, {64, 32}, {22, 16}, 8)) - 4; }, kSteel, 3);
  pen.shape([](Vec2 p) { return sd_box(p, {64, 74}, {52, 38}, 14); }, kRed, 5, kRedDark);
  // Both bars are one shape, 18 by 50 and 50 by 18 units, so the cross is filled in a single pass.
  pen.shape([](Vec2 p) { return sd_union(sd_box(p, {64, 74}, {9, 25}, 3), sd_box(p, {64, 74}, {25, 9}, 3)); },
            kWhite);
  pen.shape([](Vec2 p) { return sd_segment(p, {24, 48}, {40, 48}, 3); }, kShine);
}

void draw_air_strike(IconPen& pen) {
  // A missile diving from the upper right, fins at its tail and a flame
  // behind, bold enough to read on a small round button.
  const Vec2 tail{96, 32}, nose{38, 90};
  // The flame, then the fins, go down before the body, which covers the ends where they meet it.
  pen.shape([&](Vec2 p) { return sd_segment(p, {104, 24}, {120, 8}, 9); }, rgb(0xffd23a), 0);
  pen.shape([&](Vec2 p) { return sd_segment(p, {100, 28}, {112, 16}, 12); }, kOrange, 0);
  const Vec2 fin_a[] = {{84, 26}, {110, 12}, {104, 44}};
  const Vec2 fin_b[] = {{86, 28}, {120, 36}, {100, 48}};
  pen.shape([&](Vec2 p) { return sd_polygon(p, fin_a, 3) - 1; }, kRed, 4, kRedDark);
  pen.shape([&](Vec2 p) { return sd_polygon(p, fin_b, 3) - 1; }, kRed, 4, kRedDark);
  pen.shape([&](Vec2 p) { return sd_segment(p, tail, nose, 15); }, kSteel, 5);
  // The overlap of the body with a circle of radius 22 about the nose paints just the front red.
  // The body's rounded end reaches 15 past the nose point, so the circle takes in the whole tip.
  pen.shape([&](Vec2 p) { return std::max(sd_segment(p, tail, nose, 15), sd_circle(p, nose, 22)); }, kRed);
  pen.shape([&](Vec2 p) { return sd_segment(p, {84, 34}, {50, 68}, 3.5f); }, kShine);
  // The target it falls on.
  pen.shape([](Vec2 p) { return std::fabs(sd_circle(p, {30, 100}, 22)) - 3; }, rgb(0xffffff, 0.85f));
}

void draw_lock(IconPen& pen, bool open) {
  const float lift = open ? 12.0f : 0.0f;
  auto shackle = [lift, open](Vec2 p) {
    // The arc is a band 18 to 30 units from its centre, cut to the half above y = 48 - lift. The
    // legs go on from its ends, at x = 64 - 24 = 40 and 64 + 24 = 88, down to y = 66, behind the
    // lock's body, whose top is at 58.
    float arc = std::max(std::fabs(sd_circle(p, {64, 48 - lift}, 24)) - 6, p.y - (48 - lift));
    float legs = sd_union(sd_segment(p, {40, 48 - lift}, {40, 66}, 6), sd_segment(p, {88, 48 - lift}, {88, 66}, 6));
    // When open, the overlap with x >= 64 drops the left leg. The raised arc's left end then hangs
    // free at y = 36 while the right leg still reaches into the body.
    return sd_union(arc, open ? std::max(legs, -(p.x - 64)) : legs);
  };
  pen.shape(shackle, kSteel, 4);
  pen.shape([](Vec2 p) { return sd_box(p, {64, 88}, {42, 30}, 10); }, kGold, 5, kGoldDark);
  pen.shape([](Vec2 p) { return sd_union(sd_circle(p, {64, 82}, 8), sd_box(p, {64, 95}, {4, 11}, 2)); },
            kGoldDark);
  pen.shape([](Vec2 p) { return sd_segment(p, {32, 68}, {46, 68}, 3); }, kShine);
}

void draw_armour(IconPen& pen) {
  // Both outlines mirror about x = 64 (112 and 16, 106 and 22), so moving a corner means moving
  // its twin too.
  const Vec2 v[] = {{64, 10}, {112, 26}, {106, 78}, {64, 118}, {22, 78}, {16, 26}};
  pen.shape([&](Vec2 p) { return sd_polygon(p, v, 6) - 2; }, rgb(0x3f7fd6), 5);
  const Vec2 w[] = {{64, 26}, {96, 37}, {92, 74}, {64, 100}};
  pen.shape([&](Vec2 p) { return sd_polygon(p, w, 4); }, rgb(0x7fb0f0));
}

void draw_pause(IconPen& pen) {
  for (float x : {44.0f, 84.0f}) pen.shape([x](Vec2 p) { return sd_box(p, {x, 64}, {11, 38}, 5); }, kWhite);
}

void draw_play(IconPen& pen) {
  // The corners average x = (42 + 106 + 42) / 3, about 63, so the triangle looks centred although
  // its bounds run from 42 to 106.
  const Vec2 v[] = {{42, 24}, {106, 64}, {42, 104}};
  pen.shape([&](Vec2 p) { return sd_polygon(p, v, 3) - 5; }, kWhite);
}

// A gun, barrel to the right, from a few parts a weapon sets.
struct Gun {
  // Positions are x values in icon units and the `half` values are half heights. The defaults
  // alone make a complete gun, so a weapon sets only what differs.
  float barrel_end = 112, barrel_half = 4;
  float body_left = 36, body_right = 82, body_half = 10;
  int magazine = 1;  // 0 none, 1 curved, 2 straight, 3 drum
  int scope = 0;     // 0 none, 1 short, 2 long
  int stock = 1;     // 0 none, 1 solid, 2 folding frame
  // `tube` replaces the whole gun: draw_gun then reads none of the other settings except `wooden`,
  // whose colour goes unused.
  bool wooden = false, bipod = false, pump = false, tube = false, brake = false;
};

// Parts are painted from back to front around the line y = 60, each overlapping its neighbour so
// that the later one hides the joint. Most are placed from the body's edges or the barrel's end,
// so they follow when a weapon changes those.
void draw_gun(IconPen& pen, const Gun& g) {
  const float y = 60;
  const Color stock_colour = g.wooden ? kWood : kGunmetal;
  if (g.tube) {  // a launcher: a tube, a grip and a warhead
    pen.shape([](Vec2 p) { return sd_box(p, {56, 74}, {5, 14}, 3, -12); }, kGunmetal, 4);
    pen.shape([](Vec2 p) { return sd_box(p, {58, 58}, {46, 11}, 4); }, rgb(0x5f7a4a), 4);
    const Vec2 head[] = {{104, 44}, {124, 58}, {104, 72}};
    pen.shape([&](Vec2 p) { return sd_polygon(p, head, 3) - 2; }, kRed, 4);
    pen.shape([](Vec2 p) { return sd_box(p, {40, 44}, {10, 5}, 2); }, kGunmetal, 3);
    pen.shape([](Vec2 p) { return sd_segment(p, {18, 53}, {96, 53}, 2.5f); }, kShine);
    return;
  }
  // Two legs leave one point 22 units short of the muzzle and spread 8 units either way; the
  // barrel is painted over their top later.
  if (g.bipod)
    for (float dx : {-8.0f, 8.0f})
      pen.shape([&, dx](Vec2 p) { return sd_segment(p, {g.barrel_end - 22, y + 4}, {g.barrel_end - 22 + dx, y + 34}, 2.5f); },
                kGunmetal, 3);
  if (g.stock == 1) {
    // Runs from 2 units inside the body to the butt at x = 8. With the default body the corners
    // are (38, 50), (38, 70), (8, 82) and (8, 52), so it deepens towards the shoulder.
    const Vec2 v[] = {{g.body_left + 2, y - g.body_half}, {g.body_left + 2, y + g.body_half},
                      {8, y + g.body_half + 12}, {8, y - g.body_half + 2}};
    pen.shape([&](Vec2 p) { return sd_polygon(p, v, 4) - 2; }, stock_colour, 4);
  } else if (g.stock == 2) {
    // A hollow frame from x = 14 to the body: with body_left at 44 its centre is 29 and its half
    // width 15.
    pen.shape([&](Vec2 p) {
      return std::fabs(sd_box(p, {(g.body_left + 14) / 2, y + 4}, {(g.body_left - 14) / 2, 8}, 3)) - 2.5f;
    }, kGunmetal, 3);
  }
  // Spans body_right to barrel_end, 82 to 112 by default, so barrel_end must stay the larger or
  // the half width turns negative.
  pen.shape([&](Vec2 p) { return sd_box(p, {(g.body_right + g.barrel_end) / 2, y - 2},
                                         {(g.barrel_end - g.body_right) / 2, g.barrel_half}, 1.5f); },
            kGunmetal, 3.5f);
  if (g.brake) pen.shape([&](Vec2 p) { return sd_box(p, {g.barrel_end - 3, y - 2}, {5, g.barrel_half + 3}, 1.5f); },
                         kGunmetal, 3);
  if (g.pump) pen.shape([&](Vec2 p) { return sd_box(p, {g.body_right + 16, y + 8}, {14, 5}, 3); }, kWood, 3);
  // Each magazine starts 4 to 6 units below the centre line, inside the body's half height of at
  // least 10, so the body painted afterwards covers its top.
  switch (g.magazine) {
    case 1: {
      const Vec2 v[] = {{g.body_right - 26, y + 4}, {g.body_right - 12, y + 4}, {g.body_right - 6, y + 34},
                        {g.body_right - 20, y + 38}};
      pen.shape([&](Vec2 p) { return sd_polygon(p, v, 4) - 1.5f; }, kGunmetal, 3.5f);
      break;
    }
    case 2: pen.shape([&](Vec2 p) { return sd_box(p, {g.body_right - 16, y + 22}, {6, 18}, 2); }, kGunmetal, 3.5f); break;
    case 3: pen.shape([&](Vec2 p) { return sd_circle(p, {g.body_right - 18, y + 20}, 14); }, kGunmetal, 3.5f); break;
    default: break;
  }
  // The grip, then the body over it.
  pen.shape([&](Vec2 p) { return sd_box(p, {g.body_left + 12, y + 18}, {5, 12}, 3, -14); }, stock_colour, 3.5f);
  // Comes after the stock, barrel, magazine and grip to cover their inner ends.
  pen.shape([&](Vec2 p) { return sd_box(p, {(g.body_left + g.body_right) / 2, y},
                                         {(g.body_right - g.body_left) / 2, g.body_half}, 3); },
            kSteel, 4);
  if (g.scope)
    pen.shape([&](Vec2 p) {
      float half = g.scope == 2 ? 22.0f : 13.0f;
      float cx = (g.body_left + g.body_right) / 2;
      // The tube's corner radius equals its half height, which rounds its ends fully. The small
      // mount below it bridges the gap to the body's top edge.
      return sd_union(sd_box(p, {cx, y - g.body_half - 11}, {half, 5.5f}, 5.5f),
                      sd_box(p, {cx, y - g.body_half - 4}, {4, 4}));
    }, rgb(0x2b3140), 3.5f);
  pen.shape([&](Vec2 p) { return sd_segment(p, {g.body_left + 4, y - g.body_half + 4},
                                            {g.body_right - 4, y - g.body_half + 4}, 2); },
            kShine);
}

// Starts from the default gun and changes a few settings; 1, like a number outside 1 to 7, returns
// it unchanged.
Gun weapon(int number) {
  Gun g;
  switch (number) {
    case 1: break;                                                                            // rifleman: assault rifle
    case 2: g.barrel_end = 120; g.barrel_half = 3; g.magazine = 2; g.scope = 2; break;        // marksman
    case 3: g.body_half = 13; g.barrel_half = 6; g.magazine = 3; g.bipod = true; g.body_right = 86; break;
    case 4: g.barrel_end = 96; g.body_left = 44; g.magazine = 2; g.stock = 2; break;          // ranger: carbine
    case 5: g.barrel_end = 124; g.barrel_half = 3; g.magazine = 0; g.scope = 2; g.brake = true; g.wooden = true;
            g.bipod = true; break;                                                            // sharpshooter
    case 6: g.tube = true; break;                                                             // demolisher
    case 7: g.magazine = 0; g.barrel_half = 5; g.wooden = true; g.pump = true; g.scope = 0; break;  // vanguard
    default: break;
  }
  return g;
}

// Accepts decimal digits only, with no sign or space, and both bounds are included. On failure
// `out` keeps its old value.
bool parse_int(std::string_view s, int& out, int lo, int hi) {
  // Five digits give at most 99999, so the sum below cannot overflow an int.
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Draws a new sprite on every call, `size` pixels square, and returns null for an unknown name.
// Weapon names must be exactly seven characters long, so "weapon3" works while "weapon8" fails the
// range and "weapon03" the length.
std::shared_ptr<Sprite> icon_sprite(std::string_view name, int size) {
  SpritePainter painter(size, size);
  IconPen pen(painter);
  int n = 0;
  if (name == "coin") draw_coin(pen);
  else if (name == "star") draw_star(pen);
  else if (name == "medkit") draw_medkit(pen);
  else if (name == "airstrike") draw_air_strike(pen);
  else if (name == "lock") draw_lock(pen, false);
  else if (name == "unlock") draw_lock(pen, true);
  else if (name == "armour") draw_armour(pen);
  else if (name == "pause") draw_pause(pen);
  else if (name == "play") draw_play(pen);
  else if (name.size() == 7 && name.substr(0, 6) == "weapon" && parse_int(name.substr(6), n, 1, 7))
    draw_gun(pen, weapon(n));
  else
    return nullptr;
  // The name given to the texture leaves out the size, so it does not tell two sizes of one icon
  // apart.
  auto tex = painter.texture(std::string(name));
  return Sprite::whole(tex->name, tex);
}

std::shared_ptr<Sprite> rounded_sprite(RoundedKind kind, int radius) {
  // The corners and a band of shade are kept in the borders; the middle is
  // two pixels that stretch.
  const int pad = kind == RoundedKind::Panel ? 8 : 1;
  // A plain piece of radius 12 has pad 1, border 14 and size 30, which leaves columns 14 and 15 to
  // stretch. A panel of that radius has pad 8, border 21 and size 44, the wider margin making room
  // for its shadow.
  const int border = radius + pad + 1;
  const int size = 2 * border + 2;
  SpritePainter painter(size, size);
  const Vec2 c{size * 0.5f, size * 0.5f};
  const Vec2 half{size * 0.5f - pad, size * 0.5f - pad};
  auto outer = [&](Vec2 p) { return sd_box(p, c, half, static_cast<float>(radius)); };
  const float r = static_cast<float>(radius);
  switch (kind) {
    case RoundedKind::Plain:
      painter.fill(outer, kWhite);
      break;
    case RoundedKind::Button: {
      // A darker rim, a lit top and a shaded bottom: tinted by the image
      // colour, it reads as a raised key.
      const float rim = std::clamp(r * 0.18f, 1.5f, 3.0f);
      painter.fill(outer, Color{0.62f, 0.62f, 0.62f, 1});
      // Adding to a distance shrinks the shape, so the darker fill beneath stays visible as a rim.
      auto inner = [&](Vec2 p) { return outer(p) + rim; };
      painter.fill(inner, Color{0.9f, 0.9f, 0.9f, 1});
      const float top = pad + rim, bottom = size - pad - rim;
      // At radius 12 the rim is 2.16, top is 3.16 and the band 10.84, so the light fades out
      // exactly at row 14, the border. At radius 0 the difference would be 1 - 1.5 = -0.5; the
      // floor keeps the divisor positive.
      const float band = std::max(2.0f, border - top);  // within the corner rows, which do not stretch
      painter.fill_shaded(inner, kWhite, [&](Vec2 p) { return std::clamp(1 - (p.y - top) / band, 0.0f, 1.0f) * 0.7f; });
      // Mirrors the light from the bottom edge: the shade is strongest, 0.6, at the inner edge and
      // fades to nothing upwards over the same band.
      painter.fill_shaded(inner, Color{0.55f, 0.55f, 0.55f, 1},
                          [&](Vec2 p) { return std::clamp(1 - (bottom - p.y) / band, 0.0f, 1.0f) * 0.6f; });
      break;
    }
    case RoundedKind::Panel: {
      // A soft shadow around, a light rim, a darker inside.
      auto shadow = [&](Vec2 p) { return sd_box(Vec2{p.x, p.y - 2}, c, half, r) + 1; };
      painter.fill(shadow, Color{0, 0, 0, 0.55f}, static_cast<float>(pad));
      painter.fill(outer, kWhite);
      painter.fill([&](Vec2 p) { return outer(p) + 3; }, Color{0.8f, 0.8f, 0.8f, 1});
      break;
    }
  }
  std::string name = kind == RoundedKind::Plain ? "round" : kind == RoundedKind::Button ? "button" : "panel";
  auto tex = painter.texture(name);
  auto s = Sprite::whole(tex->name, tex);
  // All four borders match the size worked out above; changing pad or the shading band without
  // them would let corners or shade stretch.
  s->border_left = s->border_right = s->border_top = s->border_bottom = static_cast<float>(border);
  return s;
}

}  // namespace platform
