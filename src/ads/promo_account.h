#pragma once
// Our publishing accounts. Each game belongs to one; the account's short code
// starts every analytics event name, and accounts with a promotion site have
// their house content downloaded from it.
#include <string>

enum class account_type : int { local_account = 0, global_account = 1 };

// One member per account, named after its code.
enum class account : int {
  dmg, dmlab, dmk, dmt, dmp, dmr, dms, ironbk, lumen, qrx, tidal, cinder, vx2, wren, brisk, halo7,
  cobalt, nrth, pyre, slate, kite, moss, orbit, fjord, dune, ember, glint, quill, rook, sable, thorn,
  umbra, vale, wisp, yarrow, zephyr, GX, locus, mire, nimbus, ODX, pike, rune, sprig,
};
inline constexpr int kAccountCount = 44;

struct AccountRecord {
  const char* code;
  bool has_site;
  account_type kind;
};

// The record of an account; a value outside 0..43 (a broken scene) gets the
// first account's code without a site, so nothing is downloaded for it.
AccountRecord account_record(account a);

// The account's promotion site: the configured site for accounts that have
// one, else empty.
std::string account_site_address(account a);
// The base address of a promotion server kind (configured).
std::string promo_server_address(account_type kind);
