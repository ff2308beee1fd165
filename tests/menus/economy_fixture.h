#pragma once
// For the economy's tests: a catalogue installed for one test, and a
// preference store whose batches can be made to fail (a full disk, a kill
// in the middle of a purchase: nothing of the batch is kept).
#include <vector>

#include "menus/economy_catalogue.h"
#include "platform/services/preference_store.h"

namespace test {

struct CatalogueScope {
  EconomyCatalogue saved = economy_catalogue();
  explicit CatalogueScope(EconomyCatalogue c) { set_economy_catalogue(std::move(c)); }
  ~CatalogueScope() { set_economy_catalogue(saved); }
};

struct FailingBatches : platform::MemoryPreferenceStore {
  bool fail = false;
  int batches = 0;
  bool apply(const std::vector<platform::PrefWrite>& writes) override {
    ++batches;
    return fail ? false : MemoryPreferenceStore::apply(writes);
  }
};

// Weapons 1-7: 2 costs 500, 3 costs 900, the rest 0 or more; every weapon
// has a damage row with steps 1-3 for 100 and 200.
inline EconomyCatalogue small_catalogue() {
  EconomyCatalogue c;
  const int prices[] = {0, 0, 500, 900, 0, 1500, 2500, 0};
  for (int n = 1; n <= 7; ++n) {
    c.weapons.push_back({n, "WEAPON " + std::to_string(n), "assault", prices[n]});
    c.upgrades.push_back({n, "damage", 1, 3, {0, 0, 100, 200}});
  }
  c.items = {{"medkit_3", "medic", 3, 60}, {"airstrike_2", "airstrike", 2, 80}, {"armour", "armour", 1, 400}};
  return c;
}

}  // namespace test
