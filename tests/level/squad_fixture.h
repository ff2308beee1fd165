#pragma once
// The running character on a physics floor, the input dispatcher, and the
// floating joystick on an overlay canvas (one canvas unit per screen pixel),
// for the movement, gate and joystick tests. Frames are stepped one physics
// step (0.02 s) at a time unless a test says otherwise.
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "level/input_manager.h"
#include "level/mob_player_movement.h"
#include "level/ui_joystick.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_element.h"

namespace test {

inline void reset_squad_statics() {
  InputManager::reset_statics();
  MobPlayerMovement::reset_statics();
}

struct SquadFixture : GameFixture {
  static constexpr float kStep = 0.02f;

  SquadFixture() {
    reset_squad_statics();
    world.set_fixed_delta_time(kStep);
    platform::Screen::set_size(720, 1280);
  }
  ~SquadFixture() {
    reset_squad_statics();
    platform::Screen::reset();
  }
  // n frames of one physics step each.
  void steps(int n) { frames(n, kStep); }

  int plays_of(std::string_view clip) {
    auto* backend = world.system<platform::AudioSystem>().backend_as<platform::NullAudioBackend>();
    int n = 0;
    for (const auto& r : backend->records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
};

inline std::shared_ptr<platform::AudioClip> clip(const char* name) {
  auto c = std::make_shared<platform::AudioClip>();
  c->name = name;
  c->samples.assign(4410, 0.1f);
  return c;
}

// Hears every direction the dispatcher raises.
class DirectionRecorder : public platform::Component {
  DM_COMPONENT(DirectionRecorder)
  std::vector<platform::Vec2> dirs;
  std::vector<bool> taps;
  std::vector<int>* order = nullptr;  // shared by several recorders: who heard first
  int id = 0;
  void on_enable() override { InputManager::onDirectionInputEvent.connect<&DirectionRecorder::heard>(this); }
  void on_disable() override { InputManager::onDirectionInputEvent.disconnect<&DirectionRecorder::heard>(this); }
  void heard(platform::Vec2 d, bool tap) {
    dirs.push_back(d);
    taps.push_back(tap);
    if (order) order->push_back(id);
  }
};

struct Squad {
  platform::GameObject* character = nullptr;
  MobPlayerMovement* movement = nullptr;
  platform::Rigidbody* body = nullptr;
  InputManager* input = nullptr;
};

// Half the character's height: standing on the floor its centre is this high.
inline constexpr float kStandHeight = 0.5f;

// A floor wide and long enough that the character never leaves it or meets a
// wall, the character standing on it at the origin (tagged "Player", with
// body, box and movement, as the level's characters are), and the dispatcher.
inline Squad make_squad(GameFixture& f) {
  Squad s;
  platform::GameObject* floor = f.object("Floor");
  floor->transform().set_position({0, -0.5f, 100});
  floor->add_component<platform::BoxCollider>()->size = {200, 1, 400};

  s.character = f.object("Character");
  s.character->set_tag("Player");
  s.character->transform().set_position({0, kStandHeight, 0});
  s.body = s.character->add_component<platform::Rigidbody>();
  s.body->use_gravity = false;  // the movement adds gravity itself
  s.character->add_component<platform::BoxCollider>()->size = {1, 2 * kStandHeight, 1};
  s.movement = s.character->add_component<MobPlayerMovement>();

  s.input = f.object("InputManager")->add_component<InputManager>();
  return s;
}

struct Stick {
  platform::GameObject* canvas = nullptr;
  platform::GameObject* joystick = nullptr;
  UIJoystick* stick = nullptr;
  platform::RectElement* handle = nullptr;

  // The joystick's centre on the screen.
  platform::Vec2 centre() const {
    const platform::Vec3 p = joystick->transform().position();
    return {p.x, p.y};
  }
  // A pointer event `offset` pixels from the centre, as an overlay canvas gives it.
  platform::PointerEvent at(platform::Vec2 offset) const {
    platform::PointerEvent e;
    e.position = centre() + offset;
    e.press_position = e.position;
    return e;
  }
  platform::Vec2 offset() const { return handle->anchored_position(); }
};

// A screen-space overlay canvas holding a large joystick with its handle, centred at `centre` on the screen.
inline Stick make_stick(GameFixture& f, platform::Vec2 centre = {200, 300}) {
  Stick s;
  platform::PointerEvents::install(f.world);
  s.canvas = f.object("Canvas");
  auto* canvas = s.canvas->add_component<platform::Canvas>();
  canvas->scale_mode = platform::CanvasScaleMode::ConstantPixelSize;
  s.canvas->add_component<platform::RectElement>();

  s.joystick = f.object("Joystick", s.canvas);
  auto* area = s.joystick->add_component<platform::RectElement>();
  area->size_delta = {400, 400};
  area->set_anchored_position(centre - platform::Vec2{360, 640});

  platform::GameObject* knob = f.object("Handle", s.joystick);
  s.handle = knob->add_component<platform::RectElement>();
  s.handle->size_delta = {100, 100};
  knob->add_component<platform::Image>();

  s.stick = s.joystick->add_component<UIJoystick>();
  s.stick->handle = s.handle;
  return s;
}

}  // namespace test
