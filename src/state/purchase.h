#pragma once
// Paying coins for something. The balance is read at the moment of the
// purchase, never from a copy taken earlier (a reward credited since would
// be overwritten), and the new balance goes in one preference batch with
// what was bought: a crash keeps both or neither.
#include <initializer_list>
#include <string_view>

enum class PurchaseResult {
  Bought,
  ShortOfCoins,  // nothing changed
  BadPrice,      // a negative price: nothing changed, logged
  NotSaved,      // the store refused the batch: nothing changed, logged by the store
};

struct PrefIntWrite {
  std::string_view key;
  int value;
};

// Pays `price` from "total_coins" and writes `writes` with the new balance.
// `balance_after` gets the balance as stored afterwards (unchanged unless bought).
PurchaseResult pay_coins(int price, std::initializer_list<PrefIntWrite> writes, int* balance_after = nullptr);

// The stored count under `key` plus `n`, held to the int range.
int stored_plus(std::string_view key, int n);
