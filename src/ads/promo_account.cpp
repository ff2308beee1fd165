/*
 * Answers lookups about the publishing accounts from one constant table. account_record turns an
 * account value into its row and the other functions build on it: account_site_address reads the
 * row's has_site flag before giving out the configured site. The addresses come from ad_settings()
 * at the time of the call, so the table holds none.
 */
#include "ads/promo_account.h"

#include <array>

#include "ads/ad_settings.h"

namespace {
constexpr account_type L = account_type::local_account;
constexpr account_type G = account_type::global_account;

// Indexed by the numeric value of account, so the rows must keep the enumerators' order: cinder
// has the value 11 and reads row 11. One row too few would still compile and leave a last record
// with a null code.
constexpr std::array<AccountRecord, kAccountCount> kAccounts = {{
    {"dmg", true, G},     {"dmlab", true, L},  {"dmk", true, L},    {"dmt", true, L},    {"dmp", true, L},
    {"dmr", true, L},     {"dms", true, L},    {"ironbk", false, L}, {"lumen", true, L}, {"qrx", false, L},
    {"tidal", false, L},  {"cinder", true, L}, {"vx2", false, G},   {"wren", false, G},  {"brisk", true, G},
    {"halo7", false, G},  {"cobalt", true, G}, {"nrth", false, G},  {"pyre", false, G},  {"slate", false, G},
    {"kite", false, G},   {"moss", false, G},  {"orbit", true, G},  {"fjord", true, G},  {"dune", false, G},
    {"ember", true, G},   {"glint", false, G}, {"quill", true, G},  {"rook", false, G},  {"sable", false, G},
    {"thorn", false, G},  {"umbra", false, G}, {"vale", false, G},  {"wisp", false, G},  {"yarrow", false, G},
    {"zephyr", true, G},  {"GX", false, G},    {"locus", true, L},  {"mire", false, G},  {"nimbus", false, G},
    {"ODX", false, G},    {"pike", true, G},   {"rune", true, G},   {"sprig", true, G},
}};
}  // namespace

AccountRecord account_record(account a) {
  const int i = static_cast<int>(a);
  // Tested as a signed int, before the cast below could turn -1 into a huge index. Both -1 and 44
  // give {"dmg", false, G}.
  if (i < 0 || i >= kAccountCount) return {kAccounts[0].code, false, kAccounts[0].kind};
  return kAccounts[static_cast<size_t>(i)];
}

std::string account_site_address(account a) { return account_record(a).has_site ? ad_settings().promo_site : ""; }

// Any value other than local_account is answered with the global server.
std::string promo_server_address(account_type kind) {
  return kind == account_type::local_account ? ad_settings().local_server : ad_settings().global_server;
}
