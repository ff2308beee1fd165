#pragma once
// The built-in shapes as triangle lists, built once on the CPU and uploaded
// by the renderer. Sizes match MeshRenderer's documentation: box of side 1,
// sphere of diameter 1, capsule and cylinder 2 high and 1 across, plane
// 10 x 10 in x-z facing +y, quad 1 x 1 facing -z; all centred on the origin.
//
// Winding: every triangle's cross(b - a, c - a) points along its outward
// normal. With our axes (x right, y up, z forward into the screen) such a
// triangle is clockwise on screen when seen from outside, so the renderer
// treats clockwise as front facing.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"

namespace platform::gl {

// One vertex layout for the shapes and the kit's meshes (white, still).
using MeshVertex = platform::MeshVertex;
using MeshData = platform::MeshData;

constexpr int kPrimitiveShapeCount = 6;

MeshData build_primitive(PrimitiveShape shape);

}  // namespace platform::gl
