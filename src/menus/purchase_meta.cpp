/*
 * Settles the numbers of a price tag in awake, from the catalogue when item names an entry there,
 * and writes the price to the label in start, which needs awake to have run first.
 */
#include "menus/purchase_meta.h"

#include "menus/economy_catalogue.h"
#include "platform/core/log.h"

void purchase_meta::awake() {
  if (item.empty()) return;
  const StoreItem* entry = economy_catalogue().item(item);
  if (!entry) {
    platform::log_warning("purchase_meta on " + game_object().path() + ": the store catalogue has no item \"" + item +
                          "\"; the scene's " + std::to_string(number_of_items) + " for " + std::to_string(price) +
                          " coins stand");
    return;
  }
  number_of_items = entry->number_of_items;
  price = entry->price;
}

void purchase_meta::start() {
  if (platform::Text* label = text_label.get()) label->text = std::to_string(price);
}

void purchase_meta::reflect(platform::Fields& f) {
  f("text_label", text_label);
  // The upper end fits an int, whose limit is 2147483647; numbers copied from the catalogue in
  // awake do not pass through this range.
  f("number_of_items", number_of_items, platform::FieldRange{0, 1e9});
  f("price", price, platform::FieldRange{0, 1e9});
  f("item", item);
}
