#pragma once
// A small kit for meshes made in code: a builder that adds boxes, tubes,
// cones and balls in one colour each, and the game's named meshes built
// with it. Scene files name a mesh in a MeshRenderer's "mesh" field; the
// mesh is made once per name and shared.
//
// Named meshes (units are the object's own; y up, +z forward):
//   "squad:N"      the squad character of weapon N (1 to 7), feet at y = 0,
//                  about 1.6 high, holding that weapon; legs swing as it runs
//   "turret"       a gun mount with its barrel along +z, centred on the origin
//   "enemy"        a hunched, horned runner, feet at y = 0, about 1.5 high;
//                  legs and arms swing as it runs
//   "barrier"      a hurdle filling the unit box: a striped plank on two feet
//   "gate:up"      the sign of a gate that adds turrets: a plus and two guns
//   "gate:down"    the sign of a gate that takes them away: a minus and two guns
//   "gate:frame"   two posts and a lintel around a unit-box gate panel
//   "floor"        the path's slab, filling the unit box, with a tiled top
//                  (its own procedural texture) and a kerb line near each side
//   "kerb"         a side wall filling the unit box, in red and white blocks
//   "finish"       a chequered finish line filling the unit box
//   "tracer"       a bright bolt along +z with a tail fading behind it
//   "shadow"       a soft dark disc of radius 1 in the x-z plane (alpha fades out)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;  // origin bottom left
  Color color = Color::white();
  // A limb that swings about the x axis as its body runs: x is the share of
  // the swing (-1 to 1, 0 for parts that stay still; opposite limbs have
  // opposite signs), y the height of the joint it turns about.
  Vec2 swing{0, 0};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A shared, read-only mesh; `texture` is its own (none: the material's).
struct Mesh {
  std::string name;
  MeshData data;
  std::shared_ptr<Texture> texture;
};

class MeshBuilder {
 public:
  explicit MeshBuilder(MeshData& m) : m_(m) {}

  // Applied to the vertices added from now on.
  Color color = Color::white();
  Vec2 swing{0, 0};

  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv);
  // Orders the corners so the triangle faces along its vertex normals (the
  // renderer's front face), so shapes never need the order right by hand.
  void triangle(uint32_t a, uint32_t b, uint32_t c);
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

  // A box of `size` around `centre`, turned by `rotation`; uvs 0..1 a face.
  void box(Vec3 centre, Vec3 size, Quat rotation = Quat::identity());
  // A tube from a to b with end radii ra and rb (a cone when rb is 0), capped.
  void tube(Vec3 a, Vec3 b, float ra, float rb, int sides = 12);
  // A ball with radii r around centre.
  void ball(Vec3 centre, Vec3 r, int slices = 12, int stacks = 8);
  // A flat rectangle facing n, sides u (half length hu) and v (half length hv).
  void panel(Vec3 centre, Vec3 n, Vec3 u, Vec3 v, float hu, float hv);

 private:
  MeshData& m_;
};

// The named mesh, made on first use and then shared; null for a name not
// listed above.
std::shared_ptr<Mesh> named_mesh(std::string_view name);

}  // namespace platform
