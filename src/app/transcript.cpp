/*
 * Turns level events into the lines of a run's transcript and keeps the running totals. For each
 * event the writer first updates the totals, then formats the event into a buffer it reuses, then
 * sends that buffer out with a newline and a flush. Formatting only appends, so whoever owns the
 * buffer must clear it between events. The session reads the totals after a frame's events are
 * written, to decide whether enough levels were played.
 */
#include "app/transcript.h"

#include <cstdio>

namespace app {

namespace {

// Appends, never building temporaries: a line in the kept buffer allocates nothing once it is long enough.
struct Line {
  std::string& s;
  Line& operator<<(std::string_view t) {
    s.append(t);
    return *this;
  }
  Line& operator<<(int v) {
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes
    // hold it.
    char b[16];
    const int n = std::snprintf(b, sizeof b, "%d", v);
    s.append(b, static_cast<size_t>(n));
    return *this;
  }
};

}  // namespace

void format_event_into(std::string& out, const LevelEvent& e) {
  char stamp[32];
  // A time of 12.5 gives "[   12.50] ": the number is padded to eight characters, so the texts
  // line up until the time passes 99999.99.
  const int n = std::snprintf(stamp, sizeof stamp, "[%8.2f] ", e.game_time);
  out.append(stamp, static_cast<size_t>(n));
  Line l{out};
  // The event's fields change meaning with its kind: `value` is a weapon number in one case, coins
  // or a count left in another. There is no default, so a kind without a case would leave just the
  // stamp.
  switch (e.kind) {
    case LevelEvent::Started: l << "level " << e.level << " started: " << e.value << " middle pieces"; break;
    case LevelEvent::Weapon: l << "start pressed: playing weapon " << e.value; break;
    case LevelEvent::Gate: l << "gate passed: squad upgrade level " << e.value; break;
    case LevelEvent::Kill: l << "enemy killed (" << e.value << " this level)"; break;
    case LevelEvent::Won: l << "level " << e.level << " won: +" << e.value << " coins, balance " << e.extra; break;
    case LevelEvent::Lost: l << "level " << e.level << " lost: an enemy reached its mark"; break;
    case LevelEvent::SceneChanged:
      l << "scene: ";
      if (e.from.empty())
        l << e.name;
      else
        l << e.from << " -> " << e.name;
      break;
    case LevelEvent::Consent: l << "consent answered: " << (e.value == 1 ? "yes" : "no"); break;
    case LevelEvent::PanelOpened: l << "panel opened: " << e.name; break;
    case LevelEvent::Quit: l << "quit: the player left the game"; break;
    case LevelEvent::WeaponBought:
      l << "weapon " << e.value << " bought for " << e.price << " coins, balance " << e.extra;
      break;
    case LevelEvent::WeaponUnlocked: l << "weapon " << e.value << " unlocked by rewarded videos"; break;
    case LevelEvent::WeaponEquipped: l << "weapon " << e.value << " equipped"; break;
    case LevelEvent::Upgraded:
      l << "weapon " << e.value << " " << e.name << " upgraded to step " << e.count << " for " << e.price
        << " coins, balance " << e.extra;
      break;
    case LevelEvent::ItemsBought:
      // Armour is written without a count or an owned total; other items read like "3 name bought
      // for 50 coins, balance 200, 5 owned".
      if (e.name == "armour")
        l << "armour";
      else
        l << e.count << " " << e.name;
      l << " bought for " << e.price << " coins, balance " << e.extra;
      if (e.name != "armour") l << ", " << e.value << " owned";
      break;
    case LevelEvent::ItemUsed: l << e.name << " used, " << e.value << " left"; break;
    case LevelEvent::LanguageChanged: l << "language changed to " << e.name; break;
    case LevelEvent::AdShown: l << "ad shown: " << e.name; break;
    case LevelEvent::AdSkipped: l << "ad skipped: " << e.name << " (" << e.from << ")"; break;
    case LevelEvent::AdCompleted: l << "ad completed: " << e.name; break;
    case LevelEvent::AdFailed: l << "ad not shown: " << e.name << " (" << e.from << ")"; break;
    case LevelEvent::RewardPaid:
      l << "reward paid: " << e.from << " for " << e.name << ": +" << e.value << " coins, balance " << e.extra;
      break;
    // The two strings are joined with nothing between them, so `from` has to bring its own
    // separator.
    case LevelEvent::Analytics: l << "analytics: " << e.name << e.from; break;
    case LevelEvent::HouseShown: l << "house interstitial shown: " << e.name; break;
    case LevelEvent::HouseClosed:
      l << "house interstitial closed";
      if (!e.from.empty()) l << " (" << e.from << ")";
      break;
    case LevelEvent::LinkOpened:
      l << "address opened: " << e.name;
      if (!e.from.empty()) l << " (" << e.from << ")";
      break;
    case LevelEvent::LinkRefused: l << "address refused: " << e.name << " (" << e.from << ")"; break;
  }
}

std::string format_event(const LevelEvent& e) {
  std::string s;
  format_event_into(s, e);
  return s;
}

void Transcript::write(const LevelEvent& e) {
  // Played stays equal to won plus lost. Coins count income alone: a win of 50 and a reward of 100
  // give 150, whatever was spent in between.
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
  // Clearing keeps the reserved storage; without it each line would repeat the events before it.
  line_.clear();
  format_event_into(line_, e);
  line(line_);
}

// Flushed line by line: a killed game's transcript ends at its last whole event.
void Transcript::line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace app
