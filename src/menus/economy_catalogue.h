#pragma once
// What the economy sells and for how much, read once at start from two
// settings files in the assets directory:
//   weapons.json      {"first_step": 1, "weapons": [{"number": 2, "name": "SNIPER", "category": "sniper",
//                      "price": 500, "upgrades": {"damage": [0, 0, 150, 300], ...}}, ...]}
//   store_items.json  {"items": [{"id": "medkit_3", "kind": "medic", "number_of_items": 3, "price": 60}, ...]}
// An upgrade list holds the price of reaching each step (element s: step s);
// its last index is the row's last step. Scenes name weapons by number and
// store buttons by item id; the labels only show these prices.
#include <string>
#include <string_view>
#include <vector>

struct WeaponCard {
  int number = 0;
  std::string name;      // a localization term
  std::string category;  // "assault", "sniper" or "gunner"
  int price = 0;
};

struct UpgradeTable {
  int weapon = 0;
  std::string statistic;
  int initial_value = 1;
  int final_value = 3;
  std::vector<int> prices;  // index = step reached
};

struct StoreItem {
  std::string id;
  std::string kind;  // "medic", "airstrike" or "armour"
  int number_of_items = 1;
  int price = 0;
};

struct EconomyCatalogue {
  std::vector<WeaponCard> weapons;
  std::vector<UpgradeTable> upgrades;
  std::vector<StoreItem> items;

  const WeaponCard* weapon(int number) const;
  const UpgradeTable* upgrade(int weapon, std::string_view statistic) const;
  const StoreItem* item(std::string_view id) const;
};

inline constexpr const char* kWeaponCatalogueFile = "weapons.json";
inline constexpr const char* kStoreCatalogueFile = "store_items.json";

// Parse one file's text into `out` (weapons and upgrades, or items). A bad
// entry is skipped and named in `warnings`; false (and `error`) when the
// file as a whole is unusable, and then `out` keeps nothing of it.
bool parse_weapon_catalogue(std::string_view text, EconomyCatalogue& out, std::string& error,
                            std::vector<std::string>& warnings);
bool parse_store_catalogue(std::string_view text, EconomyCatalogue& out, std::string& error,
                           std::vector<std::string>& warnings);

// Reads both files from assets_dir; whatever cannot be read is logged, and
// what it would have priced cannot be bought.
EconomyCatalogue load_economy_catalogue(const std::string& assets_dir);

// The catalogue in force for the run (empty until set).
const EconomyCatalogue& economy_catalogue();
void set_economy_catalogue(EconomyCatalogue catalogue);
