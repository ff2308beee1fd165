#pragma once
// A game fixture for the screens (boot, loading panels, the level's
// interface): a desktop application and a scripted ad network installed as
// services, and a main camera whose stand-in sound player records every
// sound asked of it.
#include <string>
#include <vector>

#include "level/fixture.h"
#include "platform/services/application.h"
#include "platform/services/scripted_ad_network.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace test {

// Answers the sound operations the screens ask for, in order.
class SoundLog : public platform::Component {
  DM_COMPONENT(SoundLog)
 public:
  std::vector<std::string> played;
  void Click() { played.push_back("Click"); }
  void PlayPauseClick() { played.push_back("PlayPauseClick"); }
  static void bind(platform::Methods& m) {
    m("Click", &SoundLog::Click);
    m("PlayPauseClick", &SoundLog::PlayPauseClick);
  }
};

// Stands in for the ad placement manager on the ads object.
class AdManager : public platform::Component {
  DM_COMPONENT_UNREGISTERED(AdManager)
 public:
  std::vector<std::string> calls;
  void InitializeAds() { calls.push_back("InitializeAds"); }
  void HideBanner() { calls.push_back("HideBanner"); }
  static void bind(platform::Methods& m) {
    m("InitializeAds", &AdManager::InitializeAds);
    m("HideBanner", &AdManager::HideBanner);
  }
};

struct ScreenFixture : GameFixture {
  platform::DesktopApplication app{no_browser()};
  platform::ScriptedAdNetwork ads;

  ScreenFixture() : saved_app_(platform::services().app), saved_ads_(platform::services().ads) {
    platform::services().app = &app;
    platform::services().ads = &ads;
  }
  ~ScreenFixture() {
    platform::services().app = saved_app_;
    platform::services().ads = saved_ads_;
  }

  // The main camera with its recording sound player.
  SoundLog* camera(const char* name = "Main Camera") {
    platform::GameObject* cam = object(name);
    cam->set_tag("MainCamera");
    return cam->add_component<SoundLog>();
  }
  // A persistent-looking ads object carrying the stand-in manager.
  AdManager* ads_object() {
    platform::GameObject* o = object("ads");
    o->set_tag("ads_obj");
    return o->add_component<AdManager>();
  }
  platform::GameObject* panel(const char* name, bool active = false) {
    platform::GameObject* o = object(name);
    o->set_active(active);
    return o;
  }

 private:
  static platform::DesktopApplicationSettings no_browser() {
    platform::DesktopApplicationSettings s;
    s.launch_browser = false;
    return s;
  }
  platform::Application* saved_app_;
  platform::AdNetwork* saved_ads_;
};

}  // namespace test
