/*
 * Builds the whole level scene in code from the level tuning: camera, interface, path pieces,
 * characters and object pool. Small helpers make the parts, and build_level_scene() creates them
 * and joins them by pointers. Its order follows those pointers: the panels and counters exist
 * before the characters that refer to them, and the path generator before the pieces cut to its
 * lengths. Path pieces and pooled kinds are templates, while the characters are scene objects that
 * start inactive.
 */
#include "scenes/level_scene.h"

#include <algorithm>

#include "level/disable_me_after_time.h"
#include "level/end_point_info.h"
#include "level/enemy_bullet_mover.h"
#include "level/enemy_spawner.h"
#include "level/game_starter.h"
#include "level/hudfps.h"
#include "level/input_manager.h"
#include "level/level_catalogue.h"
#include "level/levels_info.h"
#include "level/middle_path_info.h"
#include "level/mob_camera_follow.h"
#include "level/mob_enemy_controller.h"
#include "level/mob_player_movement.h"
#include "level/mob_player_turret.h"
#include "level/move_in_forward_with_player.h"
#include "level/path_generator.h"
#include "level/player_upgrades.h"
#include "level/quarn_object_pool.h"
#include "level/starting_point_info.h"
#include "level/ui_joystick.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_follow.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/keep_beside_player.h"
#include "scenes/level_tuning.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_reloader.h"
#include "state/game_manager.h"

namespace scenes {

using namespace platform;

namespace {

const Color kFloor{0.42f, 0.45f, 0.50f, 1};
const Color kWall{0.30f, 0.32f, 0.38f, 1};
const Color kHurdle{0.80f, 0.22f, 0.20f, 1};
// The two gate colours have alpha 0.6, where the others are at full alpha.
const Color kUpgrade{0.20f, 0.60f, 1.00f, 0.6f};
const Color kDowngrade{1.00f, 0.35f, 0.25f, 0.6f};
const Color kVictory{1.00f, 0.85f, 0.10f, 1};
const Color kEnemy{0.30f, 0.75f, 0.25f, 1};
const Color kBullet{1.00f, 0.95f, 0.40f, 1};
const Color kFlash{1.00f, 0.75f, 0.20f, 1};
const Color kBlast{1.00f, 0.45f, 0.10f, 1};

std::shared_ptr<AudioClip> clip(const char* name) { return ClipLibrary::shared().clip(name); }

// Floor and side walls of a piece that runs from z = 0 to z = length (< 0).
void lay_ground(World& w, GameObject* piece, const LevelTuning& t, float length) {
  // The path runs toward -z, so a length of -20 gives a middle at z = -10 and a box 20 long.
  // Passing a positive length would give the boxes a negative size.
  float mid = length * 0.5f, len = -length;
  // Sunk by half its thickness, so the floor's top lies at y = 0, the height the other parts stand
  // on.
  make_box(w, piece, "Floor", {0, -t.floor_thickness * 0.5f, mid}, {t.path_width, t.floor_thickness, len}, kFloor);
  // Half a wall is added so that the inner faces stand at the path's edges: with a path 6 wide and
  // walls 0.4 thick, the centres are at 3.2 and the faces at 3.
  float wx = t.path_width * 0.5f + t.wall_thickness * 0.5f;
  Vec3 wall{t.wall_thickness, t.wall_height, len};
  make_box(w, piece, "WallLeft", {-wx, t.wall_height * 0.5f, mid}, wall, kWall);
  make_box(w, piece, "WallRight", {wx, t.wall_height * 0.5f, mid}, wall, kWall);
}

// Besides the ground, the piece carries two empty marker objects, for the player's spawn pose and
// the camera's look-at point. StartingPointInfo holds both, so whoever has the piece need not
// search for them by name.
GameObject* starting_piece(World& w, const LevelTuning& t, float length) {
  GameObject* piece = w.create_template("StartingPiece");
  lay_ground(w, piece, t, length);
  auto* info = piece->add_component<StartingPointInfo>();
  GameObject* spawn = w.create_object("PlayerSpawningPoint", piece);
  spawn->transform().set_local_position(t.spawn_mark);
  spawn->transform().set_local_euler_angles({0, 180, 0});  // the path root turns it back to +z
  GameObject* look = w.create_object("CameraLookAtPointGizmo", piece);
  look->transform().set_local_position(t.look_at_mark);
  info->PlayerSpawningPoint = spawn;
  info->CameraLookAtPointGizmo = look;
  return piece;
}

// Makes one gate, standing on the floor at the tuned z. The type decides both the colour and what
// PlayerUpgrades is told; both sounds are set whichever type it is.
GameObject* gate(World& w, GameObject* piece, const LevelTuning& t, const char* name, float x, UporDown type) {
  GameObject* g = make_box(w, piece, name, {x, t.gate_height * 0.5f, t.gate_z}, {t.gate_width, t.gate_height, 0.01f},
                           type == UporDown::Upgrade ? kUpgrade : kDowngrade, true);
  auto* up = g->add_component<PlayerUpgrades>();
  up->MyType = type;
  up->UpgradeClip = clip("GateUp");
  up->DowngradeClip = clip("GateDown");
  return g;
}

GameObject* middle_piece(World& w, const LevelTuning& t, float length) {
  GameObject* piece = w.create_template("MiddlePiece");
  lay_ground(w, piece, t, length);
  auto* info = piece->add_component<MiddlePathInfo>();
  int i = 0;
  // These are ground positions: h.x is the x and h.y the z inside the piece. The height comes from
  // the hurdle's size, half of it up, so that the box rests on the floor.
  for (Vec2 h : t.hurdles) {
    GameObject* hurdle = make_box(w, piece, "Hurdle" + std::to_string(i++), {h.x, t.hurdle_size.y * 0.5f, h.y},
                                  t.hurdle_size, kHurdle);
    // Listed in MiddlePathInfo as well as parented to the piece, so the hurdles can be reached
    // without a search.
    info->MyHurdles.push_back(hurdle);
  }
  gate(w, piece, t, "UpgradeGate", t.upgrade_x, UporDown::Upgrade);
  gate(w, piece, t, "DowngradeGate", t.downgrade_x, UporDown::Downgrade);

  GameObject* spawner = w.create_object("EnemySpawner", piece);
  spawner->transform().set_local_position(t.spawner_position);
  // A child of the spawner, so the pose moves and turns with the piece it belongs to.
  GameObject* pose = w.create_object("SpawnPose", spawner);
  pose->transform().set_local_euler_angles({0, 0, 0});  // faces -z locally: toward the start once turned
  auto* s = spawner->add_component<EnemySpawner>();
  s->SpawnPose = pose;
  s->SpawnRate = t.spawn_rate;
  s->MySpawnClip = clip("EnemySpawn");
  return piece;
}

GameObject* ending_piece(World& w, const LevelTuning& t) {
  GameObject* piece = w.create_template("EndingPiece");
  // end_length is the opposite sign of what lay_ground() takes, hence the minus: 12 becomes -12.
  lay_ground(w, piece, t, -t.end_length);
  // As wide as the path and as high as the walls, so it closes the way from side to side.
  GameObject* finish = make_box(w, piece, "Finish", {0, t.wall_height * 0.5f, t.victory_z},
                                {t.path_width, t.wall_height, 0.04f}, kVictory);
  finish->set_tag("Victory");
  piece->add_component<EndPointInfo>()->CompleteCollider = finish;
  return piece;
}

// One character per weapon: a body, its base turrets and two upgrade sets.
GameObject* character(World& w, GameObject* parent, const LevelTuning& t, int weapon, LevelsInfo* levels,
                      GameObject* complete_panel, GameObject* fail_panel, Text* coins, Text* kills) {
  // Weapons count from 1 and the table from 0: weapon 1 reads entry 0. The weapon must be at least
  // 1 and the table must have an entry for it, as nothing is checked here.
  const WeaponLook& look = t.weapons[weapon - 1];
  GameObject* c = w.create_object("Character" + std::to_string(weapon), parent);
  c->set_tag("Player");
  // Every character is built inactive, so the seven do not stand in the level together before one
  // is chosen.
  c->set_active(false);
  // The shape is scaled by the diameter and half the height, while the collider below takes the
  // plain radius and the full height. Change both together, or the picture and the collisions
  // part.
  make_shape(w, c, "Body", PrimitiveShape::Capsule, {0, t.character_height * 0.5f, 0},
             {t.character_radius * 2, t.character_height * 0.5f, t.character_radius * 2}, look.color);
  auto* body = c->add_component<Rigidbody>();
  body->use_gravity = false;  // the movement adds gravity itself
  auto* col = c->add_component<CapsuleCollider>();
  col->radius = t.character_radius;
  col->height = t.character_height;
  // Raised by half the height so that the object's origin is at the feet: a capsule 2 high has its
  // centre at y = 1.
  col->center = {0, t.character_height * 0.5f, 0};

  // A turret is an unscaled muzzle object (its forward is the shot's way)
  // with a barrel shape under it.
  auto turret = [&](GameObject* holder, float x, const std::string& name) {
    GameObject* g = w.create_object(name, holder);
    g->transform().set_local_position({x, t.muzzle_height, t.muzzle_forward});
    // A box 0.55 long centred at -0.2 runs from -0.475 to 0.075, so most of the barrel lies behind
    // the muzzle point. Its colour is the character's own, darkened to 55 percent.
    make_shape(w, g, "Barrel", PrimitiveShape::Box, {0, 0, -0.2f}, {0.2f, 0.2f, 0.55f},
               Color{look.color.r * 0.55f, look.color.g * 0.55f, look.color.b * 0.55f, 1});
    auto* tr = g->add_component<MobPlayerTurret>();
    tr->MyFireClip = clip("Gunshot");
    return g;
  };
  // The base turrets stay switched on and go into no list; the upgrade turrets further down start
  // switched off.
  for (size_t i = 0; i < look.turrets.size(); ++i) turret(c, look.turrets[i], "Turret" + std::to_string(i));

  auto* move = c->add_component<MobPlayerMovement>();
  // The movement holds pointers to the level's panels and counters, which all the characters
  // share.
  move->LevelScript = levels;
  move->walkSpeed = t.walk_speed;
  move->levelCompletePanel = complete_panel;
  move->LevelfailPanel = fail_panel;
  move->VicSound = {clip("Victory")};
  move->game_end_total_coins = coins;
  move->game_end_enimies_killed_count = kills;
  int n = 0;
  // Each tuned number is the x of one turret. The turrets of a set are made now, switched off and
  // put in that set's list, so an upgrade can switch on turrets that already exist.
  for (float x : look.first) {
    GameObject* g = turret(c, x, "Upgrade1_" + std::to_string(n++));
    g->set_active(false);
    move->MyFirstUpgrade.push_back(g);
  }
  // Restarted so that the second set's names also count from 0.
  n = 0;
  for (float x : look.second) {
    GameObject* g = turret(c, x, "Upgrade2_" + std::to_string(n++));
    g->set_active(false);
    move->MySecondUpgrade.push_back(g);
  }
  return c;
}

// Pooled kinds. Templates sit outside the scene; the pool clones them at start.
GameObject* projectile_template(World& w, const LevelTuning& t) {
  GameObject* p = w.create_template("Projectile");
  // Scaled by the diameter, where the collider below takes the radius.
  make_shape(w, p, "Shape", PrimitiveShape::Sphere, {}, Vec3::one() * (t.projectile_radius * 2), kBullet);
  auto* body = p->add_component<Rigidbody>();
  // Kinematic and without gravity, so forces do not move the shot, and with a trigger collider it
  // meets things without pushing them.
  body->is_kinematic = true;
  body->use_gravity = false;
  auto* s = p->add_component<SphereCollider>();
  s->radius = t.projectile_radius;
  s->is_trigger = true;
  p->add_component<enemy_bullet_mover>()->speed = t.projectile_speed;
  return p;
}

GameObject* enemy_template(World& w, const LevelTuning& t) {
  GameObject* e = w.create_template("Enemy");
  e->set_tag("Flesh");
  make_shape(w, e, "Body", PrimitiveShape::Capsule, {0, t.enemy_height * 0.5f, 0},
             {t.enemy_radius * 2, t.enemy_height * 0.5f, t.enemy_radius * 2}, kEnemy);
  // Kinematic and without gravity, so the physics neither pushes the enemy nor lets it fall.
  auto* body = e->add_component<Rigidbody>();
  body->is_kinematic = true;
  body->use_gravity = false;
  auto* c = e->add_component<CapsuleCollider>();
  c->radius = t.enemy_radius;
  c->height = t.enemy_height;
  c->center = {0, t.enemy_height * 0.5f, 0};
  c->is_trigger = true;  // runs through the squad instead of shoving it
  auto* agent = e->add_component<NavigationAgent>();
  // The agent gets the same radius and height as the collider. The level's navigation surface
  // takes its agent radius from the same tuned value, so the three stay in step.
  agent->radius = t.enemy_radius;
  agent->height = t.enemy_height;
  // A hundred of them run one way at the squad: separation keeps them apart,
  // and sampling velocities around each other would be most of their cost.
  agent->avoidance = false;
  agent->set_enabled(false);  // the spawner enables it on release
  auto* m = e->add_component<MobEnemyController>();
  m->Speed = t.enemy_straight_speed;
  m->MyDeathClip = {clip("Explosion")};
  return e;
}

// Makes a pooled object that carries a timer and its own pool index. A size of 0 leaves out the
// shape, as for the sound emitter, which has nothing to show.
GameObject* timed_template(World& w, const char* name, int pool_index, float timer, Color color, float size) {
  GameObject* o = w.create_template(name);
  if (size > 0) make_shape(w, o, "Shape", PrimitiveShape::Sphere, {}, Vec3::one() * size, color);
  auto* d = o->add_component<DisableMeAfterTime>();
  d->MyPoolIndex = pool_index;
  d->Timer = timer;
  return o;
}

void add_pool_kind(QuarnObjectPool* pool, GameObject* tpl, int size) {
  MultiDimensionalPool kind;
  kind.template_ = tpl;
  kind.poolSize = size;
  // Appended, so a kind's place in the registry is the order of the calls.
  pool->objRegistry.push_back(kind);
}

Text* label(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
            const std::string& text, float font, Color color = Color::white()) {
  RectElement* r = make_rect(w, parent, name, anchor, size, pos);
  auto* l = r->game_object().add_component<Text>();
  l->text = text;
  l->font_size = font;
  l->color = color;
  return l;
}

Button* button(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
               const std::string& caption, Color color) {
  RectElement* r = make_rect(w, parent, name, anchor, size, pos);
  r->game_object().add_component<Image>()->color = color;
  auto* b = r->game_object().add_component<Button>();
  // The caption is a child with the button's own size. As a child it sinks in the draw list while
  // the button is pressed, whereas the Image on the button itself stays put.
  label(w, &r->game_object(), "Caption", {0.5f, 0.5f}, size, {}, caption, 40);
  return b;
}

GameObject* panel(World& w, GameObject* canvas, const std::string& name, Color dim) {
  RectElement* r = make_fill_rect(w, canvas, name);
  // A colour with zero alpha gets no Image, so such a panel groups its children and draws nothing
  // of its own.
  if (dim.a > 0) r->game_object().add_component<Image>()->color = dim;
  return &r->game_object();
}

}  // namespace

// Builds everything into the given world. The tuning is read at the start and is needed just for
// the build, since the components are given copies of its numbers.
void build_level_scene(World& w, const std::string& assets_dir) {
  const LevelTuning t = load_level_tuning(assets_dir);
  ClipLibrary::shared().preload();

  // Camera with the sound listener, following the look-at point.
  GameObject* cam = w.create_object("Main Camera");
  cam->set_tag("MainCamera");
  auto* camera = cam->add_component<Camera>();
  camera->field_of_view = t.camera_fov;
  cam->add_component<AudioListener>();
  cam->add_component<mobCameraFollow>();
  auto* rig = cam->add_component<CameraFollow>();
  rig->offset = t.camera_offset;
  rig->look_offset = t.camera_look_offset;
  rig->follow_speed = t.camera_follow_speed;

  // Interface.
  GameObject* canvas_obj = w.create_object("Canvas");
  canvas_obj->add_component<Canvas>();
  // Siblings are drawn in child order, so the order in which the panels are made decides which one
  // covers another.
  GameObject* ingame = panel(w, canvas_obj, "IngamePanel", Color::clear());
  // The joystick's rectangle is far larger than the ring and handle at its centre. It has no
  // Image, so the large area itself is not drawn.
  GameObject* joy_obj = &make_rect(w, ingame, "Joystick", {0.5f, 0.25f}, {4000, 4000})->game_object();
  auto* joystick = joy_obj->add_component<UIJoystick>();
  RectElement* ring = make_rect(w, joy_obj, "Ring", {0.5f, 0.5f}, {180, 180});
  auto* ring_image = ring->game_object().add_component<Image>();
  ring_image->sprite = disc_sprite(128, 10);
  ring_image->color = {1, 1, 1, 0.5f};
  RectElement* handle = make_rect(w, joy_obj, "Handle", {0.5f, 0.5f}, {90, 90});
  auto* handle_image = handle->game_object().add_component<Image>();
  handle_image->sprite = disc_sprite(96);
  handle_image->color = {1, 1, 1, 0.7f};
  joystick->handle = handle;
  // Starts empty, with HUDFPS on the same object as the Text.
  label(w, ingame, "FpsLabel", {0, 1}, {260, 50}, {140, -30}, "", 26)->game_object().add_component<HUDFPS>();

  GameObject* start = panel(w, canvas_obj, "StartPanel", {0, 0, 0, 0.35f});
  label(w, start, "Title", {0.5f, 0.72f}, {680, 120}, {}, "DROVENMARK", 72, {1, 0.85f, 0.2f, 1});
  auto* hint = label(w, start, "Hint", {0.5f, 0.6f}, {680, 80}, {}, "Drag to steer. Reach the finish.", 32);
  (void)hint;
  Button* start_button = button(w, start, "StartButton", {0.5f, 0.4f}, {420, 130}, {}, "PLAY", {0.15f, 0.65f, 0.25f, 1});

  GameObject* complete = panel(w, canvas_obj, "LevelCompletePanel", {0, 0, 0, 0.55f});
  // Both result panels start hidden; the characters get pointers to them and so can reach them
  // while they are inactive.
  complete->set_active(false);
  label(w, complete, "Title", {0.5f, 0.7f}, {680, 120}, {}, "LEVEL COMPLETE", 64, {1, 0.85f, 0.2f, 1});
  label(w, complete, "CoinsCaption", {0.5f, 0.58f}, {400, 60}, {-110, 0}, "COINS", 36);
  // Kept, unlike the captions, because the characters need this label and the kills label below.
  Text* coins = label(w, complete, "Coins", {0.5f, 0.58f}, {300, 60}, {140, 0}, "0", 44);
  label(w, complete, "KillsCaption", {0.5f, 0.5f}, {400, 60}, {-110, 0}, "KILLS", 36);
  Text* kills = label(w, complete, "Kills", {0.5f, 0.5f}, {300, 60}, {140, 0}, "0", 44);
  Button* next = button(w, complete, "NextButton", {0.5f, 0.33f}, {420, 120}, {}, "NEXT", {0.15f, 0.65f, 0.25f, 1});

  GameObject* fail = panel(w, canvas_obj, "LevelFailPanel", {0.25f, 0, 0, 0.55f});
  fail->set_active(false);
  label(w, fail, "Title", {0.5f, 0.65f}, {680, 120}, {}, "LEVEL FAILED", 64, {1, 0.4f, 0.3f, 1});
  Button* retry = button(w, fail, "RetryButton", {0.5f, 0.4f}, {420, 120}, {}, "RETRY", {0.75f, 0.3f, 0.2f, 1});

  // The in-level interface object carries the level's GameManager.
  ingame->add_component<GameManager>();

  // Level wiring.
  GameObject* level = w.create_object("LevelsInfo");
  auto* levels = level->add_component<LevelsInfo>();
  auto* surface = level->add_component<NavigationSurface>();
  surface->agent_radius = t.enemy_radius;
  // Enemies are the only agents, and the pool never holds more.
  surface->max_agents = std::max(t.pool_enemy, 1);
  levels->MyLevels = load_level_catalogue(assets_dir);

  GameObject* gen_obj = w.create_object("PathGenerator");
  auto* gen = gen_obj->add_component<PathGenerator>();
  gen->LevelInfoScript = levels;
  // The lengths come from the generator's own fields, so the generator must exist first, and a
  // change there resizes the pieces with it.
  gen->MyStartingObj = starting_piece(w, t, gen->LengthOfMyStartingObj);
  gen->MyMiddlePath = middle_piece(w, t, gen->LengthOfMyMiddleObj);
  gen->MyEndingObj = ending_piece(w, t);
  // The generator and the level information point at each other; both links are needed.
  levels->MyPathGenerator = gen;

  // The look-at point keeps pace with the character along the path; the
  // enemies' target points ride beside the character itself.
  GameObject* look_at = w.create_object("LookAtPoint");
  auto* forward = look_at->add_component<MoveInForwardWithPlayer>();
  GameObject* points = w.create_object("PlayerPoints");
  // Its player is left unset, so its first late update looks for the "Player" tag.
  points->add_component<KeepBesidePlayer>();
  for (size_t i = 0; i < t.target_offsets.size(); ++i) {
    GameObject* p = w.create_object("PlayerPoint" + std::to_string(i), points);
    // The offsets are ground positions, x and z: {1.5, -2} becomes (1.5, 0, -2). Being children,
    // the points move with the parent and keep their spacing.
    p->transform().set_local_position({t.target_offsets[i].x, 0, t.target_offsets[i].y});
    levels->MyPlayerPoints.push_back(p);
  }
  levels->MyLookAtPoint = look_at;
  // Set this late because the look-at point is made after the camera.
  rig->target = look_at;

  GameObject* players = w.create_object("Players");
  levels->MyPlayer = players;
  auto* starter_obj = w.create_object("GameStarter");
  auto* starter = starter_obj->add_component<game_starter>();
  starter->Player.push_back({});  // weapons are numbered from 1
  // With the empty entry at 0, Player[weapon] is that weapon's character. The tuning's weapon
  // table must therefore have at least seven entries.
  for (int weapon = 1; weapon <= 7; ++weapon)
    starter->Player.push_back(character(w, players, t, weapon, levels, complete, fail, coins, kills));
  starter->IngamePanel = ingame;
  starter->start_panel = start;
  starter->MyLevelInfoScript = levels;
  starter->MoveInForwardScript = forward;
  w.create_object("InputManager")->add_component<InputManager>();

  // The method is named by a string, which the compiler cannot check: renaming it means changing
  // it here too.
  start_button->on_click.push_back({starter_obj, "start_the_game", {}, false});
  auto* reloader = canvas_obj->add_component<SceneReloader>();
  // Next and Retry call the same method, on the canvas object, which is why the SceneReloader is
  // added there.
  next->on_click.push_back({canvas_obj, "reload_level", {}, false});
  retry->on_click.push_back({canvas_obj, "reload_level", {}, false});
  (void)reloader;

  // The pool with its five kinds.
  GameObject* pool_obj = w.create_object("ObjectPool");
  auto* pool = pool_obj->add_component<QuarnObjectPool>();
  // The kinds go in as projectile, enemy, death effect, muzzle flash, sound emitter. The last
  // three also carry a pool index in their timer, so reordering the calls or adding a kind between
  // them must take those indexes into account.
  add_pool_kind(pool, projectile_template(w, t), t.pool_projectile);
  add_pool_kind(pool, enemy_template(w, t), t.pool_enemy);
  add_pool_kind(pool, timed_template(w, "DeathEffect", kPoolDeathEffect, t.death_effect_time, kBlast, 1.2f),
                t.pool_death_effect);
  add_pool_kind(pool, timed_template(w, "MuzzleFlash", kPoolMuzzleFlash, t.muzzle_flash_time, kFlash, 0.35f),
                t.pool_muzzle_flash);
  GameObject* emitter = timed_template(w, "SoundEmitter", kPoolSoundEmitter, t.sound_emitter_time, {}, 0);
  // The emitter has no shape; its AudioSource is what sets it apart from the other timed kinds.
  emitter->add_component<AudioSource>();
  add_pool_kind(pool, emitter, t.pool_sound_emitter);
}

std::vector<std::string> game_scene_names() { return {kLevelScene}; }

void register_game_scenes(World& world, const std::string& assets_dir) {
  // The directory is captured by copy because the builder can run long after this call has
  // returned. The tuning and catalogue are loaded inside the build, so each load of the scene asks
  // for them again.
  world.register_scene(kLevelScene, [assets_dir](World& w) { build_level_scene(w, assets_dir); });
}

}  // namespace scenes
