/*
 * Builds meshes in code and hands them out by name. named_mesh() looks in its table and on a miss
 * calls make(), which picks the function for that name and lets it draw into a new mesh through
 * MeshBuilder. The builder's solids all end in vertex() and triangle(), which add to the same
 * arrays. Its colour and swing are running state: they are stamped on every vertex added after
 * they are set, so each part sets them before its shapes and a helper may leave them changed.
 */
#include "platform/render/mesh_kit.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include "platform/core/assets.h"

namespace platform {

// ---------------------------------------------------------------- builder

uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
  // Copies the current colour and swing into the vertex; changing them later doesn't touch
  // vertices already made.
  m_.vertices.push_back({p, n, uv, color, swing});
  return static_cast<uint32_t>(m_.vertices.size() - 1);
}

// Callers may give the corners in either turning direction. The winding is settled here, from the
// vertex normals, so those must point out of the surface.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
  const MeshVertex &va = m_.vertices[a], &vb = m_.vertices[b], &vc = m_.vertices[c];
  Vec3 face = cross(vb.position - va.position, vc.position - va.position);
  // The cross product is twice the area, so this drops triangles of less than about 5e-8 square
  // units, which have no dependable direction to compare with the normals.
  if (face.sqr_length() < 1e-14f) return;  // collapsed (the tip of a cone)
  // Swapping two corners reverses the face, so cross(b - a, c - a) ends up on the same side as the
  // normals.
  if (dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m_.indices.insert(m_.indices.end(), {a, b, c});
}

// The corners must go round the edge in order, because the split runs along the diagonal from a to
// c.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

// u and v are unit directions in the panel's plane, hu and hv half its size along them. The four
// vertices are its own, so neighbouring panels keep a hard edge between them.
void MeshBuilder::panel(Vec3 centre, Vec3 n, Vec3 u, Vec3 v, float hu, float hv) {
  uint32_t a = vertex(centre - u * hu - v * hv, n, {0, 0});
  uint32_t b = vertex(centre + u * hu - v * hv, n, {1, 0});
  uint32_t c = vertex(centre + u * hu + v * hv, n, {1, 1});
  uint32_t d = vertex(centre - u * hu + v * hv, n, {0, 1});
  quad(a, b, c, d);
}

void MeshBuilder::box(Vec3 centre, Vec3 size, Quat rotation) {
  const Vec3 axes[3] = {rotation * Vec3{1, 0, 0}, rotation * Vec3{0, 1, 0}, rotation * Vec3{0, 0, 1}};
  const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
  for (int k = 0; k < 3; ++k)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n = axes[k] * sign;
      // The other two axes in cyclic order: for k = 1 they are 2 and 0. Their cross product is
      // axes[k], which is backwards for the side with sign -1; triangle() turns that one round.
      int i = (k + 1) % 3, j = (k + 2) % 3;
      panel(centre + n * half[k], n, axes[i], axes[j], half[i], half[j]);
    }
}

void MeshBuilder::tube(Vec3 a, Vec3 b, float ra, float rb, int sides) {
  Vec3 axis = b - a;
  float len = axis.length();
  // Without a length there is no axis to build the ring around, so nothing is added.
  if (len < 1e-6f) return;
  Vec3 w = axis / len;
  // The helper must not be nearly parallel to the axis, or the cross product below would vanish;
  // upright tubes use x instead of y.
  Vec3 helper = std::fabs(w.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  Vec3 u = cross(helper, w).normalized(), v = cross(w, u);
  // The side's normals lean along the axis by the taper.
  float lean = (ra - rb) / len;
  uint32_t first = static_cast<uint32_t>(m_.vertices.size());
  // One column more than there are sides: the last repeats the first position with u = 1, so the
  // texture doesn't run backwards across the seam. Each column adds its vertex at a, then the one
  // at b.
  for (int s = 0; s <= sides; ++s) {
    float t = 2 * kPi * static_cast<float>(s) / sides;
    Vec3 d = u * std::cos(t) + v * std::sin(t);
    Vec3 n = (d + w * lean).normalized();
    float uv_u = static_cast<float>(s) / sides;
    vertex(a + d * ra, n, {uv_u, 0});
    vertex(b + d * rb, n, {uv_u, 1});
  }
  for (int s = 0; s < sides; ++s) {
    uint32_t i = first + 2 * s;
    // Even offsets from first lie on the ring at a, odd ones on the ring at b. With rb = 0 two
    // corners meet and triangle() drops the empty half, which is how cones are made.
    quad(i, i + 2, i + 3, i + 1);
  }
  for (int end = 0; end < 2; ++end) {
    float r = end ? rb : ra;
    // A pointed end needs no cap.
    if (r <= 0) continue;
    Vec3 c = end ? b : a, n = end ? w : -w;
    uint32_t centre = vertex(c, n, {0.5f, 0.5f});
    // The rim is made anew for the cap because its normals run along the axis, not outward as on
    // the side.
    for (int s = 0; s <= sides; ++s) {
      float t = 2 * kPi * static_cast<float>(s) / sides;
      vertex(c + (u * std::cos(t) + v * std::sin(t)) * r, n, {0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f});
    }
    for (int s = 0; s < sides; ++s) triangle(centre, centre + 1 + s, centre + 2 + s);
  }
}

// Rows run from the bottom pole to the top one, with slices + 1 vertices each so the seam has both
// u = 0 and u = 1. The radii in r may differ but must not be zero, as the normals divide by them.
void MeshBuilder::ball(Vec3 centre, Vec3 r, int slices, int stacks) {
  uint32_t first = static_cast<uint32_t>(m_.vertices.size());
  for (int k = 0; k <= stacks; ++k) {
    float phi = kPi * static_cast<float>(k) / stacks;
    for (int s = 0; s <= slices; ++s) {
      float t = 2 * kPi * static_cast<float>(s) / slices;
      Vec3 d{std::sin(phi) * std::cos(t), -std::cos(phi), std::sin(phi) * std::sin(t)};
      // On a stretched ball the normal isn't the direction from the centre; dividing by the radii
      // tilts it toward the flatter axis.
      Vec3 n = Vec3{d.x / r.x, d.y / r.y, d.z / r.z}.normalized();
      vertex(centre + Vec3{d.x * r.x, d.y * r.y, d.z * r.z}, n,
             {static_cast<float>(s) / slices, static_cast<float>(k) / stacks});
    }
  }
  for (int k = 0; k < stacks; ++k)
    for (int s = 0; s < slices; ++s) {
      // j is the vertex right above i, one row up. At the poles a whole row shares one point, and
      // triangle() drops the half of each quad that collapses there.
      uint32_t i = first + k * (slices + 1) + s, j = i + slices + 1;
      quad(i, i + 1, j + 1, j);
    }
}

namespace {

constexpr Color rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// ------------------------------------------------------------ the squad

struct Outfit {
  // helmet colours whatever is worn on the head, so cap() and hood() are given it too.
  Color uniform, vest, helmet, gun;
};

// Legs swing about the hip; the arms hold the weapon and stay.
void soldier_body(MeshBuilder& b, const Outfit& o, bool bulky) {
  const Color skin = rgb(0.93f, 0.74f, 0.58f), boots = rgb(0.16f, 0.14f, 0.12f);
  const float hip = 0.72f;
  for (float side : {-1.0f, 1.0f}) {
    // The first value is the direction of the swing, opposite for the two legs, and the second the
    // height of the pivot. The leg box spans 0.12 to 0.72, so its top sits at the hip; the boot
    // gets the same values to stay attached.
    b.swing = {side, hip};
    b.color = shade(o.uniform, 0.8f);
    b.box({side * 0.14f, 0.42f, 0}, {0.22f, 0.6f, 0.26f});
    b.color = boots;
    b.box({side * 0.14f, 0.07f, 0.04f}, {0.24f, 0.14f, 0.34f});
  }
  // Everything from here up stays still; without this the torso would swing with the last leg.
  b.swing = {0, 0};
  float w = bulky ? 0.72f : 0.62f;
  b.color = o.uniform;
  b.box({0, 1.0f, 0}, {w, 0.6f, 0.36f});
  b.color = o.vest;
  // Wider than the torso by 0.02 a side and set forward, its front at z 0.21 against 0.18, so it
  // shows at the front and sides and not at the back.
  b.box({0, 1.02f, 0.04f}, {w + 0.04f, 0.42f, 0.34f});
  b.color = shade(o.uniform, 0.7f);
  b.box({0, 0.74f, 0}, {w - 0.02f, 0.1f, 0.34f});  // belt
  // Shoulders and arms reaching forward to the grip.
  for (float side : {-1.0f, 1.0f}) {
    b.color = o.uniform;
    // Placed from the body width, so bulky figures get wider shoulders while the hands still meet
    // at the grip.
    b.ball({side * (w * 0.5f + 0.06f), 1.22f, 0}, {0.13f, 0.12f, 0.13f}, 8, 6);
    b.tube({side * (w * 0.5f + 0.06f), 1.18f, 0.02f}, {side * 0.12f, 1.04f, 0.36f}, 0.08f, 0.07f, 8);
    b.color = skin;
    b.ball({side * 0.1f, 1.04f, 0.4f}, {0.07f, 0.07f, 0.07f}, 6, 4);
  }
  b.color = skin;
  b.tube({0, 1.3f, 0}, {0, 1.38f, 0}, 0.08f, 0.08f, 8);
  b.ball({0, 1.5f, 0.01f}, {0.17f, 0.18f, 0.17f}, 12, 8);
  b.color = rgb(0.1f, 0.1f, 0.12f);
  for (float side : {-1.0f, 1.0f}) b.ball({side * 0.06f, 1.52f, 0.16f}, {0.025f, 0.03f, 0.02f}, 6, 4);
}

void helmet(MeshBuilder& b, Color c) {
  b.color = c;
  b.ball({0, 1.58f, 0}, {0.2f, 0.14f, 0.21f}, 12, 8);
  b.box({0, 1.6f, 0.17f}, {0.3f, 0.04f, 0.1f});
}

void cap(MeshBuilder& b, Color c) {
  b.color = c;
  b.tube({0, 1.56f, 0}, {0, 1.67f, 0}, 0.18f, 0.17f, 12);
  b.box({0, 1.58f, 0.2f}, {0.3f, 0.03f, 0.18f});
}

void hood(MeshBuilder& b, Color c) {
  b.color = c;
  b.ball({0, 1.54f, -0.03f}, {0.21f, 0.22f, 0.21f}, 12, 8);
  b.color = rgb(0.1f, 0.12f, 0.1f);
  b.box({0, 1.53f, 0.17f}, {0.26f, 0.08f, 0.04f});  // goggles
}

// Weapons are held at the hands (y 1.04, z 0.4), barrels along +z.
void rifle(MeshBuilder& b, Color c, float length) {
  b.color = c;
  b.box({0, 1.1f, 0.35f}, {0.08f, 0.13f, 0.5f});
  b.box({0, 1.06f, 0.02f}, {0.07f, 0.12f, 0.22f});  // stock
  b.box({0, 0.98f, 0.42f}, {0.06f, 0.16f, 0.08f});  // magazine
  b.color = shade(c, 0.6f);
  // Only the barrel depends on length; the other parts are the same for each rifle. It starts at
  // the front end of the body, z 0.6.
  b.tube({0, 1.12f, 0.6f}, {0, 1.12f, 0.6f + length}, 0.025f, 0.025f, 6);
}

void scope(MeshBuilder& b, float z, float r, float len) {
  b.color = rgb(0.08f, 0.08f, 0.1f);
  b.tube({0, 1.22f, z}, {0, 1.22f, z + len}, r, r, 8);
  b.color = rgb(0.4f, 0.8f, 1.0f);
  // The lens is a ball flattened to 0.01 along z, so it reads as a disc on the front end of the
  // tube.
  b.ball({0, 1.22f, z + len}, {r * 0.8f, r * 0.8f, 0.01f}, 6, 4);
}

void squad_mesh(MeshBuilder& b, int weapon) {
  const Color steel = rgb(0.22f, 0.23f, 0.26f);
  switch (weapon) {
    // A number outside 1 to 7 gets the rifleman.
    default:
    case 1: {  // rifleman: blue, helmet, assault rifle
      Outfit o{rgb(0.2f, 0.45f, 0.9f), rgb(0.12f, 0.26f, 0.55f), rgb(0.15f, 0.32f, 0.62f), steel};
      soldier_body(b, o, false);
      helmet(b, o.helmet);
      rifle(b, o.gun, 0.3f);
      break;
    }
    case 2: {  // marksman: green, cap, long rifle with a scope
      Outfit o{rgb(0.3f, 0.6f, 0.25f), rgb(0.2f, 0.38f, 0.16f), rgb(0.25f, 0.45f, 0.2f), rgb(0.35f, 0.25f, 0.15f)};
      soldier_body(b, o, false);
      cap(b, o.helmet);
      rifle(b, o.gun, 0.75f);
      scope(b, 0.22f, 0.04f, 0.3f);
      break;
    }
    case 3: {  // heavy gunner: orange, bulky, a six-barrel gun with a drum
      Outfit o{rgb(0.92f, 0.5f, 0.15f), rgb(0.45f, 0.3f, 0.18f), rgb(0.6f, 0.32f, 0.1f), steel};
      soldier_body(b, o, true);
      helmet(b, o.helmet);
      b.color = steel;
      b.box({0, 1.08f, 0.3f}, {0.18f, 0.2f, 0.4f});
      b.tube({0.18f, 1.0f, 0.2f}, {0.18f, 1.0f, 0.42f}, 0.13f, 0.13f, 12);  // ammunition drum
      b.color = shade(steel, 0.7f);
      for (int k = 0; k < 6; ++k) {
        // Barrels 60 degrees apart on a circle of radius 0.06 have centres 0.06 apart, more than
        // their 0.044 thickness, so gaps stay between them.
        float t = 2 * kPi * k / 6;
        b.tube({std::cos(t) * 0.06f, 1.1f + std::sin(t) * 0.06f, 0.5f},
               {std::cos(t) * 0.06f, 1.1f + std::sin(t) * 0.06f, 1.05f}, 0.022f, 0.022f, 6);
      }
      break;
    }
    case 4: {  // ranger: tan, cap, short carbine
      Outfit o{rgb(0.78f, 0.66f, 0.42f), rgb(0.45f, 0.4f, 0.28f), rgb(0.35f, 0.42f, 0.25f), steel};
      soldier_body(b, o, false);
      cap(b, o.helmet);
      rifle(b, o.gun, 0.1f);
      break;
    }
    case 5: {  // sharpshooter: white and grey, hood, heavy rifle with a big scope and bipod
      Outfit o{rgb(0.85f, 0.87f, 0.9f), rgb(0.45f, 0.48f, 0.52f), rgb(0.75f, 0.78f, 0.8f), rgb(0.2f, 0.2f, 0.22f)};
      soldier_body(b, o, false);
      hood(b, o.helmet);
      rifle(b, o.gun, 0.95f);
      scope(b, 0.18f, 0.06f, 0.4f);
      // Needed again because scope() leaves the lens colour set.
      b.color = steel;
      for (float side : {-1.0f, 1.0f}) b.tube({0, 1.1f, 1.1f}, {side * 0.12f, 0.85f, 1.2f}, 0.015f, 0.015f, 4);
      b.box({0, 1.12f, 0.85f}, {0.1f, 0.1f, 0.12f});  // muzzle brake
      break;
    }
    case 6: {  // demolisher: red, helmet, a launcher on the shoulder
      Outfit o{rgb(0.85f, 0.2f, 0.18f), rgb(0.35f, 0.12f, 0.1f), rgb(0.55f, 0.14f, 0.12f), rgb(0.3f, 0.36f, 0.25f)};
      soldier_body(b, o, true);
      helmet(b, o.helmet);
      b.color = o.gun;
      b.tube({0.26f, 1.36f, -0.45f}, {0.26f, 1.36f, 0.8f}, 0.11f, 0.11f, 12);
      b.color = rgb(0.95f, 0.75f, 0.2f);
      // The end radius of 0 makes this a cone, and its base meets the mouth of the launcher.
      b.tube({0.26f, 1.36f, 0.8f}, {0.26f, 1.36f, 1.0f}, 0.08f, 0.0f, 10);  // warhead
      b.color = steel;
      b.box({0.26f, 1.22f, 0.25f}, {0.06f, 0.16f, 0.06f});  // grip
      rifle(b, steel, 0.05f);
      break;
    }
    case 7: {  // vanguard: purple and gold, helmet with a crest, shield and shotgun
      Outfit o{rgb(0.5f, 0.3f, 0.8f), rgb(0.85f, 0.7f, 0.25f), rgb(0.6f, 0.45f, 0.9f), steel};
      soldier_body(b, o, false);
      helmet(b, o.helmet);
      b.color = o.vest;
      b.box({0, 1.75f, -0.02f}, {0.05f, 0.12f, 0.3f});  // crest
      rifle(b, rgb(0.3f, 0.2f, 0.12f), 0.25f);
      b.color = rgb(0.35f, 0.38f, 0.45f);
      b.box({-0.42f, 1.0f, 0.3f}, {0.06f, 0.7f, 0.45f});  // shield
      b.color = o.vest;
      // A plate on the shield's outer side: the shield ends at x -0.45 and the plate covers -0.47
      // to -0.45.
      b.box({-0.46f, 1.0f, 0.3f}, {0.02f, 0.3f, 0.12f});
      break;
    }
  }
}

// A pod that floats beside the squad and fires: body, barrel, fins.
void turret_mesh(MeshBuilder& b) {
  // Modelled around its own origin, unlike the figures, which stand on y = 0.
  const Color body = rgb(0.3f, 0.34f, 0.4f), dark = rgb(0.12f, 0.13f, 0.16f), light = rgb(0.95f, 0.8f, 0.25f);
  b.color = body;
  b.ball({0, 0, -0.05f}, {0.16f, 0.14f, 0.22f}, 10, 6);
  b.color = dark;
  b.tube({0, 0, 0.1f}, {0, 0, 0.5f}, 0.05f, 0.045f, 8);
  b.tube({0, 0, 0.42f}, {0, 0, 0.52f}, 0.065f, 0.065f, 8);
  b.color = light;
  b.box({0, 0.12f, -0.1f}, {0.04f, 0.08f, 0.18f});
  b.color = body;
  for (float side : {-1.0f, 1.0f}) b.box({side * 0.18f, 0, -0.1f}, {0.12f, 0.03f, 0.14f});
}

// Hunched forward, long arms, horns and a spiked back: not one of ours.
void enemy_mesh(MeshBuilder& b) {
  const Color skin = rgb(0.55f, 0.16f, 0.22f), dark = rgb(0.3f, 0.07f, 0.12f), bone = rgb(0.92f, 0.88f, 0.74f),
              eye = rgb(1.0f, 0.95f, 0.2f);
  const float hip = 0.62f, shoulder = 1.2f;
  for (float side : {-1.0f, 1.0f}) {
    b.swing = {side, hip};
    b.color = dark;
    // The thigh starts at the pivot height and the shin where the thigh ends; with the same swing
    // values the leg moves as one piece.
    b.tube({side * 0.18f, hip, 0}, {side * 0.2f, 0.3f, 0.08f}, 0.13f, 0.1f, 8);
    b.tube({side * 0.2f, 0.3f, 0.08f}, {side * 0.2f, 0.04f, -0.02f}, 0.1f, 0.08f, 8);
    b.color = bone;
    b.box({side * 0.2f, 0.04f, 0.08f}, {0.16f, 0.08f, 0.3f});
    // The arm on this side swings against the leg.
    b.swing = {-side, shoulder};
    b.color = skin;
    b.tube({side * 0.38f, shoulder, 0.1f}, {side * 0.44f, 0.62f, 0.3f}, 0.1f, 0.08f, 8);
    b.color = bone;
    for (int k = -1; k <= 1; ++k)
      b.tube({side * 0.44f + k * 0.04f, 0.6f, 0.3f}, {side * 0.46f + k * 0.05f, 0.45f, 0.42f}, 0.025f, 0.0f, 5);
  }
  b.swing = {0, 0};
  b.color = skin;
  // Torso leaning forward over the hips.
  b.ball({0, 0.98f, 0.12f}, {0.42f, 0.42f, 0.36f}, 12, 8);
  b.ball({0, 0.72f, 0}, {0.3f, 0.2f, 0.26f}, 10, 6);
  b.color = dark;
  // Each spike sits 0.14 lower and 0.04 further back than the one before, and points up and back.
  for (int k = 0; k < 4; ++k) b.tube({0, 1.3f - k * 0.14f, -0.12f - k * 0.04f}, {0, 1.46f - k * 0.14f, -0.34f - k * 0.04f}, 0.06f, 0.0f, 6);
  b.color = skin;
  b.ball({0, 1.28f, 0.42f}, {0.2f, 0.18f, 0.2f}, 10, 6);
  b.color = bone;
  for (float side : {-1.0f, 1.0f}) {
    b.tube({side * 0.14f, 1.38f, 0.4f}, {side * 0.3f, 1.62f, 0.3f}, 0.05f, 0.0f, 6);
    b.color = eye;
    b.ball({side * 0.08f, 1.32f, 0.6f}, {0.045f, 0.035f, 0.02f}, 6, 4);
    // Back to bone for the second horn and, after the loop, for the teeth.
    b.color = bone;
  }
  b.box({0, 1.18f, 0.56f}, {0.2f, 0.05f, 0.06f});  // teeth
}

// ------------------------------------------------------------ the level

// In the unit box: a plank with hazard stripes on two feet.
void barrier_mesh(MeshBuilder& b) {
  const Color yellow = rgb(1.0f, 0.8f, 0.1f), black = rgb(0.1f, 0.1f, 0.1f), concrete = rgb(0.55f, 0.55f, 0.58f);
  b.color = concrete;
  b.box({0, -0.38f, 0}, {1.0f, 0.24f, 1.0f});
  for (float side : {-1.0f, 1.0f}) b.box({side * 0.38f, -0.1f, 0}, {0.16f, 0.4f, 0.6f});
  const int stripes = 8;
  for (int k = 0; k < stripes; ++k) {
    b.color = k % 2 ? black : yellow;
    float w = 1.0f / stripes;
    // Eight stripes of width 0.125 with centres from -0.4375 to 0.4375 fill the box from side to
    // side without gaps.
    b.box({-0.5f + w * (k + 0.5f), 0.2f, 0}, {w, 0.6f, 0.5f});
  }
  b.color = rgb(1.0f, 0.25f, 0.15f);
  for (float side : {-1.0f, 1.0f}) b.ball({side * 0.42f, 0.44f, 0.25f}, {0.05f, 0.05f, 0.05f}, 6, 4);  // lamps
}

// Drawn in the colour the caller has set; s scales the icon about the point at.
void gun_icon(MeshBuilder& b, Vec3 at, float s) {
  b.box(at + Vec3{0, 0, 0}, Vec3{0.5f, 0.18f, 0.06f} * s);
  b.box(at + Vec3{-0.14f, -0.16f, 0} * s, Vec3{0.12f, 0.22f, 0.06f} * s);
  b.box(at + Vec3{0.36f, 0.03f, 0} * s, Vec3{0.3f, 0.07f, 0.06f} * s);
}

// The sign, about 1.4 x 0.6 in x-y, readable from both sides.
void gate_sign(MeshBuilder& b, bool up) {
  const Color main = up ? rgb(0.35f, 1.0f, 0.45f) : rgb(1.0f, 0.3f, 0.25f);
  // A thick coloured symbol on a thin white outline.
  b.color = rgb(1, 1, 1);
  // The white bar is 0.04 larger than the coloured one on each side of its face but only half as
  // thick, so the colour stands out in front and behind with a white rim. The upright bars are
  // added only for up, making a plus; otherwise it stays a minus.
  b.box({-0.32f, 0, 0}, {0.52f, 0.22f, 0.04f});
  if (up) b.box({-0.32f, 0, 0}, {0.22f, 0.52f, 0.04f});
  b.color = main;
  b.box({-0.32f, 0, 0}, {0.44f, 0.14f, 0.08f});
  if (up) b.box({-0.32f, 0, 0}, {0.14f, 0.44f, 0.08f});
  b.color = rgb(1, 1, 1);
  gun_icon(b, {0.3f, 0.14f, 0}, 0.6f);
  gun_icon(b, {0.3f, -0.14f, 0}, 0.6f);
}

void gate_frame(MeshBuilder& b) {
  b.color = rgb(0.85f, 0.87f, 0.9f);
  for (float side : {-1.0f, 1.0f}) b.box({side * 0.52f, 0, 0}, {0.05f, 1.0f, 1.6f});
  // As wide as the outer faces of the posts, 0.545 either side, so the corners close.
  b.box({0, 0.52f, 0}, {1.09f, 0.06f, 1.6f});
}

// The unit box with a tiled top (texture repeats 5 x 10) and a painted line
// near each side.
void floor_mesh(MeshBuilder& b) {
  b.color = rgb(0.42f, 0.43f, 0.47f);
  for (Vec3 n : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{0, -1, 0}}) {
    // The in-plane direction must be square to n, so the bottom takes x where the side faces take
    // y.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    b.panel(n * 0.5f, n, u, cross(n, u), 0.5f, 0.5f);
  }
  b.color = Color::white();
  const Vec3 up{0, 1, 0};
  // The top is made by hand because panel() always runs its texture from 0 to 1.
  uint32_t a = b.vertex({-0.5f, 0.5f, -0.5f}, up, {0, 0});
  uint32_t c = b.vertex({0.5f, 0.5f, -0.5f}, up, {5, 0});
  uint32_t d = b.vertex({0.5f, 0.5f, 0.5f}, up, {5, 10});
  uint32_t e = b.vertex({-0.5f, 0.5f, 0.5f}, up, {0, 10});
  b.quad(a, c, d, e);
  b.color = rgb(0.95f, 0.92f, 0.8f);
  // Raised 0.002 above the top at 0.5, since two surfaces in the same plane would flicker.
  for (float side : {-1.0f, 1.0f}) b.panel({side * 0.44f, 0.502f, 0}, up, {1, 0, 0}, {0, 0, 1}, 0.008f, 0.5f);
  // A dashed centre line.
  b.color = rgb(0.8f, 0.8f, 0.75f);
  // Dashes 0.08 long, one every 0.167, so the gaps are slightly longer than the dashes.
  for (int k = 0; k < 6; ++k) b.panel({0, 0.502f, -0.5f + (k + 0.5f) / 6}, up, {1, 0, 0}, {0, 0, 1}, 0.004f, 0.04f);
}

// Grey slabs with dark joints and a little grain.
std::shared_ptr<Texture> floor_texture() {
  auto t = std::make_shared<Texture>();
  t->name = "floor";
  t->width = t->height = 64;
  t->rgba.resize(64 * 64 * 4);
  // A fixed seed gives the same grain on every run.
  uint32_t seed = 12345;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Takes the top byte because the low bits of such a generator repeat after a few steps.
      float grain = static_cast<float>((seed >> 24) & 0xff) / 255.0f;
      float v = 0.62f + grain * 0.06f;
      // Joints run along two edges only, as the next repeat supplies the others. The second pair
      // of rows cuts the tile into two slabs of 62 x 30 pixels.
      bool joint = x < 2 || y < 2 || (y == 32 || y == 33);
      if (joint) v = 0.38f;
      // One slab of each tile a little darker, so the tiling reads as paving.
      if (!joint && y > 33 && x > 1) v -= 0.05f;
      uint8_t g = static_cast<uint8_t>(std::fmin(v, 1.0f) * 255);
      uint8_t* p = &t->rgba[(y * 64 + x) * 4];
      // Blue is 6 percent brighter for a cool grey, held at 1 so the byte can't overflow: a
      // joint's 0.38 becomes 96, 96, 102.
      p[0] = g, p[1] = g, p[2] = static_cast<uint8_t>(std::fmin(v * 1.06f, 1.0f) * 255), p[3] = 255;
    }
  return t;
}

void kerb_mesh(MeshBuilder& b) {
  const int blocks = 10;
  for (int k = 0; k < blocks; ++k) {
    b.color = k % 2 ? rgb(0.95f, 0.95f, 0.95f) : rgb(0.85f, 0.15f, 0.12f);
    // The blocks cover heights -0.5 to 0.46 and the slab below covers 0.46 to 0.5, so together
    // they fill the unit box.
    b.box({0, -0.02f, -0.5f + (k + 0.5f) / blocks}, {1, 0.96f, 1.0f / blocks});
  }
  b.color = rgb(0.3f, 0.3f, 0.33f);
  b.box({0, 0.48f, 0}, {1, 0.04f, 1});
}

void finish_mesh(MeshBuilder& b) {
  const int cols = 16, rows = 3;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Adding row and column makes the colour change in both directions.
      b.color = (r + c) % 2 ? rgb(0.08f, 0.08f, 0.08f) : rgb(0.97f, 0.97f, 0.97f);
      b.box({-0.5f + (c + 0.5f) / cols, -0.5f + (r + 0.5f) / rows, 0}, {1.0f / cols, 1.0f / rows, 1});
    }
}

void tracer_mesh(MeshBuilder& b) {
  b.color = rgb(1.0f, 0.95f, 0.6f);
  b.ball({0, 0, 0}, {0.07f, 0.07f, 0.16f}, 8, 6);
  // The tail: a cone back along -z, fading.
  const int sides = 8;
  const float r = 0.06f, len = 0.9f;
  uint32_t tip = 0;
  {
    // Alpha 0 at the tip against 0.8 on the ring; blending between the vertices makes the fade.
    b.color = rgb(1.0f, 0.6f, 0.15f, 0.0f);
    tip = b.vertex({0, 0, -len}, {0, 0, -1}, {0.5f, 0});
  }
  b.color = rgb(1.0f, 0.85f, 0.35f, 0.8f);
  uint32_t ring = static_cast<uint32_t>(0);
  for (int s = 0; s <= sides; ++s) {
    float t = 2 * kPi * s / sides;
    // The ring lies inside the head, which reaches back to z -0.16, so the open end of the cone is
    // hidden.
    uint32_t i = b.vertex({std::cos(t) * r, std::sin(t) * r, -0.05f}, {std::cos(t), std::sin(t), 0}, {0.5f, 1});
    // Remembers where the ring starts; the triangles below rely on its vertices following one
    // another.
    if (s == 0) ring = i;
  }
  for (int s = 0; s < sides; ++s) b.triangle(tip, ring + s, ring + s + 1);
}

void shadow_mesh(MeshBuilder& b) {
  const int sides = 24;
  const Vec3 up{0, 1, 0};
  b.color = rgb(0, 0, 0, 1);
  uint32_t centre = b.vertex({0, 0, 0}, up, {0.5f, 0.5f});
  for (int ring = 0; ring < 2; ++ring) {
    float r = ring ? 1.0f : 0.55f;
    // Opacity goes from 1 in the middle to 0.7 at radius 0.55 and 0 at the rim, which gives the
    // soft edge.
    b.color = rgb(0, 0, 0, ring ? 0.0f : 0.7f);
    for (int s = 0; s <= sides; ++s) {
      float t = 2 * kPi * s / sides;
      b.vertex({std::cos(t) * r, 0, std::sin(t) * r}, up, {0.5f, 0.5f});
    }
  }
  // Each ring has 25 vertices, the last one repeating the first: with the centre at 0, the inner
  // ring starts at 1 and the outer at 26.
  const uint32_t inner = centre + 1, outer = inner + sides + 1;
  for (int s = 0; s < sides; ++s) {
    b.triangle(centre, inner + s, inner + s + 1);
    b.quad(inner + s, outer + s, outer + s + 1, inner + s + 1);
  }
}

// Returns null for a name it doesn't know. A new mesh needs only its own branch here to be found
// by name.
std::shared_ptr<Mesh> make(std::string_view name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::string(name);
  MeshBuilder b(mesh->data);
  int weapon = 0;
  // The length is tested before the digit is read. squad:3 gives 3, while squad:8 and squad:12
  // match nothing and end as null.
  if (name.substr(0, 6) == "squad:" && name.size() == 7 && name[6] >= '1' && name[6] <= '7') {
    weapon = name[6] - '0';
    squad_mesh(b, weapon);
  } else if (name == "turret") {
    turret_mesh(b);
  } else if (name == "enemy") {
    enemy_mesh(b);
  } else if (name == "barrier") {
    barrier_mesh(b);
  } else if (name == "gate:up" || name == "gate:down") {
    gate_sign(b, name == "gate:up");
  } else if (name == "gate:frame") {
    gate_frame(b);
  } else if (name == "floor") {
    floor_mesh(b);
    mesh->texture = floor_texture();
  } else if (name == "kerb") {
    kerb_mesh(b);
  } else if (name == "finish") {
    finish_mesh(b);
  } else if (name == "tracer") {
    tracer_mesh(b);
  } else if (name == "shadow") {
    shadow_mesh(b);
  } else {
    return nullptr;
  }
  return mesh;
}

}  // namespace

// The lock is held while the mesh is built, so two threads asking for one name get the same mesh.
// A function called from make() must therefore not call back into this one, as the mutex can't be
// taken twice by a thread.
std::shared_ptr<Mesh> named_mesh(std::string_view name) {
  // Few names, kept for the whole run: renderers key their uploads by mesh.
  static std::mutex lock;
  // The transparent comparison lets find() take the string_view without making a string.
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> made;
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  std::shared_ptr<Mesh> m = make(name);
  // Unknown names aren't stored, so they are tried afresh each time and can't fill the table.
  if (m) made.emplace(std::string(name), m);
  return m;
}

namespace {
// The constant exists for its initialiser, which registers named_mesh() for the Mesh type during
// static initialisation.
[[maybe_unused]] const bool kMeshesByName = register_asset_resolver(
    typeid(Mesh), [](std::string_view name) -> std::shared_ptr<void> { return named_mesh(name); });
}  // namespace

}  // namespace platform
