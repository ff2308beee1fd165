/*
 * Reads the balance, turns down a bad or unaffordable price, then commits the new balance and the
 * bought values as one batch.
 */
#include "state/purchase.h"

#include <string>

#include "platform/core/log.h"
#include "state/prefs.h"

PurchaseResult pay_coins(int price, std::initializer_list<PrefIntWrite> writes, int* balance_after) {
  const int coins = prefs().get_int("total_coins", 0);
  if (balance_after) *balance_after = coins;
  if (price < 0) {
    platform::log_warning("purchase: a price of " + std::to_string(price) + " coins is refused");
    return PurchaseResult::BadPrice;
  }
  // A price equal to the balance passes: 30 coins at a price of 30 leave 0.
  if (coins < price) return PurchaseResult::ShortOfCoins;
  auto batch = prefs().batch();
  batch.set_int("total_coins", coins - price);
  for (const PrefIntWrite& w : writes) batch.set_int(w.key, w.value);
  if (!batch.commit()) return PurchaseResult::NotSaved;
  if (balance_after) *balance_after = coins - price;
  return PurchaseResult::Bought;
}

// Computes the sum and stores nothing; a missing key counts as 0.
int stored_plus(std::string_view key, int n) { return saturating_add(prefs().get_int(key, 0), n); }
