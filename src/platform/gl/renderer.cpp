/*
 * Draws a World into the bound framebuffer with OpenGL: meshes, sky and particles first, the
 * interface on top. render() resets the frame's statistics, then calls draw_scene(), which gathers
 * enabled MeshRenderers into a sorted draw list, and draw_interface(), which turns interface items
 * into one vertex stream cut into batches. State holds the GL objects, the caches and the scratch
 * vectors that are refilled each frame. init() must succeed before render() draws anything, and
 * the GL context must be current for setup, drawing and release.
 */
#include "platform/gl/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gl/gl_math.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/primitive_mesh.h"
#include "platform/gl/text_layout.h"
#include "platform/gl/texture_cache.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

namespace {

// The swing is applied in model space, before the matrices. Its angle is u_run.x times the
// vertex's share, and y is measured from the joint's height so that the joint stays put. The
// normal turns by the same angle, or the lighting would stay fixed while the limb moves.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_swing;  // share of the limb swing, joint height
uniform mat4 u_mvp;
uniform mat3 u_normal;
uniform vec4 u_uv_transform;  // scale in xy, offset in zw
uniform vec2 u_run;           // limb swing in radians, body bob
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
  vec3 p = a_position;
  vec3 n = a_normal;
  if (a_swing.x != 0.0) {
    // Limbs turn about the x axis through their joint.
    float a = u_run.x * a_swing.x, c = cos(a), s = sin(a);
    vec2 yz = vec2(p.y - a_swing.y, p.z);
    p.yz = vec2(a_swing.y + c * yz.x - s * yz.y, s * yz.x + c * yz.y);
    n.yz = vec2(c * n.y - s * n.z, s * n.y + c * n.z);
  }
  p.y += u_run.y;
  gl_Position = u_mvp * vec4(p, 1.0);
  v_normal = u_normal * n;
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
  v_color = a_color;
  v_depth = gl_Position.w;
}
)";

// The ambient term runs from u_ground for a normal pointing down to u_ambient for one pointing up,
// and a u_glow of 1 bypasses lighting. Fog starts at 0.35 of the fog distance: with a distance of
// 100, depth 35 gives none, depth 85 gives 0.5 * 0.5 * 0.85 = 0.21, and from 135 on it stays at
// 0.85. A u_fog.w of 0 clamps to 0, so no separate switch is needed.
const char* const kMeshFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_ground;     // ambient from below
uniform float u_glow;
uniform vec4 u_fog;        // colour, 1 / distance (0: none)
out vec4 o_color;
void main() {
  // Texture rows are stored top first; mesh uvs start at the bottom.
  vec4 base = u_color * v_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
  if (base.a < 0.004) discard;
  vec3 n = normalize(v_normal);
  float lit = max(dot(n, u_to_light), 0.0);
  vec3 ambient = mix(u_ground, u_ambient, n.y * 0.5 + 0.5);
  vec3 rgb = base.rgb * mix(ambient + u_light_color * lit, vec3(1.0), u_glow);
  float haze = clamp(v_depth * u_fog.w - 0.35, 0.0, 1.0);
  o_color = vec4(mix(rgb, u_fog.rgb, haze * haze * 0.85), base.a);
}
)";

// The sky: a full-screen triangle shaded from the horizon's height on the
// screen up to the top.
const char* const kSkyVertex = R"(#version 330 core
out float v_y;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
  v_y = p.y;
}
)";

// The max() keeps the divisor above zero when the horizon sits near the top edge. With the horizon
// at 0, a pixel at 0.5 has t = 0.5, and the 0.6 power lifts that to about 0.66, so the top colour
// takes over quickly above the horizon.
const char* const kSkyFragment = R"(#version 330 core
in float v_y;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform float u_horizon_y;  // clip-space y of the horizon
out vec4 o_color;
void main() {
  float t = clamp((v_y - u_horizon_y) / max(1.0 - u_horizon_y, 0.05), 0.0, 1.0);
  o_color = vec4(mix(u_horizon.rgb, u_top.rgb, pow(t, 0.6)), 1.0);
}
)";

// Particles: camera-facing squares in world space, a soft disc each.
const char* const kSpeckVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_vp;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_vp * vec4(a_position, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// Alpha falls linearly from the centre to the rim of the inscribed circle. The factor 1.6 with the
// min() leaves a solid core: at vertex alpha 1 the disc is opaque out to d = 0.375, as (1 - 0.375)
// * 1.6 = 1.
const char* const kSpeckFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  float d = length(v_uv * 2.0 - 1.0);
  float a = v_color.a * clamp(1.0 - d, 0.0, 1.0) * 1.6;
  if (a < 0.004) discard;
  o_color = vec4(v_color.rgb, min(a, 1.0));
}
)";

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;  // screen pixels, and depth already in clip space
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, a_position.z, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// Sun above, a little to the right and toward the usual camera side (-z).
constexpr Vec3 kToLight{0.35f, 0.8f, -0.5f};
// An upward face gets the full 0.45 of ambient plus 0.62 times 0.795 (the y of the normalized
// kToLight), about 0.94 in all; a downward one gets only the ground's share, about 0.28.
constexpr float kAmbient = 0.45f;
constexpr float kGroundAmbient = 0.28f;
constexpr float kLight = 0.62f;
// Blob shadows: darkest under the body, gone 4 units above the ground.
constexpr float kShadowAlpha = 0.5f;
constexpr float kShadowFade = 4;
// Limbs swing this far at a full run; a run is this fast (units per second).
constexpr float kFullSwing = 0.7f;
constexpr float kRunSpeed = 3;

// A button's image while pressed, and while not interactable.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

constexpr size_t kInitialUiVertices = 6 * 4096;
constexpr size_t kInitialMeshes = 2048;

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct UiVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

struct ShapeRange {
  GLsizei first = 0;  // index into the shared index buffer
  GLsizei count = 0;
};

// A named mesh on the GPU, in its own buffers.
struct MeshUpload {
  // Shared ownership keeps the mesh alive while it is cached, so a different mesh cannot later
  // appear at the same address and be mistaken for this one by upload_of().
  std::shared_ptr<Mesh> mesh;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};

struct MeshDraw {
  gl::Mat4 mvp;
  gl::Mat3 normal;
  // Points into the MeshRenderer or at a static default, as mesh_texture points into the mesh.
  // Neither may be used once the world has changed, so draws is rebuilt each frame.
  const Material* material;
  const std::shared_ptr<Texture>* mesh_texture;  // the mesh's own, when the material has none
  int shape;
  int upload;   // index into uploads, or -1 for the shape
  float depth;  // along the camera's forward axis
  float swing, bob, glow, alpha_scale;
  bool mirrored;
  bool additive;
  bool translucent;
};

struct SpeckVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

struct UiBatch {
  GLuint texture;
  GLuint sampler;
  bool depth_test;
  GLint first;
  GLsizei count;
  bool clipped;
  Rect clip;  // screen units
};

// How a piece of the interface is painted: which texture, which part of it
// (texture coordinates of the part's left, right, bottom and top edges), a
// colour and a depth.
struct Paint {
  GLuint texture = 0;
  GLuint sampler = 0;
  float u_left = 0, u_right = 1, v_bottom = 1, v_top = 0;
  Color color;
  float z = 0;
  bool depth_test = false;
};

// An element's rectangle on the screen: local point -> origin + s * x_axis +
// t * y_axis, with s, t the point's fractions of the local rectangle.
struct Placement {
  Rect local;
  Vec2 origin, x_axis, y_axis;
  // Divides by the local size, which add_item() has checked to be positive. With a local rectangle
  // of x -50, y -20, 100 by 40, the point (0, 0) has s = t = 0.5 and lands in the middle of the
  // element's screen shape, rotated or skewed as the axes are.
  Vec2 map(Vec2 p) const {
    float s = (p.x - local.x) / local.width, t = (p.y - local.y) / local.height;
    return origin + x_axis * s + y_axis * t;
  }
};

// The vertex layout of the bound vertex array (gl::MeshVertex).
void mesh_attributes() {
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
  // array and its vertex buffer must both be bound before this is called. The locations and sizes
  // match the inputs of kMeshVertex.
  const GLsizei stride = sizeof(gl::MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::MeshVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::MeshVertex, swing)));
}

}  // namespace

// Everything behind Renderer's interface. A GL name of 0 means not created, and an upload index of
// -1 means none. The vectors are members rather than locals so that their storage is reused from
// frame to frame.
struct Renderer::State {
  bool ready = false;
  bool warned_no_camera = false;
  bool warned_not_ready = false;

  GLuint mesh_program = 0, ui_program = 0, sky_program = 0, speck_program = 0;
  GLint u_mvp = -1, u_normal = -1, u_uv_transform = -1, u_color = -1, u_mesh_texture = -1, u_to_light = -1,
        u_light_color = -1, u_ambient = -1, u_ground = -1, u_glow = -1, u_fog = -1, u_run = -1;
  GLint u_sky_top = -1, u_sky_horizon = -1, u_horizon_y = -1, u_speck_vp = -1;
  GLuint speck_vao = 0, speck_vbo = 0;
  size_t speck_capacity = 0;
  std::vector<MeshUpload> uploads;
  std::vector<SpeckVertex> specks;
  int shadow_upload = -1;
  GLint u_screen = -1, u_ui_texture = -1;
  GLuint mesh_vao = 0, mesh_vbo = 0, mesh_ebo = 0;
  ShapeRange shapes[gl::kPrimitiveShapeCount];
  GLuint ui_vao = 0, ui_vbo = 0;
  size_t ui_capacity = 0;  // vertices the GL buffer holds
  GLuint white = 0, font_texture = 0;
  GLuint clamp_sampler = 0, repeat_sampler = 0;

  gl::TextureCache textures;
  gl::GlyphAtlas atlas;
  gl::TextLayout text_layout;
  UiDrawList ui_list;

  std::vector<MeshRenderer*> renderers;
  std::vector<MeshDraw> draws;
  std::vector<UiVertex> ui_vertices;
  std::vector<UiBatch> ui_batches;
  FrameStats stats;
  int frame_width = 0, frame_height = 0;  // pixels of the framebuffer drawn into
  // The clip of the item being added (a scroll view's viewport).
  bool item_clipped = false;
  Rect item_clip;

  bool init(const RendererOptions& options, std::string& error);
  void release();
  void draw_scene(World& world, int width, int height);
  int upload_of(const std::shared_ptr<Mesh>& mesh);
  void draw_mesh(const MeshDraw& d);
  void draw_particles(World& world, const CameraView& view, const gl::Mat4& view_projection);
  void animate(MeshRenderer& r, Vec3 position, float& swing, float& bob);
  void draw_interface(World& world);
  void add_item(const UiDrawItem& item, bool camera_pass);
  void add_image(const Image& image, const Placement& at, float z, bool depth);
  void add_text(const Text& text, const Placement& at, float z, bool depth);
  void add_vertex(const Placement& at, const Paint& p, Vec2 local, Vec2 fraction);
  void add_triangle(const Placement& at, const Paint& p, const Vec2 local[3], const Vec2 fraction[3]);
  void add_quad(const Placement& at, const Paint& p, const Rect& local, const Rect& fraction);
  void open_batch(const Paint& p, GLint count);
};

// ----------------------------------------------------------------- setup

bool Renderer::State::init(const RendererOptions& options, std::string& error) {
  mesh_program = gl::build_program("mesh shader", kMeshVertex, kMeshFragment, error);
  if (!mesh_program) return false;
  ui_program = gl::build_program("interface shader", kUiVertex, kUiFragment, error);
  if (!ui_program) return false;
  sky_program = gl::build_program("sky shader", kSkyVertex, kSkyFragment, error);
  if (!sky_program) return false;
  speck_program = gl::build_program("particle shader", kSpeckVertex, kSpeckFragment, error);
  if (!speck_program) return false;
  u_ground = glGetUniformLocation(mesh_program, "u_ground");
  u_glow = glGetUniformLocation(mesh_program, "u_glow");
  u_fog = glGetUniformLocation(mesh_program, "u_fog");
  u_run = glGetUniformLocation(mesh_program, "u_run");
  u_sky_top = glGetUniformLocation(sky_program, "u_top");
  u_sky_horizon = glGetUniformLocation(sky_program, "u_horizon");
  u_horizon_y = glGetUniformLocation(sky_program, "u_horizon_y");
  u_speck_vp = glGetUniformLocation(speck_program, "u_vp");
  u_mvp = glGetUniformLocation(mesh_program, "u_mvp");
  u_normal = glGetUniformLocation(mesh_program, "u_normal");
  u_uv_transform = glGetUniformLocation(mesh_program, "u_uv_transform");
  u_color = glGetUniformLocation(mesh_program, "u_color");
  u_mesh_texture = glGetUniformLocation(mesh_program, "u_texture");
  u_to_light = glGetUniformLocation(mesh_program, "u_to_light");
  u_light_color = glGetUniformLocation(mesh_program, "u_light_color");
  u_ambient = glGetUniformLocation(mesh_program, "u_ambient");
  u_screen = glGetUniformLocation(ui_program, "u_screen");
  u_ui_texture = glGetUniformLocation(ui_program, "u_texture");

  // Every shape in one vertex and one index buffer.
  std::vector<gl::MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int s = 0; s < gl::kPrimitiveShapeCount; ++s) {
    gl::MeshData m = gl::build_primitive(static_cast<PrimitiveShape>(s));
    // Each shape's indices start at 0, so they are shifted by the number of vertices already
    // stored: when only a box with its 24 vertices came before, index 0 is stored as 24. shapes[s]
    // remembers where the run of indices begins.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    shapes[s] = {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(m.indices.size())};
    vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
    for (uint32_t i : m.indices) indices.push_back(base + i);
  }
  glGenVertexArrays(1, &mesh_vao);
  glBindVertexArray(mesh_vao);
  glGenBuffers(1, &mesh_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(gl::MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &mesh_ebo);
  // The element buffer binding belongs to the bound vertex array, unlike the GL_ARRAY_BUFFER
  // binding, so mesh_vao must stay bound here. draw_mesh() then only has to bind the vertex array
  // to get its indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  mesh_attributes();

  glGenVertexArrays(1, &ui_vao);
  glBindVertexArray(ui_vao);
  glGenBuffers(1, &ui_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  ui_capacity = kInitialUiVertices;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
  const GLsizei ui_stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ui_stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ui_stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ui_stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));

  glGenVertexArrays(1, &speck_vao);
  glBindVertexArray(speck_vao);
  glGenBuffers(1, &speck_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, speck_vbo);
  // Room for kMaxBursts bursts of kMaxSpecks specks at six vertices each. The buffer is not grown
  // later; draw_particles() stops adding when this is reached.
  speck_capacity = static_cast<size_t>(ParticleSystem::kMaxBursts) * ParticleSettings::kMaxSpecks * 6;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(speck_capacity * sizeof(SpeckVertex)), nullptr,
               GL_STREAM_DRAW);
  const GLsizei speck_stride = sizeof(SpeckVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, speck_stride, reinterpret_cast<void*>(offsetof(SpeckVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, speck_stride, reinterpret_cast<void*>(offsetof(SpeckVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, speck_stride, reinterpret_cast<void*>(offsetof(SpeckVertex, r)));
  specks.reserve(speck_capacity);
  uploads.reserve(64);
  glBindVertexArray(0);

  const uint8_t white_pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white_pixel);
  glGenerateMipmap(GL_TEXTURE_2D);

  // Sampler objects override the wrapping and filtering stored in a texture, so the same texture
  // can be clamped in one batch and tiled in another.
  glGenSamplers(1, &clamp_sampler);
  glGenSamplers(1, &repeat_sampler);
  for (GLuint s : {clamp_sampler, repeat_sampler}) {
    GLint wrap = s == clamp_sampler ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  }

  std::string font_error;
  // A missing font does not fail init(): font_texture stays 0, which makes add_text() return at
  // once and has_font() answer false.
  if (atlas.load(options.font_path, font_error)) {
    glGenTextures(1, &font_texture);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage().data());
    // Coverage becomes alpha over white, so labels share the interface shader.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    log_error("Renderer: " + font_error + "; text will not be drawn");
  }
  glBindTexture(GL_TEXTURE_2D, 0);

  renderers.reserve(kInitialMeshes);
  draws.reserve(kInitialMeshes);
  ui_vertices.reserve(kInitialUiVertices);
  ui_batches.reserve(512);

  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while creating the renderer's objects";
    return false;
  }
  return true;
}

// Deletes the GL objects and zeroes their names, so that init() can run again. GL ignores deletion
// of the name 0, so this also works after an init() that failed halfway or when the font texture
// was never made. The context that owns the objects must be current.
void Renderer::State::release() {
  textures.release();
  for (MeshUpload& u : uploads) {
    glDeleteBuffers(1, &u.vbo);
    glDeleteBuffers(1, &u.ebo);
    glDeleteVertexArrays(1, &u.vao);
  }
  uploads.clear();
  shadow_upload = -1;
  if (speck_vbo) glDeleteBuffers(1, &speck_vbo);
  if (speck_vao) glDeleteVertexArrays(1, &speck_vao);
  speck_vbo = speck_vao = 0;
  if (sky_program) glDeleteProgram(sky_program);
  if (speck_program) glDeleteProgram(speck_program);
  sky_program = speck_program = 0;
  GLuint tex[2] = {white, font_texture};
  glDeleteTextures(2, tex);
  GLuint samplers[2] = {clamp_sampler, repeat_sampler};
  glDeleteSamplers(2, samplers);
  GLuint buffers[3] = {mesh_vbo, mesh_ebo, ui_vbo};
  glDeleteBuffers(3, buffers);
  GLuint arrays[2] = {mesh_vao, ui_vao};
  glDeleteVertexArrays(2, arrays);
  if (mesh_program) glDeleteProgram(mesh_program);
  if (ui_program) glDeleteProgram(ui_program);
  white = font_texture = clamp_sampler = repeat_sampler = 0;
  mesh_vbo = mesh_ebo = ui_vbo = mesh_vao = ui_vao = 0;
  mesh_program = ui_program = 0;
  ready = false;
}

// ----------------------------------------------------------------- scene

int Renderer::State::upload_of(const std::shared_ptr<Mesh>& mesh) {
  // Matched by pointer, not by contents: two equal meshes get two uploads, and vertex data edited
  // after the first use is not sent again.
  for (size_t i = 0; i < uploads.size(); ++i)
    if (uploads[i].mesh == mesh) return static_cast<int>(i);
  // First sight of this mesh: into buffers of its own, kept from then on.
  MeshUpload u;
  u.mesh = mesh;
  u.count = static_cast<GLsizei>(mesh->data.indices.size());
  glGenVertexArrays(1, &u.vao);
  glBindVertexArray(u.vao);
  glGenBuffers(1, &u.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, u.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->data.vertices.size() * sizeof(gl::MeshVertex)),
               mesh->data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &u.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, u.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->data.indices.size() * sizeof(uint32_t)),
               mesh->data.indices.data(), GL_STATIC_DRAW);
  mesh_attributes();
  uploads.push_back(u);
  return static_cast<int>(uploads.size() - 1);
}

// Turns the distance a body covered since the last call into a stride cycle kept in r.run. Meant
// to run once per frame: a second call in the same frame sees no movement and pulls the pace
// toward 0. Scaling swing and bob by the pace lets a body that stops settle to rest instead of
// freezing mid-step.
void Renderer::State::animate(MeshRenderer& r, Vec3 p, float& swing, float& bob) {
  MeshRenderer::RunState& run = r.run;
  if (!run.seen) {
    run.seen = true;
    run.last_position = p;
  }
  Vec3 step = p - run.last_position;
  step.y = 0;
  float moved = step.length();
  run.last_position = p;
  // A jump (a pooled body sent back to its start) is not a stride.
  if (moved > 2) moved = 0;
  float dt = r.world().time().delta_time;
  // A delta of 0 would divide by zero, so the pace is then left as it was. Otherwise 0.05 units in
  // 1/60 s is 3 units per second, a pace of 1, and dt * 10 closes a sixth of the gap to it in such
  // a frame.
  if (dt > 0) {
    float pace = clamp01(moved / dt / kRunSpeed);
    run.pace += (pace - run.pace) * clamp01(dt * 10);
  }
  // Distance, not time, drives the cycle, so the steps match the ground covered: one stride is
  // half a turn, and with a stride of 0.5 a move of 0.25 adds pi / 2. draw_scene() calls this only
  // for a stride above 0, which the division needs.
  run.phase = std::fmod(run.phase + moved / r.stride * kPi, 2 * kPi);
  swing = std::sin(run.phase) * kFullSwing * run.pace;
  bob = std::fabs(std::cos(run.phase)) * 0.06f * run.pace;
}

// Expects mesh_program, texture unit 0 and repeat_sampler to be set by draw_scene(); only what
// differs between meshes is set here. The texture comes from the material, then from the mesh, and
// otherwise is a white pixel, which leaves the colours unchanged.
void Renderer::State::draw_mesh(const MeshDraw& d) {
  const Material& m = *d.material;
  GLuint tex = textures.get(m.texture);
  if (!tex && d.mesh_texture) tex = textures.get(*d.mesh_texture);
  glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
  Vec2 scale = m.texture_scale(Material::kMainTexture), offset = m.texture_offset(Material::kMainTexture);
  glUniform4f(u_uv_transform, scale.x, scale.y, offset.x, offset.y);
  glUniform4f(u_color, m.color.r, m.color.g, m.color.b, m.color.a * d.alpha_scale);
  glUniformMatrix4fv(u_mvp, 1, GL_FALSE, d.mvp.m);
  glUniformMatrix3fv(u_normal, 1, GL_FALSE, d.normal.m);
  glUniform2f(u_run, d.swing, d.bob);
  glUniform1f(u_glow, d.glow);
  // A mirroring scale turns the winding over.
  glFrontFace(d.mirrored ? GL_CCW : GL_CW);
  if (d.upload >= 0) {
    const MeshUpload& u = uploads[d.upload];
    glBindVertexArray(u.vao);
    glDrawElements(GL_TRIANGLES, u.count, GL_UNSIGNED_INT, nullptr);
    return;
  }
  glBindVertexArray(mesh_vao);
  const ShapeRange& range = shapes[d.shape];
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
}

// Works in two steps: enabled MeshRenderers become MeshDraws, some with a second one for a shadow,
// then the sorted list is drawn as opaque, sky, translucent, particles. That order matters, since
// the sky fills only pixels left at the far depth and translucent surfaces blend over what is
// already there.
void Renderer::State::draw_scene(World& world, int width, int height) {
  static const Color kDefaultClear = Camera().clear_color;
  static const Material kDefaultMaterial{};
  static const Material kShadowMaterial{};

  CameraView view;
  Color clear = kDefaultClear;
  const Camera* cam = Camera::main(world);
  if (cam) {
    view = cam->view();
    clear = cam->clear_color;
  } else if (!warned_no_camera) {
    warned_no_camera = true;
    log_warning("Renderer: no active camera tagged \"MainCamera\"; drawing from the origin looking along +z");
  }
  view.screen = {static_cast<float>(width), static_cast<float>(height)};
  gl::Mat4 view_projection;
  view.view_projection(view_projection.m);
  Vec3 forward = view.rotation * Vec3::forward();

  glClearColor(clear.r, clear.g, clear.b, clear.a);
  // glClear obeys the depth mask, so with writes off the old depth values would survive into this
  // frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const bool sky = cam && cam->sky_top.a > 0;

  renderers.clear();
  world.find_objects_of_type<MeshRenderer>(renderers);
  draws.clear();
  for (MeshRenderer* r : renderers) {
    if (!r->is_active_and_enabled()) continue;
    const Transform& t = r->transform();
    Vec3 s = t.lossy_scale();
    // normal_matrix() divides by each component, so this test also guards that division.
    if (std::fabs(s.x) < 1e-8f || std::fabs(s.y) < 1e-8f || std::fabs(s.z) < 1e-8f) continue;  // flat: nothing shows
    Vec3 p = t.position();
    Quat q = t.rotation();
    MeshDraw d;
    d.swing = d.bob = 0;
    if (r->stride > 0 && r->mesh) animate(*r, p, d.swing, d.bob);
    d.mvp = view_projection * gl::trs(p, q, s);
    d.normal = gl::normal_matrix(q, s);
    d.material = r->materials.empty() ? &kDefaultMaterial : &r->materials[0];
    d.mesh_texture = r->mesh && r->mesh->texture ? &r->mesh->texture : nullptr;
    d.shape = std::clamp(static_cast<int>(r->shape), 0, gl::kPrimitiveShapeCount - 1);
    // A mesh without indices counts as none, and the built-in shape is drawn in its place.
    d.upload = r->mesh && !r->mesh->data.indices.empty() ? upload_of(r->mesh) : -1;
    d.depth = dot(p - view.position, forward);
    d.glow = r->glow;
    d.alpha_scale = 1;
    // An odd number of negative components mirrors: (-1, 1, 1) gives -1 and reverses the winding,
    // while (-1, -1, 1) gives 1 and is only a half turn.
    d.mirrored = s.x * s.y * s.z < 0;
    d.additive = r->additive;
    // Apart from additive meshes, judged by the material's colour alone; alpha in a texture or in
    // vertex colours does not move a mesh into the translucent group.
    d.translucent = r->additive || d.material->color.a < 0.999f;
    draws.push_back(d);
    if (r->shadow_radius > 0 && p.y < kShadowFade) {
      // Flat on the ground under the body, fading as it rises.
      if (shadow_upload < 0) shadow_upload = upload_of(named_mesh("shadow"));
      MeshDraw sh = d;
      Vec3 ground{p.x, 0.02f, p.z};
      float radius = r->shadow_radius;
      sh.mvp = view_projection * gl::trs(ground, Quat::identity(), {radius, 1, radius});
      sh.normal = gl::Mat3{};
      sh.material = &kShadowMaterial;
      sh.mesh_texture = nullptr;
      sh.upload = shadow_upload;
      sh.depth = dot(ground - view.position, forward) + 1e3f;  // before everything else translucent
      sh.swing = sh.bob = 0;
      sh.glow = 1;
      // Full strength while the body is at y = 1 or lower; at y = 3 the factor is 1 - 2 / 4 and
      // the alpha 0.5 * 0.5 = 0.25.
      sh.alpha_scale = kShadowAlpha * (1 - std::max(p.y - 1.0f, 0.0f) / kShadowFade);
      sh.mirrored = false;
      sh.additive = false;
      sh.translucent = true;
      draws.push_back(sh);
    }
  }
  // Opaque near to far (the depth test then skips hidden work), translucent far to near.
  std::sort(draws.begin(), draws.end(), [&](const MeshDraw& a, const MeshDraw& b) {
    // Opaque draws sort before translucent ones, and the drawing loop relies on that: it switches
    // depth writes off once and does not turn them back on for a later mesh.
    if (a.translucent != b.translucent) return b.translucent;
    return a.translucent ? a.depth > b.depth : a.depth < b.depth;
  });

  glEnable(GL_DEPTH_TEST);
  // The sky is drawn at depth 1.0, equal to the cleared value, so a strict GL_LESS would reject
  // it.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(mesh_program);
  Vec3 to_light = kToLight.normalized();
  glUniform3f(u_to_light, to_light.x, to_light.y, to_light.z);
  glUniform3f(u_light_color, kLight, kLight, kLight);
  glUniform3f(u_ambient, kAmbient, kAmbient, kAmbient);
  glUniform3f(u_ground, kGroundAmbient, kGroundAmbient, kGroundAmbient * 1.1f);
  if (cam && cam->fog_distance > 0 && sky)
    glUniform4f(u_fog, cam->sky_horizon.r, cam->sky_horizon.g, cam->sky_horizon.b, 1 / cam->fog_distance);
  else
    glUniform4f(u_fog, 0, 0, 0, 0);
  glUniform1i(u_mesh_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, repeat_sampler);
  auto draw_sky = [&] {
    // Where the level horizon crosses the screen: a far point straight ahead
    // at the camera's height.
    Vec3 flat{forward.x, 0, forward.z};
    float horizon_y = -1;
    if (flat.sqr_length() > 1e-8f) {
      Vec3 far_point = view.position + flat.normalized() * (view.far_clip * 0.5f);
      const float* m = view_projection.m;
      // Rows 1 and 3 of the column-major matrix give the clip-space y and w of the point; y / w is
      // its height on the screen, 0 for a level camera with a centred projection. The upper clamp
      // of 0.95 leaves room for a gradient above it.
      float cy = m[1] * far_point.x + m[5] * far_point.y + m[9] * far_point.z + m[13];
      float cw = m[3] * far_point.x + m[7] * far_point.y + m[11] * far_point.z + m[15];
      if (cw > 1e-6f) horizon_y = std::clamp(cy / cw, -1.0f, 0.95f);
    }
    // After the opaque meshes, at the far plane: only what they left bare is painted.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_program);
    glUniform4f(u_sky_top, cam->sky_top.r, cam->sky_top.g, cam->sky_top.b, 1);
    glUniform4f(u_sky_horizon, cam->sky_horizon.r, cam->sky_horizon.g, cam->sky_horizon.b, 1);
    glUniform1f(u_horizon_y, horizon_y);
    // The core profile needs a vertex array bound for a draw, but kSkyVertex reads only
    // gl_VertexID and none of its attributes. Ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3),
    // one triangle that covers the screen.
    glBindVertexArray(ui_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Hands back the state draw_mesh() expects. The depth mask stays off: no opaque mesh follows,
    // and draw_scene() turns it on again at its end.
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(mesh_program);
    glBindVertexArray(mesh_vao);
  };
  bool depth_writes = true, adding = false;
  for (const MeshDraw& d : draws) {
    // The first translucent draw marks the end of the opaque ones: the sky goes in now so that
    // translucent surfaces blend over it, and depth writes stop so that they do not hide one
    // another.
    if (d.translucent && depth_writes) {
      if (sky) draw_sky();
      glDepthMask(GL_FALSE);
      depth_writes = false;
    }
    // Sorting by depth can mix additive and ordinary draws, so the blend function follows each
    // change of kind. The additive one leaves the framebuffer's alpha as it was.
    if (d.additive != adding) {
      adding = d.additive;
      if (adding)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    draw_mesh(d);
  }
  if (sky && depth_writes) draw_sky();  // nothing translucent this frame
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  draw_particles(world, view, view_projection);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  stats.meshes = static_cast<int>(draws.size());
}

// Builds a camera-facing square per showing speck on the CPU and draws them in at most two calls.
// Relies on draw_scene() having enabled the depth test and blending; depth writes are off here, so
// meshes can hide specks but specks do not hide each other.
void Renderer::State::draw_particles(World& world, const CameraView& view, const gl::Mat4& view_projection) {
  const ParticleSystem* ps = world.find_system<ParticleSystem>();
  if (!ps) return;
  const Time& now = world.time();
  // Half-length axes, so a speck's size is the full side of its square: size 2 puts the corners 1
  // unit from the centre along each axis.
  Vec3 right = view.rotation * Vec3{0.5f, 0, 0}, up = view.rotation * Vec3{0, 0.5f, 0};
  specks.clear();
  // Additive bursts first, then the covering ones, each as one draw.
  GLsizei additive_count = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const ParticleSystem::Burst& b : ps->bursts()) {
      if (b.settings.additive != (pass == 0) || !ParticleSystem::showing(b, now)) continue;
      float age = ParticleSystem::age(b, now);
      ParticleSystem::Speck sp;
      for (int i = 0; i < b.settings.count; ++i) {
        if (!ParticleSystem::speck(b, i, age, sp)) continue;
        if (specks.size() + 6 > speck_capacity) break;
        Vec3 r = right * sp.size, u = up * sp.size, c = sp.position;
        const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
          specks.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], sp.color.r, sp.color.g,
                            sp.color.b, sp.color.a});
      }
    }
    if (pass == 0) additive_count = static_cast<GLsizei>(specks.size());
  }
  if (specks.empty()) return;
  glBindVertexArray(speck_vao);
  glBindBuffer(GL_ARRAY_BUFFER, speck_vbo);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(specks.size() * sizeof(SpeckVertex)), specks.data());
  glUseProgram(speck_program);
  glUniformMatrix4fv(u_speck_vp, 1, GL_FALSE, view_projection.m);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  if (additive_count > 0) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, additive_count);
  }
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (static_cast<GLsizei>(specks.size()) > additive_count)
    glDrawArrays(GL_TRIANGLES, additive_count, static_cast<GLsizei>(specks.size()) - additive_count);
  glEnable(GL_CULL_FACE);
}

// ------------------------------------------------------------- interface

void Renderer::State::open_batch(const Paint& p, GLint count) {
  // Must run before the vertices are appended, because a batch starts at the current end of
  // ui_vertices. Only the latest batch can be extended, which keeps the painting order: ten glyphs
  // in a row make one batch of 60 vertices, while image, text, image with different textures stays
  // three batches.
  if (!ui_batches.empty()) {
    UiBatch& last = ui_batches.back();
    if (last.texture == p.texture && last.sampler == p.sampler && last.depth_test == p.depth_test &&
        last.clipped == item_clipped && (!item_clipped || last.clip == item_clip) &&
        last.first + last.count == static_cast<GLint>(ui_vertices.size())) {
      last.count += count;
      return;
    }
  }
  ui_batches.push_back({p.texture, p.sampler, p.depth_test, static_cast<GLint>(ui_vertices.size()), count,
                        item_clipped, item_clip});
}

void Renderer::State::add_vertex(const Placement& at, const Paint& p, Vec2 local, Vec2 f) {
  Vec2 s = at.map(local);
  float u = p.u_left + (p.u_right - p.u_left) * f.x;
  float v = p.v_bottom + (p.v_top - p.v_bottom) * f.y;
  ui_vertices.push_back({s.x, s.y, p.z, u, v, p.color.r, p.color.g, p.color.b, p.color.a});
}

void Renderer::State::add_triangle(const Placement& at, const Paint& p, const Vec2 local[3], const Vec2 fraction[3]) {
  open_batch(p, 3);
  for (int i = 0; i < 3; ++i) add_vertex(at, p, local[i], fraction[i]);
}

void Renderer::State::add_quad(const Placement& at, const Paint& p, const Rect& l, const Rect& f) {
  // Checked before open_batch(), which would otherwise count six vertices that never come.
  if (l.width == 0 || l.height == 0) return;
  open_batch(p, 6);
  const Vec2 bl{l.x, l.y}, tl{l.x, l.y + l.height}, tr{l.x + l.width, l.y + l.height}, br{l.x + l.width, l.y};
  const Vec2 fbl{f.x, f.y}, ftl{f.x, f.y + f.height}, ftr{f.x + f.width, f.y + f.height}, fbr{f.x + f.width, f.y};
  add_vertex(at, p, bl, fbl);
  add_vertex(at, p, tl, ftl);
  add_vertex(at, p, tr, ftr);
  add_vertex(at, p, bl, fbl);
  add_vertex(at, p, tr, ftr);
  add_vertex(at, p, br, fbr);
}

namespace {

// Where a ray from the centre of the square [-1, 1]^2 at `degrees` leaves it.
Vec2 square_edge(float degrees) {
  // Scales the unit vector until its larger component is 1: 45 degrees gives (1, 1), 30 degrees
  // about (1, 0.58). m is at least about 0.71, so the division cannot meet a zero.
  float a = degrees * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

}  // namespace

// Tries the ways of drawing an image in turn: slices, then a plain or linearly filled rectangle,
// then a radial pie. They share one Paint, whose texture stays the white pixel, giving a plain
// coloured shape, when there is no sprite or the cache returns no texture for it.
void Renderer::State::add_image(const Image& image, const Placement& at, float z, bool depth) {
  Paint p;
  p.texture = white;
  p.sampler = clamp_sampler;
  p.z = z;
  p.depth_test = depth;
  p.color = image.color;
  if (const Button* b = image.game_object().get_component<Button>()) {
    if (!b->interactable)
      p.color = tint(p.color, kDisabledTint);
    else if (b->pressed())
      p.color = tint(p.color, kPressedTint);
  }
  if (const Sprite* sp = image.sprite.get()) {
    if (sp->width <= 0 || sp->height <= 0) return;  // an empty cut shows nothing
    if (GLuint tex = textures.get(sp->texture)) {
      // Sprite cuts are in texture pixels with y from the top row: x 64 and width 32 in a
      // 256-pixel texture give u from 0.25 to 0.375.
      float tw = static_cast<float>(sp->texture->width), th = static_cast<float>(sp->texture->height);
      p.texture = tex;
      p.u_left = sp->x / tw;
      p.u_right = (sp->x + sp->width) / tw;
      p.v_top = sp->y / th;
      p.v_bottom = (sp->y + sp->height) / th;
    }
  }
  Rect shown = image.shown_rect(at.local);
  if (shown.width <= 0 || shown.height <= 0) return;
  ++stats.ui_items;
  Rect piece[9], piece_uv[9];
  if (int n = image.slices(shown, piece, piece_uv)) {
    for (int i = 0; i < n; ++i) add_quad(at, p, piece[i], piece_uv[i]);
    return;
  }
  if (image.type != ImageType::Filled || image.fill_method != FillMethod::Radial || image.fill_amount() >= 1) {
    Rect visible, uv;
    image.linear_fill(shown, visible, uv);
    add_quad(at, p, visible, uv);
    return;
  }
  float sweep = image.radial_sweep_degrees();
  if (sweep == 0) return;
  // A pie in the square's own terms (its corners at 45 degrees and so on),
  // stretched over the rectangle: the centre, the edge where the sweep
  // starts, the corners it passes, and the edge where it stops.
  float start = image.radial_start_degrees();
  float dir = sweep < 0 ? -1.0f : 1.0f, total = std::fabs(sweep);
  float corners[4];
  int n = 0;
  for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // How far the corner lies from the start in the direction of the sweep; adding 720 keeps fmod
    // from returning a negative offset for starts within a turn. Starting at 90 and sweeping -270,
    // the corners 45, 315 and 225 lie 45, 135 and 225 along the way, and 135 lies 315 along, past
    // the end.
    float off = std::fmod((c - start) * dir + 720.0f, 360.0f);
    // Strict at both ends: a corner exactly at the start or stop is already an edge point and
    // would add an empty triangle.
    if (!(off > 0 && off < total)) continue;
    int k = n++;
    for (; k > 0 && corners[k - 1] > off; --k) corners[k] = corners[k - 1];  // kept in order
    corners[k] = off;
  }
  Vec2 edge[6];
  int m = 0;
  edge[m++] = square_edge(start);
  for (int i = 0; i < n; ++i) edge[m++] = square_edge(start + dir * corners[i]);
  edge[m++] = square_edge(start + dir * total);
  auto local = [&](Vec2 e) {
    return Vec2{shown.x + (e.x + 1) * 0.5f * shown.width, shown.y + (e.y + 1) * 0.5f * shown.height};
  };
  auto fraction = [](Vec2 e) { return Vec2{(e.x + 1) * 0.5f, (e.y + 1) * 0.5f}; };
  // Neighbouring edge points and the centre make one triangle each, so m points give m - 1
  // triangles; the three-quarter sweep above has five points and four triangles.
  for (int i = 0; i + 1 < m; ++i) {
    const Vec2 l[3] = {local({0, 0}), local(edge[i]), local(edge[i + 1])};
    const Vec2 f[3] = {{0.5f, 0.5f}, fraction(edge[i]), fraction(edge[i + 1])};
    add_triangle(at, p, l, f);
  }
}

void Renderer::State::add_text(const Text& text, const Placement& at, float z, bool depth) {
  if (!font_texture || text.text.empty()) return;
  Paint p;
  p.texture = font_texture;
  p.sampler = clamp_sampler;
  p.color = text.color;
  p.z = z;
  p.depth_test = depth;
  // Glyph texture coordinates are already the atlas's own.
  p.u_left = 0, p.u_right = 1, p.v_bottom = 0, p.v_top = 1;
  ++stats.ui_items;
  text_layout.layout(atlas, text.text, text.font_size, at.local, text.alignment_point(),
                     [&](const Rect& box, const gl::Glyph& g) {
                       // The atlas has v growing downward, so the rectangle starts at the bottom
                       // edge v1 and has a negative height: v0 = 0.1 and v1 = 0.2 give y 0.2 and
                       // height -0.1, which brings the top corners to 0.1.
                       add_quad(at, p, box, Rect{g.u0, g.v1, g.u1 - g.u0, g.v0 - g.v1});
                       ++stats.glyphs;
                     });
}

// Turns one interface item into vertices, or into nothing when it belongs to the other pass, has
// no area or is clipped away. Sets item_clipped and item_clip before calling the add functions,
// because open_batch() reads them from State.
void Renderer::State::add_item(const UiDrawItem& item, bool camera_pass) {
  const Camera* cam = item.canvas ? item.canvas->render_camera() : nullptr;
  if ((cam != nullptr) != camera_pass) return;
  float z = 0;
  if (cam) {
    // Clip-space depth of the canvas plane, so nearer scene objects cover it.
    CameraView v = cam->view();
    float d = item.canvas->plane_distance, n = v.near_clip, f = v.far_clip;
    float span = f - n != 0 ? f - n : 1e-6f;
    // Normalized depth for a distance d, by the usual GL projection formulas. With near 1 and far
    // 3 the perspective form is 2 - 3 / d: 1 gives -1, 2 gives 0.5 and 3 gives 1. The orthographic
    // form is d - 2, so 2 gives 0.
    z = v.orthographic ? 2 * d / span - (f + n) / span : (f + n) / span - 2 * f * n / (span * (d != 0 ? d : 1e-6f));
    z = std::clamp(z, -1.0f, 0.999999f);
  }
  Placement at;
  at.local = item.element->rect();
  if (at.local.width <= 0 || at.local.height <= 0) return;
  if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) return;  // wholly clipped away
  item_clipped = item.clipped;
  item_clip = item.clip;
  at.origin = item.corners[0];
  at.x_axis = item.corners[3] - item.corners[0];
  at.y_axis = item.corners[1] - item.corners[0];
  if (const Image* im = item.image()) {
    add_image(*im, at, z, cam != nullptr);
  } else if (const RawImage* raw = item.raw_image()) {
    Paint p;
    p.texture = white;
    p.sampler = repeat_sampler;  // uv rectangles beyond 0..1 tile
    p.color = raw->color;
    p.z = z;
    p.depth_test = cam != nullptr;
    if (GLuint tex = textures.get(raw->texture)) p.texture = tex;
    // Texture rows are stored top first; uv_rect starts at the bottom.
    p.u_left = 0, p.u_right = 1, p.v_bottom = 1, p.v_top = 0;
    ++stats.ui_items;
    add_quad(at, p, at.local, raw->uv_rect);
  } else if (const Text* text = item.text()) {
    add_text(*text, at, z, cam != nullptr);
  }
}

void Renderer::State::draw_interface(World& world) {
  ui_list.build(world);
  ui_vertices.clear();
  ui_batches.clear();
  // Canvases with a camera go first, so the ones without a camera are painted on top of them.
  for (bool camera_pass : {true, false})
    for (const UiDrawItem& item : ui_list.items()) add_item(item, camera_pass);
  stats.ui_batches = static_cast<int>(ui_batches.size());
  if (ui_vertices.empty()) return;

  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  if (ui_vertices.size() > ui_capacity) ui_capacity = ui_vertices.capacity();
  // A fresh store each frame, so the driver need not wait for the last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ui_vertices.size() * sizeof(UiVertex)),
                  ui_vertices.data());

  glUseProgram(ui_program);
  Vec2 screen = Screen::size();
  glUniform2f(u_screen, screen.x, screen.y);
  glUniform1i(u_ui_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  // Interface quads may test depth but do not write it, so painting order alone decides between
  // overlapping elements.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Interface units are Screen's; the framebuffer may be larger or smaller.
  const float sx = screen.x > 0 ? frame_width / screen.x : 1, sy = screen.y > 0 ? frame_height / screen.y : 1;
  for (const UiBatch& b : ui_batches) {
    if (b.depth_test)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    if (b.clipped) {
      // The edges are rounded outward so that partly covered pixels stay visible: at a scale of
      // 1.5, x 5 and width 10 become 7.5 to 22.5 and then 7 to 23.
      const int x0 = static_cast<int>(std::floor(b.clip.x * sx)), y0 = static_cast<int>(std::floor(b.clip.y * sy));
      const int x1 = static_cast<int>(std::ceil((b.clip.x + b.clip.width) * sx));
      const int y1 = static_cast<int>(std::ceil((b.clip.y + b.clip.height) * sy));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glBindSampler(0, b.sampler);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// ---------------------------------------------------------------- public

Renderer::Renderer() : s_(std::make_unique<State>()) {}

Renderer::~Renderer() { shutdown(); }

// Can be called again: the old objects are deleted first, or their names would be overwritten and
// lost. On failure release() is called directly, because shutdown() does nothing while ready is
// false.
bool Renderer::init(const RendererOptions& options) {
  shutdown();
  std::string error;
  if (!s_->init(options, error)) {
    log_error("Renderer: " + error);
    s_->release();
    return false;
  }
  s_->ready = true;
  s_->warned_not_ready = false;
  return true;
}

bool Renderer::ready() const { return s_->ready; }
bool Renderer::has_font() const { return s_->font_texture != 0; }

void Renderer::shutdown() {
  if (s_->ready) s_->release();
}

void Renderer::render(World& world, int width, int height) {
  if (!s_->ready) {
    if (!s_->warned_not_ready) log_error("Renderer: render() before a successful init(); nothing drawn");
    s_->warned_not_ready = true;
    return;
  }
  if (width <= 0 || height <= 0) return;  // a minimized window
  s_->stats = {};
  s_->textures.sweep();
  glViewport(0, 0, width, height);
  s_->frame_width = width;
  s_->frame_height = height;
  // glClear is limited by the scissor box and the colour mask, so both are reset before
  // draw_scene() clears.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  s_->draw_scene(world, width, height);
  s_->draw_interface(world);
  // A sampler left bound would override the texture settings of other code drawing on unit 0.
  glBindSampler(0, 0);
  glUseProgram(0);
}

void Renderer::finish() const {
  if (s_->ready) glFinish();
}

Texture Renderer::read_pixels(int width, int height) const {
  Texture t;
  read_pixels(width, height, t);
  return t;
}

// Reads from the framebuffer bound for reading, so the one that was drawn into must still be
// bound. Negative sizes become 0 and give an empty texture. Passing the same `out` again lets its
// pixel storage be reused.
void Renderer::read_pixels(int width, int height, Texture& out) const {
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  size_t row = static_cast<size_t>(out.width) * 4;
  out.rgba.resize(row * out.height);
  if (out.rgba.empty()) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL reads bottom row first; textures keep the top row first.
  for (int y = 0; y < out.height / 2; ++y) {
    // Only half the rows are walked, each swapped with its mirror: with height 5, rows 0 and 4 and
    // rows 1 and 3 change places and row 2 stays.
    uint8_t* a = out.rgba.data() + row * y;
    uint8_t* b = out.rgba.data() + row * (out.height - 1 - y);
    std::swap_ranges(a, a + row, b);
  }
}

const Renderer::FrameStats& Renderer::last_frame() const { return s_->stats; }
size_t Renderer::cached_textures() const { return s_->textures.size(); }

}  // namespace platform
