#pragma once
// The house interstitial: a full-screen picture of one of our games with a
// countdown, opened when the placement manager raises its show event and
// closed by the player. In a level, closing gives the banner back to the
// panel underneath.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/raw_image.h"

class Get_Data_From_Server;

class Custom_Interstitial : public platform::Component {
  DM_COMPONENT(Custom_Interstitial)

  bool IsInGame = false;  // all six panels set and one of them up at the first frame
  platform::Ref<platform::GameObject> LevelStartPanel;
  platform::Ref<platform::GameObject> PausePanel;
  platform::Ref<platform::GameObject> VictoryPanel;
  platform::Ref<platform::GameObject> FailPanel;
  platform::Ref<platform::GameObject> SettingsPanel;
  platform::Ref<platform::GameObject> RateUsPanel;
  platform::Ref<platform::GameObject> TimerImageObj;  // the countdown overlay; may be empty
  platform::Ref<platform::RawImage> inst_bg;           // its object is the interstitial itself
  std::vector<std::shared_ptr<platform::Texture>> inst_images;  // slots 1..5
  std::vector<std::string> links;                               // their store pages, same slots
  platform::Ref<Get_Data_From_Server> server_obj;
  // A house interstitial is on screen (panels' animations hold still meanwhile).
  static inline bool custom_ins_started = false;
  platform::Ref<platform::GameObject> ads_obj;
  std::string SelectedLink;  // the store page of the picture on screen

  static constexpr int kSlots = 6;  // slot 0 stays empty

  static void reset_statics() { custom_ins_started = false; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void start() override;

  void Show_Custom_Interstitial();
  void open_game();
  void open_privacy();
  void UI_Close_btn();
  void Show_Banner(int Pr_BannerType);
  void Hide_Banner();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void close();
  std::array<platform::GameObject*, 6> panels() const;
};
