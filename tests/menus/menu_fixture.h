#pragma once
// Small menu scenes: the game fixture plus a main camera that records the
// sound operations asked of it, a loading panel that records what it is
// asked to load, and an application that records addresses and quits.
#include <string>
#include <vector>

#include "level/fixture.h"
#include "platform/render/camera.h"
#include "platform/services/application.h"

namespace test {

// Stands in for the sound player: every menu sound operation it hears.
class MenuSoundLog : public platform::Component {
  DM_COMPONENT(MenuSoundLog)
  std::vector<std::string> heard;
  void Click() { heard.push_back("Click"); }
  void play_back_sound() { heard.push_back("play_back_sound"); }
  void PlayChapterClick() { heard.push_back("PlayChapterClick"); }
  void PlayLastClick() { heard.push_back("PlayLastClick"); }
  void LockButton() { heard.push_back("LockButton"); }
  void PlayWeaponClick() { heard.push_back("PlayWeaponClick"); }
  void PurchaseButton() { heard.push_back("PurchaseButton"); }
  void play_buy_sound() { heard.push_back("play_buy_sound"); }
  static void bind(platform::Methods& m) {
    m("PurchaseButton", &MenuSoundLog::PurchaseButton);
    m("play_buy_sound", &MenuSoundLog::play_buy_sound);
    m("Click", &MenuSoundLog::Click);
    m("play_back_sound", &MenuSoundLog::play_back_sound);
    m("PlayChapterClick", &MenuSoundLog::PlayChapterClick);
    m("PlayLastClick", &MenuSoundLog::PlayLastClick);
    m("LockButton", &MenuSoundLog::LockButton);
    m("PlayWeaponClick", &MenuSoundLog::PlayWeaponClick);
  }
};

// Stands in for the loading panel's loader.
class LoadingLog : public platform::Component {
  DM_COMPONENT(LoadingLog)
  std::vector<std::string> scenes;
  void start_loading(std::string scene) { scenes.push_back(std::move(scene)); }
  static void bind(platform::Methods& m) { m("start_loading", &LoadingLog::start_loading); }
};

struct MenuFixture : GameFixture {
  platform::DesktopApplication app{no_browser()};
  MenuSoundLog* sounds = nullptr;

  MenuFixture() : saved_app_(platform::services().app) { platform::services().app = &app; }
  ~MenuFixture() { platform::services().app = saved_app_; }

  // The main camera with its sound log; call inside a scene builder.
  void add_camera(platform::World& w) {
    platform::GameObject* cam = w.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<platform::Camera>();
    sounds = cam->add_component<MenuSoundLog>();
  }
  // An object that starts switched off, as the menu's panels do.
  static platform::GameObject* panel(platform::World& w, const char* name, platform::GameObject* parent = nullptr) {
    platform::GameObject* p = w.create_object(name, parent);
    p->set_active(false);
    return p;
  }
  std::string last_sound() const { return sounds && !sounds->heard.empty() ? sounds->heard.back() : ""; }
  int count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds->heard) n += s == sound ? 1 : 0;
    return n;
  }
  int clicks() const {
    int n = 0;
    for (const auto& s : sounds->heard) n += s == "Click" ? 1 : 0;
    return n;
  }

 private:
  static platform::DesktopApplicationSettings no_browser() {
    platform::DesktopApplicationSettings s;
    s.launch_browser = false;
    return s;
  }
  platform::Application* saved_app_;
};

}  // namespace test
