#pragma once
// The price tag of a store buy button: how many items one press gives and
// what they cost. With `item` set, both come from the store catalogue by
// that id (the scene's numbers are then only a fallback for a missing entry).
#include <string>

#include "platform/core/world.h"
#include "platform/ui/text.h"

class purchase_meta : public platform::Component {
  DM_COMPONENT(purchase_meta)

  platform::Ref<platform::Text> text_label;
  int number_of_items = 1;
  int price = 0;
  std::string item;  // id in the store catalogue

  void awake() override;
  void start() override;

  void reflect(platform::Fields& f) override;
};
