#pragma once
// Watches the running level scene from outside and turns what a player would
// notice into events: a level starting, the weapon played, gates, kills, the
// result. The transcript and the bot read these; nothing in the game knows.
#include <string>
#include <vector>

#include "app/scene_lists.h"
#include "platform/core/kept_ref.h"
#include "platform/core/world.h"
#include "platform/services/preference_store.h"

class InGameGUI;
class MobPlayerMovement;
class QuarnObjectPool;
class game_starter;

namespace app {

struct LevelEvent {
  enum Kind {
    Started, Weapon, Gate, Kill, Won, Lost, SceneChanged, Consent, PanelOpened, Quit,
    WeaponBought, WeaponUnlocked, WeaponEquipped, Upgraded, ItemsBought, ItemUsed, LanguageChanged,
    // From the ads (AdWatch): name is the placement or the analytics event.
    AdShown, AdSkipped, AdCompleted, AdFailed, RewardPaid, Analytics,
    // House interstitials (name: the store page shown; closed: from says why if not by the player) and
    // addresses handed to the system (name: the address; from: why it was refused, or that no browser was asked).
    HouseShown, HouseClosed, LinkOpened, LinkRefused
  } kind;
  double game_time = 0;
  int level = 0;
  int value = 0;     // middle pieces, weapon number, upgrade level, kills so far, coins; consent: 1 yes, 0 no;
                     // upgraded: the weapon; items bought or used: the count owned afterwards; reward paid: the coins added
  int extra = 0;     // won, every purchase and a reward paid: the coin balance afterwards
  std::string name = {};  // scene changed: the new scene; panel opened: what a player would call it; upgraded: the
                     // statistic; items: what they are; language changed: the language
  std::string from = {};  // scene changed: the scene left (empty for the first); ads: the reason, the
                          // reward button, the analytics values
  int price = 0;     // purchases: coins paid
  int count = 0;     // upgraded: the step reached; items bought: how many
};

class LevelWatch {
 public:
  // Call after every frame; appends what happened in it.
  void observe(platform::World& world, std::vector<LevelEvent>& out);
  // The boot scene's consent dialog is up and unanswered.
  bool consent_asked() const { return consent_dialog_up_; }

  bool level_running() const { return started_ && !ended_; }
  bool ended() const { return ended_; }
  bool won() const { return won_; }
  int kills() const { return kills_; }
  double ended_realtime() const { return ended_realtime_; }
  MobPlayerMovement* player(platform::World& world) const;

 private:
  void reset();
  // The menu's panels the player opens (not the ones the menu opens by itself).
  void observe_menu(platform::World& world, std::vector<LevelEvent>& out);
  void observe_boot(platform::World& world, double now, std::vector<LevelEvent>& out);
  // Purchases, equipping and spending, seen as changes of the saved values.
  void observe_economy(platform::World& world, std::vector<LevelEvent>& out);
  void observe_language(double now, std::vector<LevelEvent>& out);
  // The level's panels the player opens: pause, settings, the quit question, the store and its coin panel.
  void observe_level_panels(platform::World& world, double now, std::vector<LevelEvent>& out);
  int scene_id_ = -1;
  std::string scene_name_;
  bool consent_dialog_up_ = false;
  bool announced_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool won_ = false;
  int weapon_ = 0;
  int upgrade_ = 0;
  int kills_ = 0;
  int death_effects_seen_ = 0;
  double ended_realtime_ = 0;
  platform::Ref<platform::GameObject> player_;
  // The player's movement, as player_.get()->get_component finds it, while
  // no component is added or freed and it is not destroyed.
  mutable MobPlayerMovement* move_ = nullptr;
  mutable uint64_t move_serial_ = 0;
  mutable platform::Handle move_of_;
  // Looked for in every level frame.
  KeptFirst<game_starter> starter_;
  KeptFirst<InGameGUI> gui_;
  QuarnObjectPool* pool(const platform::World& world);
  platform::KeptRef<QuarnObjectPool> pool_;
  // The level canvas's store and coin panels, as find_child finds them; kept
  // while no object is made, freed or renamed and nothing around a watched
  // canvas changed (LayoutChanges), and the canvas is the same.
  struct PanelFinds {
    const platform::GameObject* canvas = nullptr;
    int scene = -1;
    uint64_t objects = 0, layout = 0;
    const platform::GameObject* store = nullptr;
    const platform::GameObject* coins = nullptr;
    // The panel's own three refs as resolved (held while no object is made or freed).
    platform::Handle refs[3];
    const platform::GameObject* resolved[3] = {};
  };
  PanelFinds panel_finds_;
  // Menu panels: up in the last frame, and whether the first frame was seen.
  static constexpr int kMenuPanels = 16;
  bool panel_up_[kMenuPanels] = {};
  bool menu_seen_ = false;
  platform::Ref<platform::GameObject> exit_question_;
  bool quit_seen_ = false;
  // Saved values the economy lines follow (keys built once), as last seen;
  // -1 for a missing key.
  struct Tracked {
    enum What { Owned, Equipped, Step, Medic, AirStrike, Armour } what;
    std::string key;
    int weapon = 0;
    const char* stat = "";
    int last = -1;
  };
  std::vector<Tracked> tracked_;
  std::vector<size_t> consumables_;  // tracked_ entries a level follows, in order
  int last_coins_ = 0;
  bool economy_seen_ = false;  // the values of this scene have been read once
  // The store, its write count and the scene kind of the last read.
  const platform::PreferenceStore* economy_store_ = nullptr;
  uint64_t economy_writes_ = 0;
  bool economy_in_menu_ = false;
  std::string language_;
  bool language_seen_ = false;
  static constexpr int kLevelPanels = 5;
  bool level_panel_up_[kLevelPanels] = {};
};

}  // namespace app
