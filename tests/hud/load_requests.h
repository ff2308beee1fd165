#pragma once
// Stands in for a loading panel: records what the interface asks it to load.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace test {

class LoadRequests : public platform::Component {
  DM_COMPONENT_UNREGISTERED(LoadRequests)
 public:
  std::vector<std::string> requests;
  void start_loading(const std::string& scene) { requests.push_back("start_loading " + scene); }
  void start_loading_loaded() { requests.push_back("start_loading_loaded"); }
  static void bind(platform::Methods& m) {
    m("start_loading", &LoadRequests::start_loading);
    m("start_loading_loaded", &LoadRequests::start_loading_loaded);
  }
};

}  // namespace test
