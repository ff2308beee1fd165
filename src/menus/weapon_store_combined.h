#pragma once
// The combined weapon store's category tabs (assault, sniper, gunner): one
// page and one highlighted tab at a time.
#include <vector>

#include "platform/core/world.h"

class WeaponStoreCombined : public platform::Component {
  DM_COMPONENT(WeaponStoreCombined)

  int SelectedPanel = 0;  // set by the menu before opening: 1 arsenal, 2 store
  std::vector<platform::Ref<platform::GameObject>> AllButtons;  // first child: the "selected" highlight
  platform::Ref<platform::GameObject> AssaultButton;
  platform::Ref<platform::GameObject> SniperButton;
  platform::Ref<platform::GameObject> GunnerButton;
  std::vector<platform::Ref<platform::GameObject>> Weapons;
  platform::Ref<platform::GameObject> Assault;
  platform::Ref<platform::GameObject> Sniper;
  platform::Ref<platform::GameObject> Gunner;
  platform::Ref<platform::GameObject> MainMenuPanel;

  void on_enable() override {
    if (SelectedPanel == 1) AssaultPressed();
  }

  void AssaultPressed() { select(Assault, AssaultButton); }
  void SniperPressed() { select(Sniper, SniperButton); }
  void GunnerPressed() { select(Gunner, GunnerButton); }
  void MedKitPressed() {}
  void AirSTrikePressd() {}
  void OffAll();
  void BackPressed();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void select(const platform::Ref<platform::GameObject>& page, const platform::Ref<platform::GameObject>& button);
};
