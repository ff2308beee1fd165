#pragma once
// Animation of an interface object: named clips, each a set of tracks that
// move a property (an element's anchored position, the scale, an image's or
// label's alpha) through keyframes, linearly between them. play(name) starts
// a clip from its beginning (again, if it is playing); a clip that does not
// loop holds its last pose when it ends, is then reported finished (the
// scene bindings `on_finished` run, then the listeners added in code), and
// stays so until the next play.
//
// Named boolean parameters are set by game code (set_bool("move_out",
// true)); a transition plays its clip when its parameter changes to its
// value. The enabled flag pauses the animator; enabling it plays
// `play_on_enable` from the start, when set. Clips advance in game time, or
// in real time with unscaled_time, for panels that move while the game is
// paused. A playing animator allocates nothing per frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/scene_binding.h"

namespace platform {

struct AnimatorBool {
  std::string name;
  bool value = false;

  void reflect(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

enum class AnimatedProperty : int {
  PositionX = 0,  // anchored position (the transform's local position without an element)
  PositionY = 1,
  ScaleX = 2,     // local scale
  ScaleY = 3,
  Scale = 4,      // local scale x and y together
  Alpha = 5,      // colour alpha of the Image, RawImage and Text on the object
};

struct AnimationKey {
  float time = 0;  // seconds from the clip's start
  float value = 0;

  void reflect(Fields& f) {
    f("time", time);
    f("value", value);
  }
};

struct AnimationTrack {
  AnimatedProperty property = AnimatedProperty::PositionX;
  Ref<GameObject> target;  // none: the animator's own object
  std::vector<AnimationKey> keys;  // in time order

  // The value at `t`: the first key's before it, the last one's after.
  float sample(float t) const;
  void reflect(Fields& f);
};

struct AnimationClip {
  std::string name;
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // The time of the last key of any track.
  float length() const;
  void reflect(Fields& f);
};

struct AnimatorTransition {
  std::string parameter;
  bool value = true;
  std::string clip;

  void reflect(Fields& f) {
    f("parameter", parameter);
    f("value", value);
    f("clip", clip);
  }
};

class Animator : public Component {
  DM_COMPONENT(Animator)
 public:
  std::vector<AnimatorBool> bools;
  std::string state;  // the clip (or state) last played; empty: the default pose
  std::vector<AnimationClip> clips;
  std::vector<AnimatorTransition> transitions;
  std::string play_on_enable;
  bool unscaled_time = false;
  float speed = 1;
  std::vector<SceneBinding> on_finished;  // set in scenes

  // A parameter is created by its first write; unknown ones read false.
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  bool has_bool(std::string_view name) const;

  // Starts the clip of that name from its start and shows its first pose. A
  // name without a clip only becomes the state (logged when the animator
  // has clips: a misspelt name).
  void play(std::string_view clip_name);
  // The last played clip from its start again.
  void restart();
  // Holds the current pose; reports nothing.
  void stop();
  bool is_playing() const { return playing_; }
  // The last played clip ran to its end (never for a looping clip).
  bool finished() const { return finished_; }
  // Seconds into the current clip.
  float clip_time() const { return time_; }
  const AnimationClip* current_clip() const;
  const AnimationClip* find_clip(std::string_view name) const;

  // Code listeners of a finished clip (finished.connect<&T::m>(this)).
  Signal<> finished_signal;
  template <class F>
  Connection add_finished_listener(F&& fn) {
    return finished_signal.connect(std::forward<F>(fn));
  }
  void remove_all_listeners() { finished_signal.clear(); }

  void update() override;
  void on_enable() override;
  void reflect(Fields& f) override;
  static void bind(Methods& m);

 private:
  void play_name(const std::string& name) { play(name); }
  void apply(const AnimationClip& clip, float t);
  void finish();

  int clip_ = -1;  // index into clips while one is current
  float time_ = 0;
  bool playing_ = false;
  bool finished_ = false;
};

}  // namespace platform
