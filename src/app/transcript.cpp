#include "app/transcript.h"

namespace app {

std::string format_event(const LevelEvent& e) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.2f] ", e.game_time);
  std::string s = stamp;
  switch (e.kind) {
    case LevelEvent::Started:
      return s + "level " + std::to_string(e.level) + " started: " + std::to_string(e.value) + " middle pieces";
    case LevelEvent::Weapon: return s + "start pressed: playing weapon " + std::to_string(e.value);
    case LevelEvent::Gate: return s + "gate passed: squad upgrade level " + std::to_string(e.value);
    case LevelEvent::Kill: return s + "enemy killed (" + std::to_string(e.value) + " this level)";
    case LevelEvent::Won:
      return s + "level " + std::to_string(e.level) + " won: +" + std::to_string(e.value) + " coins, balance " +
             std::to_string(e.extra);
    case LevelEvent::Lost: return s + "level " + std::to_string(e.level) + " lost: an enemy reached its mark";
    case LevelEvent::SceneChanged: return s + "scene: " + (e.from.empty() ? e.name : e.from + " -> " + e.name);
    case LevelEvent::Consent: return s + "consent answered: " + (e.value == 1 ? "yes" : "no");
    case LevelEvent::PanelOpened: return s + "panel opened: " + e.name;
    case LevelEvent::Quit: return s + "quit: the player left the game";
    case LevelEvent::WeaponBought:
      return s + "weapon " + std::to_string(e.value) + " bought for " + std::to_string(e.price) + " coins, balance " +
             std::to_string(e.extra);
    case LevelEvent::WeaponUnlocked:
      return s + "weapon " + std::to_string(e.value) + " unlocked by rewarded videos";
    case LevelEvent::WeaponEquipped: return s + "weapon " + std::to_string(e.value) + " equipped";
    case LevelEvent::Upgraded:
      return s + "weapon " + std::to_string(e.value) + " " + e.name + " upgraded to step " + std::to_string(e.count) +
             " for " + std::to_string(e.price) + " coins, balance " + std::to_string(e.extra);
    case LevelEvent::ItemsBought:
      return s + (e.name == "armour" ? std::string("armour") : std::to_string(e.count) + " " + e.name) + " bought for " +
             std::to_string(e.price) + " coins, balance " + std::to_string(e.extra) +
             (e.name == "armour" ? std::string() : ", " + std::to_string(e.value) + " owned");
    case LevelEvent::ItemUsed: return s + e.name + " used, " + std::to_string(e.value) + " left";
    case LevelEvent::LanguageChanged: return s + "language changed to " + e.name;
    case LevelEvent::AdShown: return s + "ad shown: " + e.name;
    case LevelEvent::AdSkipped: return s + "ad skipped: " + e.name + " (" + e.from + ")";
    case LevelEvent::AdCompleted: return s + "ad completed: " + e.name;
    case LevelEvent::AdFailed: return s + "ad not shown: " + e.name + " (" + e.from + ")";
    case LevelEvent::RewardPaid:
      return s + "reward paid: " + e.from + " for " + e.name + ": +" + std::to_string(e.value) + " coins, balance " +
             std::to_string(e.extra);
    case LevelEvent::Analytics: return s + "analytics: " + e.name + e.from;
    case LevelEvent::HouseShown: return s + "house interstitial shown: " + e.name;
    case LevelEvent::HouseClosed: return s + "house interstitial closed" + (e.from.empty() ? "" : " (" + e.from + ")");
    case LevelEvent::LinkOpened: return s + "address opened: " + e.name + (e.from.empty() ? "" : " (" + e.from + ")");
    case LevelEvent::LinkRefused: return s + "address refused: " + e.name + " (" + e.from + ")";
  }
  return s;
}

void Transcript::write(const LevelEvent& e) {
  if (e.kind == LevelEvent::Won) {
    ++totals_.played;
    ++totals_.won;
    totals_.coins += e.value;
  } else if (e.kind == LevelEvent::RewardPaid) {
    totals_.coins += e.value;
  } else if (e.kind == LevelEvent::Lost) {
    ++totals_.played;
    ++totals_.lost;
  }
  line(format_event(e));
}

void Transcript::line(const std::string& text) {
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace app
