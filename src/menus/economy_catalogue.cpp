/*
 * Turns the two settings files into price tables and keeps one catalogue for the whole program.
 * load_economy_catalogue() reads each file and passes its text to the matching parser, which
 * checks entries one by one, collects warnings and moves its finished lists into the result only
 * at the end. The loader logs what went wrong and returns the catalogue by value; it does not
 * install it. That takes a call to set_economy_catalogue(), after which economy_catalogue() gives
 * the loaded prices instead of empty lists.
 */
#include "menus/economy_catalogue.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

using nlohmann::json;

namespace {

// Built on the first call, so it exists whenever either accessor below is used, whatever the
// start-up order.
EconomyCatalogue& current() {
  static EconomyCatalogue c;
  return c;
}

// A whole number 0 .. INT_MAX; false for anything else.
bool as_count(const json& v, int& out) {
  // The JSON type decides, not the value: 60 passes, while 60.0 and "60" are refused.
  if (!v.is_number_integer()) return false;
  // Read as 64 bits first, so that 3000000000 is seen to be too large for an int instead of being
  // cut down to a wrong price.
  const auto n = v.get<long long>();
  if (n < 0 || n > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(n);
  return true;
}

// A missing or unfit value leaves out as it was, so the caller's default survives.
bool read_count(const json& e, const char* key, int& out) {
  auto it = e.find(key);
  return it != e.end() && as_count(*it, out);
}

bool read_text(const json& e, const char* key, std::string& out) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Adds one table per statistic to out. A bad price list costs only its own row; the other
// statistics of the weapon are still read.
bool parse_upgrades(const json& list, int weapon, int first_step, EconomyCatalogue& out,
                    std::vector<std::string>& warnings) {
  if (!list.is_object()) {
    warnings.push_back("weapon " + std::to_string(weapon) + ": \"upgrades\" is not an object; it has no upgrades");
    return false;
  }
  for (const auto& [stat, prices] : list.items()) {
    UpgradeTable t;
    t.weapon = weapon;
    t.statistic = stat;
    t.initial_value = first_step;
    bool ok = prices.is_array() && prices.size() >= static_cast<size_t>(first_step) + 1;
    // Stops at the first unfit price. The half-filled table is then dropped below, so the 0 pushed
    // for that price never reaches the catalogue.
    for (size_t i = 0; ok && i < prices.size(); ++i) {
      int p = 0;
      ok = as_count(prices[i], p);
      t.prices.push_back(p);
    }
    if (!ok) {
      warnings.push_back("weapon " + std::to_string(weapon) + ", upgrade \"" + stat +
                         "\": needs a list of prices (whole coins, 0 or more) up to a step past " +
                         std::to_string(first_step) + "; that row cannot be upgraded");
      continue;
    }
    // Index and step are the same number: [0, 0, 150, 300] gives final_value 3, and reaching that
    // step costs prices[3], 300.
    t.final_value = static_cast<int>(t.prices.size()) - 1;
    out.upgrades.push_back(std::move(t));
  }
  return true;
}

// Parses without exceptions. Success is told by error staying empty, so callers must pass in an
// empty string.
json parse_object(std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "is not valid JSON";
    return json();
  }
  if (!doc.is_object()) {
    error = "does not hold a JSON object";
    return json();
  }
  return doc;
}

// ok tells only whether the file could be opened. An empty file is readable and fails later as
// invalid JSON.
std::string read_file(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace

// The pointer leads into the weapons vector and is good only until that list is changed or
// replaced; the same holds for upgrade() and item(). An unknown number gives nullptr.
const WeaponCard* EconomyCatalogue::weapon(int number) const {
  for (const WeaponCard& w : weapons)
    if (w.number == number) return &w;
  return nullptr;
}

const UpgradeTable* EconomyCatalogue::upgrade(int weapon, std::string_view statistic) const {
  for (const UpgradeTable& u : upgrades)
    if (u.weapon == weapon && u.statistic == statistic) return &u;
  return nullptr;
}

const StoreItem* EconomyCatalogue::item(std::string_view id) const {
  for (const StoreItem& i : items)
    if (i.id == id) return &i;
  return nullptr;
}

bool parse_weapon_catalogue(std::string_view text, EconomyCatalogue& out, std::string& error,
                            std::vector<std::string>& warnings) {
  json doc = parse_object(text, error);
  if (!error.empty()) return false;
  auto list = doc.find("weapons");
  if (list == doc.end() || !list->is_array()) {
    error = "needs a \"weapons\" list";
    return false;
  }
  int first_step = 1;
  // A missing first_step means 1. A present but unfit one rejects the whole file, since every
  // upgrade row is checked and built with it.
  if (doc.contains("first_step") && !read_count(doc, "first_step", first_step)) {
    error = "has a \"first_step\" that is not a whole number 0 or more";
    return false;
  }
  // Filled apart from out, which is then changed only after the whole list has been walked. The
  // store items in out are not touched.
  EconomyCatalogue parsed;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    WeaponCard w;
    if (!e.is_object() || !read_count(e, "number", w.number) || w.number < 1 || !read_count(e, "price", w.price)) {
      warnings.push_back("weapon entry " + std::to_string(i) +
                         " needs a \"number\" (1 or more) and a \"price\" (whole coins); skipped");
      continue;
    }
    // Tested before the upgrades are read, so a repeated weapon cannot add a second set of rows
    // under the same number.
    if (parsed.weapon(w.number)) {
      warnings.push_back("weapon " + std::to_string(w.number) + " is listed twice; the first entry is kept");
      continue;
    }
    // Name and category are optional: if missing or not text they stay empty, without a warning.
    read_text(e, "name", w.name);
    read_text(e, "category", w.category);
    if (auto u = e.find("upgrades"); u != e.end()) parse_upgrades(*u, w.number, first_step, parsed, warnings);
    parsed.weapons.push_back(std::move(w));
  }
  out.weapons = std::move(parsed.weapons);
  out.upgrades = std::move(parsed.upgrades);
  return true;
}

bool parse_store_catalogue(std::string_view text, EconomyCatalogue& out, std::string& error,
                           std::vector<std::string>& warnings) {
  json doc = parse_object(text, error);
  if (!error.empty()) return false;
  auto list = doc.find("items");
  if (list == doc.end() || !list->is_array()) {
    error = "needs an \"items\" list";
    return false;
  }
  std::vector<StoreItem> items;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    StoreItem s;
    // The checks run left to right and stop at the first failure; an empty id is refused like a
    // missing one.
    if (!e.is_object() || !read_text(e, "id", s.id) || s.id.empty() || !read_text(e, "kind", s.kind) ||
        !read_count(e, "number_of_items", s.number_of_items) || !read_count(e, "price", s.price)) {
      warnings.push_back("store item " + std::to_string(i) +
                         " needs an \"id\", a \"kind\", a \"number_of_items\" and a \"price\" (whole numbers); skipped");
      continue;
    }
    bool twice = false;
    // Compares with the accepted items only, so an entry skipped as faulty does not block a later
    // good one with the same id.
    for (const StoreItem& o : items) twice |= o.id == s.id;
    if (twice) {
      warnings.push_back("store item \"" + s.id + "\" is listed twice; the first entry is kept");
      continue;
    }
    items.push_back(std::move(s));
  }
  out.items = std::move(items);
  return true;
}

EconomyCatalogue load_economy_catalogue(const std::string& assets_dir) {
  EconomyCatalogue c;
  struct File {
    const char* name;
    bool (*parse)(std::string_view, EconomyCatalogue&, std::string&, std::vector<std::string>&);
    const char* lost;
  };
  const File files[] = {{kWeaponCatalogueFile, parse_weapon_catalogue, "weapons cannot be bought or upgraded"},
                        {kStoreCatalogueFile, parse_store_catalogue, "the store sells nothing"}};
  // The files stand alone: if one fails, its lists stay empty and the other is still loaded.
  for (const File& f : files) {
    const std::string path = assets_dir + "/" + f.name;
    bool readable = false;
    const std::string text = read_file(path, readable);
    std::string error;
    std::vector<std::string> warnings;
    if (!readable)
      error = "cannot be read";
    else
      f.parse(text, c, error, warnings);
    for (const std::string& w : warnings) platform::log_warning("economy: " + path + ": " + w);
    // f.lost adds the consequence for the player to the reason.
    if (!error.empty()) platform::log_error("economy: " + path + " " + error + "; " + f.lost);
  }
  return c;
}

const EconomyCatalogue& economy_catalogue() { return current(); }
// Refills the one shared object: references from economy_catalogue() stay valid and show the new
// data, but pointers to its old entries must not be kept across this call.
void set_economy_catalogue(EconomyCatalogue catalogue) { current() = std::move(catalogue); }
