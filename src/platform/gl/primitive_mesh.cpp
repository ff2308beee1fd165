#include "platform/gl/primitive_mesh.h"

#include <cmath>

namespace platform::gl {

namespace {

constexpr int kSlices = 32;  // around the y axis
constexpr int kSphereStacks = 16;
constexpr int kCapStacks = 8;  // per capsule end

class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m_.vertices.push_back({p, n, uv, Color::white(), {0, 0}});
    return static_cast<uint32_t>(m_.vertices.size() - 1);
  }
  // Orders the corners so the triangle faces along its vertex normals;
  // building by rings and grids then never has to get the order right by hand.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex &va = m_.vertices[a], &vb = m_.vertices[b], &vc = m_.vertices[c];
    Vec3 face = cross(vb.position - va.position, vc.position - va.position);
    if (face.sqr_length() < 1e-14f) return;  // collapsed (a pole)
    if (dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

 private:
  MeshData& m_;
};

Vec3 ring_direction(int slice) {
  float theta = 2 * kPi * static_cast<float>(slice) / kSlices;
  return {std::cos(theta), 0, std::sin(theta)};
}

// A flat rectangle of half size (hu, hv) around `centre` on the axes u, v,
// facing n, split into cols x rows cells.
void flat(Builder& b, Vec3 centre, Vec3 n, Vec3 u, Vec3 v, float hu, float hv, int cols, int rows) {
  uint32_t first = 0;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      float s = static_cast<float>(c) / cols, t = static_cast<float>(r) / rows;
      uint32_t i = b.vertex(centre + u * ((s * 2 - 1) * hu) + v * ((t * 2 - 1) * hv), n, {s, t});
      if (r == 0 && c == 0) first = i;
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      uint32_t i = first + r * (cols + 1) + c;
      b.quad(i, i + 1, i + cols + 2, i + cols + 1);
    }
}

void box(Builder& b) {
  const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (Vec3 n : normals) {
    // Texture upright as seen from outside: v up the face (z on the top and
    // bottom), u to the viewer's right.
    Vec3 v = n.y > 0 ? Vec3{0, 0, 1} : n.y < 0 ? Vec3{0, 0, -1} : Vec3{0, 1, 0};
    Vec3 u = cross(v, -n);
    flat(b, n * 0.5f, n, u, v, 0.5f, 0.5f, 1, 1);
  }
}

// Rings of (height, radius, normal y) swept around the y axis; consecutive
// rings are joined.
struct Ring {
  float y, radius, normal_y, normal_r, v;
};

void lathe(Builder& b, const Ring* rings, int count) {
  uint32_t first = 0;
  for (int k = 0; k < count; ++k)
    for (int s = 0; s <= kSlices; ++s) {
      Vec3 d = ring_direction(s);
      Vec3 p{d.x * rings[k].radius, rings[k].y, d.z * rings[k].radius};
      Vec3 n = Vec3{d.x * rings[k].normal_r, rings[k].normal_y, d.z * rings[k].normal_r}.normalized();
      uint32_t i = b.vertex(p, n, {static_cast<float>(s) / kSlices, rings[k].v});
      if (k == 0 && s == 0) first = i;
    }
  for (int k = 0; k + 1 < count; ++k)
    for (int s = 0; s < kSlices; ++s) {
      uint32_t i = first + k * (kSlices + 1) + s, j = i + kSlices + 1;
      b.quad(i, i + 1, j + 1, j);
    }
}

void sphere(Builder& b) {
  Ring rings[kSphereStacks + 1];
  for (int k = 0; k <= kSphereStacks; ++k) {
    float phi = kPi * static_cast<float>(k) / kSphereStacks;  // 0 at the bottom
    float ny = -std::cos(phi), nr = std::sin(phi);
    rings[k] = {ny * 0.5f, nr * 0.5f, ny, nr, static_cast<float>(k) / kSphereStacks};
  }
  lathe(b, rings, kSphereStacks + 1);
}

void capsule(Builder& b) {
  // Two half spheres of radius 0.5 centred at y = -0.5 and +0.5; joining
  // their equators makes the straight middle.
  Ring rings[2 * (kCapStacks + 1)];
  int n = 0;
  for (int half = 0; half < 2; ++half)
    for (int k = 0; k <= kCapStacks; ++k) {
      float phi = kPi * 0.5f * (static_cast<float>(k) / kCapStacks + half);
      float ny = -std::cos(phi), nr = std::sin(phi);
      float y = (half ? 0.5f : -0.5f) + ny * 0.5f;
      rings[n++] = {y, nr * 0.5f, ny, nr, (y + 1) * 0.5f};
    }
  lathe(b, rings, n);
}

void disc(Builder& b, float y, float ny) {
  Vec3 n{0, ny, 0};
  uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= kSlices; ++s) {
    Vec3 d = ring_direction(s);
    b.vertex({d.x * 0.5f, y, d.z * 0.5f}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
  }
  for (int s = 0; s < kSlices; ++s) b.triangle(centre, centre + 1 + s, centre + 2 + s);
}

void cylinder(Builder& b) {
  const Ring side[2] = {{-1, 0.5f, 0, 1, 0}, {1, 0.5f, 0, 1, 1}};
  lathe(b, side, 2);
  disc(b, 1, 1);
  disc(b, -1, -1);
}

}  // namespace

MeshData build_primitive(PrimitiveShape shape) {
  MeshData m;
  Builder b(m);
  switch (shape) {
    case PrimitiveShape::Box:
      box(b);
      break;
    case PrimitiveShape::Sphere:
      sphere(b);
      break;
    case PrimitiveShape::Capsule:
      capsule(b);
      break;
    case PrimitiveShape::Cylinder:
      cylinder(b);
      break;
    case PrimitiveShape::Plane:
      flat(b, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 5, 5, 10, 10);
      break;
    case PrimitiveShape::Quad:
      flat(b, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f, 1, 1);
      break;
  }
  return m;
}

}  // namespace platform::gl
