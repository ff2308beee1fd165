/*
 * Checks how the weapon and store files become an EconomyCatalogue, from inline JSON, from a
 * missing folder and from the files in the assets folder. Both parsers fill the same catalogue and
 * report in two ways: a refused file returns false with an error, while a bad entry is left out
 * with a warning and the rest is kept. The loader reports through the log instead, so those tests
 * capture it before loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/economy_catalogue.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"

namespace {

TEST(EconomyCatalogue, ParsesWeaponsUpgradesAndItems) {
  EconomyCatalogue c;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parse_weapon_catalogue(R"({"weapons": [
      {"number": 2, "name": "MARKSMAN", "category": "sniper", "price": 500,
       "upgrades": {"damage": [0, 0, 150, 300, 450]}}]})", c, error, warnings));
  // Parsed into the catalogue that already holds the weapon; the checks below find both, so
  // reading the items does not clear the weapons.
  ASSERT_TRUE(parse_store_catalogue(R"({"items": [{"id": "m3", "kind": "medic", "number_of_items": 3, "price": 60}]})",
                                    c, error, warnings));
  EXPECT_TRUE(warnings.empty());
  ASSERT_NE(c.weapon(2), nullptr);
  EXPECT_EQ(c.weapon(2)->price, 500);
  // Lookup goes by the weapon's number, not its position: the single entry is number 2, so 1 finds
  // nothing.
  EXPECT_EQ(c.weapon(1), nullptr);
  const UpgradeTable* t = c.upgrade(2, "damage");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->initial_value, 1);
  // The steps are indexed from 0, so five values end at step 4, and the first step is 1.
  EXPECT_EQ(t->final_value, 4);
  EXPECT_EQ(c.item("m3")->price, 60);
}

TEST(EconomyCatalogue, BadEntriesAreSkippedAndNamedABadFileKeepsNothing) {
  struct Case {
    const char* text;
    bool ok;
    size_t weapons;
    const char* says;
  };
  // A bad price loses the whole weapon, and a second entry with the same number is dropped. A bad
  // upgrade row, with a fractional value or a single step, loses just that row and the weapon
  // stays.
  const Case cases[] = {
      {"not json", false, 0, "not valid JSON"},
      {"[1, 2]", false, 0, "JSON object"},
      {R"({"weapon": []})", false, 0, "\"weapons\" list"},
      {R"({"weapons": [{"number": 2, "price": -5}, {"number": 3, "price": 10}]})", true, 1, "entry 0"},
      {R"({"weapons": [{"number": 2, "price": "500"}]})", true, 0, "entry 0"},
      {R"({"weapons": [{"number": 2, "price": 5}, {"number": 2, "price": 7}]})", true, 1, "listed twice"},
      {R"({"weapons": [{"number": 2, "price": 5, "upgrades": {"damage": [0, 10.5]}}]})", true, 1, "upgrade \"damage\""},
      {R"({"weapons": [{"number": 2, "price": 5, "upgrades": {"damage": [0]}}]})", true, 1, "upgrade \"damage\""},
  };
  for (const Case& c : cases) {
    EconomyCatalogue out;
    // Weapon 9 tells replacing from adding: after an accepted file the count covers the new
    // entries alone, and after a refused one weapon 9 must still be there.
    out.weapons.push_back({9, "OLD", "", 1});
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_EQ(parse_weapon_catalogue(c.text, out, error, warnings), c.ok) << c.text;
    // The expected words may be in the error or in a warning, so both are joined before the
    // search.
    std::string said = error;
    for (const auto& w : warnings) said += w;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.text << ": " << said;
    if (c.ok) {
      EXPECT_EQ(out.weapons.size(), c.weapons) << c.text;
      EXPECT_TRUE(out.upgrades.empty()) << c.text;
    } else {
      EXPECT_NE(out.weapon(9), nullptr) << "a refused file changes nothing";
    }
  }
}

TEST(EconomyCatalogue, AMissingFileIsLoggedAndSellsNothing) {
  platform::ScopedLogCapture log;
  const EconomyCatalogue c = load_economy_catalogue("/nonexistent");
  EXPECT_TRUE(c.weapons.empty());
  EXPECT_TRUE(c.items.empty());
  EXPECT_EQ(log.count_containing("cannot be read"), 2);
}

// The shipped files: seven weapons with the three owned free, every
// statistic row the upgrade screen shows, the three kinds of store item,
// and every card name translated.
TEST(EconomyCatalogue, ShippedFilesAreCompleteAndClean) {
  platform::ScopedLogCapture log;
  const EconomyCatalogue c = load_economy_catalogue(DROVENMARK_SOURCE_DIR "/assets");
  // Any line logged while loading fails the test with its text, so a skipped entry is named here.
  for (const auto& l : log.lines()) ADD_FAILURE() << l.text;
  platform::Localization loc;
  ASSERT_TRUE(loc.load_file(DROVENMARK_SOURCE_DIR "/assets/localization.csv"));
  for (int n = 1; n <= 7; ++n) {
    const WeaponCard* w = c.weapon(n);
    ASSERT_NE(w, nullptr) << n;
    // Compares two conditions, so it fails both when 1, 4 or 7 has a price and when another weapon
    // is free.
    EXPECT_EQ(w->price == 0, n == 1 || n == 4 || n == 7) << n;
    EXPECT_TRUE(loc.has_term(w->name)) << w->name;
    for (const char* stat : {"damage", "clipsize", "zoom", "stability"}) {
      const UpgradeTable* t = c.upgrade(n, stat);
      ASSERT_NE(t, nullptr) << n << " " << stat;
      EXPECT_GT(t->final_value, t->initial_value);
    }
  }
  for (const char* kind : {"medic", "airstrike", "armour"}) {
    bool found = false;
    for (const StoreItem& i : c.items) found |= i.kind == kind && i.price > 0 && i.number_of_items > 0;
    EXPECT_TRUE(found) << kind;
  }
}

}  // namespace
