/*
 * Plays keyframed clips onto game objects. set_bool, on_enable and restart all lead to play, which
 * looks the clip up by name, resets the clock and shows the first pose. From then on update
 * advances time_ each frame, wraps or clamps it to the clip's length, and has apply sample the
 * tracks and write the values to their targets. A clip that reaches its end without looping goes
 * through finish, which runs the bindings and listeners.
 */
#include "platform/ui/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"

namespace platform {

float AnimationTrack::sample(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    if (t < b.time) {
      // t has already reached a.time here, so of keys sharing a time the later wins: with (0, 0),
      // (1, 4), (1, 9), t = 0.5 gives 2 and t = 1 gives 9.
      const float span = b.time - a.time;
      return span > 0 ? lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

void AnimationTrack::reflect(Fields& f) {
  f("property", property);
  f("target", target);
  f("keys", keys);
}

// Looks only at each track's last key, so it relies on keys being in time order. A clip without
// keys has length 0 and, unless it loops, finishes on its first update.
float AnimationClip::length() const {
  float end = 0;
  for (const AnimationTrack& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  return end;
}

void AnimationClip::reflect(Fields& f) {
  f("name", name);
  f("loop", loop);
  f("tracks", tracks);
}

// Creating a parameter counts as a change even when the value is false, so a transition waiting
// for false fires on that first write. If several transitions match, each is played in list order
// and the last one stays current.
void Animator::set_bool(std::string_view name, bool value) {
  bool changed = true;
  bool found = false;
  for (auto& b : bools)
    if (b.name == name) {
      changed = b.value != value;
      b.value = value;
      found = true;
      break;
    }
  if (!found) bools.push_back({std::string(name), value});
  if (!changed) return;
  // By index: a played clip's bindings are not called here, but stay safe.
  for (size_t i = 0; i < transitions.size(); ++i)
    if (transitions[i].parameter == name && transitions[i].value == value) play(transitions[i].clip);
}

bool Animator::get_bool(std::string_view name) const {
  for (const auto& b : bools)
    if (b.name == name) return b.value;
  return false;
}

bool Animator::has_bool(std::string_view name) const {
  for (const auto& b : bools)
    if (b.name == name) return true;
  return false;
}

const AnimationClip* Animator::find_clip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// The range check matters because clips is public and may have shrunk since play stored the index.
const AnimationClip* Animator::current_clip() const {
  return clip_ >= 0 && clip_ < static_cast<int>(clips.size()) ? &clips[clip_] : nullptr;
}

void Animator::play(std::string_view name) {
  // restart passes a view of state itself; the comparison keeps the string from being assigned
  // from its own buffer.
  if (state != name) state = name;
  finished_ = false;
  time_ = 0;
  const AnimationClip* c = find_clip(name);
  if (!c) {
    clip_ = -1;
    playing_ = false;
    if (!clips.empty())
      log_warning("Animator on \"" + (attached() ? game_object().name() : std::string("(unattached)")) +
                  "\": no clip \"" + std::string(name) + "\"");
    return;
  }
  clip_ = static_cast<int>(c - clips.data());
  playing_ = true;
  apply(*c, 0);
}

void Animator::restart() {
  if (!state.empty()) play(state);
}

void Animator::stop() { playing_ = false; }

void Animator::apply(const AnimationClip& clip, float t) {
  if (!attached()) return;
  for (const AnimationTrack& track : clip.tracks) {
    if (track.keys.empty()) continue;
    // Only an unset target means the animator's own object. A target that was set but no longer
    // resolves is skipped, so its motion never lands on the animator instead.
    GameObject* o = track.target.handle().empty() ? &game_object() : track.target.get();
    if (!o) continue;
    const float v = track.sample(t);
    Transform& tr = o->transform();
    switch (track.property) {
      case AnimatedProperty::PositionX:
      case AnimatedProperty::PositionY: {
        // Reads the whole position and replaces one axis, so separate X and Y tracks on one object
        // don't overwrite each other.
        const bool x = track.property == AnimatedProperty::PositionX;
        if (RectElement* e = o->get_component<RectElement>()) {
          Vec2 p = e->anchored_position();
          (x ? p.x : p.y) = v;
          e->set_anchored_position(p);
        } else {
          Vec3 p = tr.local_position();
          (x ? p.x : p.y) = v;
          tr.set_local_position(p);
        }
        break;
      }
      case AnimatedProperty::ScaleX:
      case AnimatedProperty::ScaleY:
      case AnimatedProperty::Scale: {
        Vec3 s = tr.local_scale();
        // Scale passes both tests and sets x and y; z is kept in every case.
        if (track.property != AnimatedProperty::ScaleY) s.x = v;
        if (track.property != AnimatedProperty::ScaleX) s.y = v;
        tr.set_local_scale(s);
        break;
      }
      case AnimatedProperty::Alpha:
        if (Image* im = o->get_component<Image>()) im->color.a = v;
        if (RawImage* raw = o->get_component<RawImage>()) raw->color.a = v;
        if (Text* text = o->get_component<Text>()) text->color.a = v;
        break;
    }
  }
}

void Animator::finish() {
  // The flags change before any callback runs, so a listener may call play to chain another clip
  // without having its playing state overwritten here.
  playing_ = false;
  finished_ = true;
  const std::string& who = game_object().name();
  for (size_t i = 0; i < on_finished.size(); ++i) on_finished[i].call(who);
  finished_signal.emit();
}

void Animator::update() {
  if (!playing_) return;
  const AnimationClip* c = current_clip();
  if (!c) {
    playing_ = false;
    return;
  }
  const Time& t = world().time();
  time_ += (unscaled_time ? t.unscaled_delta_time : t.delta_time) * speed;
  const float length = c->length();
  if (c->loop) {
    // Keeps the overshoot, so a 2 second loop at 2.3 goes on from 0.3 and doesn't drift. A zero
    // length is left out because fmod by zero gives NaN.
    if (length > 0) time_ = std::fmod(time_, length);
    apply(*c, time_);
    return;
  }
  if (time_ >= length) {
    // A long frame can step past the end; clamping gives the exact last pose, which is applied
    // before the listeners look at it.
    time_ = length;
    apply(*c, length);
    finish();
    // Nothing may touch the clip after finish: a listener may have started another one, whose
    // first pose a further apply would overwrite.
    return;
  }
  apply(*c, time_);
}

// Without a clip named here, playing_ and time_ are left alone, so a clip interrupted by disabling
// goes on from where it was.
void Animator::on_enable() {
  if (!play_on_enable.empty()) play(play_on_enable);
}

// The playback position and flags aren't listed, so loading a state by name doesn't by itself
// start its clip.
void Animator::reflect(Fields& f) {
  f("bools", bools);
  f("state", state);
  f("clips", clips);
  f("transitions", transitions);
  f("play_on_enable", play_on_enable);
  f("unscaled_time", unscaled_time);
  f("speed", speed);
  f("on_finished", on_finished);
}

void Animator::bind(Methods& m) {
  m("play", &Animator::play_name);
  m("restart", &Animator::restart);
  m("stop", &Animator::stop);
}

}  // namespace platform
