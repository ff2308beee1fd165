#pragma once
// A field visitor that writes what it visits as JSON: records become
// objects, lists arrays. Scene files and scene dumps derive from it and
// choose how numbers, references and assets read.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/reflect.h"

namespace platform {

class JsonFieldWriter : public Fields {
 public:
  JsonFieldWriter() { stack_.push_back(&root_); }
  nlohmann::json take() { return std::move(root_); }

  void begin_list(std::string_view n, size_t) override { open(n, nlohmann::json::array()); }
  void end_list() override { stack_.pop_back(); }
  void begin_record(std::string_view n) override { open(n, nlohmann::json::object()); }
  void end_record() override { stack_.pop_back(); }

 protected:
  // A value under its name, or the next element of the open list.
  void put(std::string_view n, nlohmann::json v) {
    nlohmann::json& top = *stack_.back();
    if (top.is_array())
      top.push_back(std::move(v));
    else
      top[std::string(n)] = std::move(v);
  }

 private:
  void open(std::string_view n, nlohmann::json v) {
    nlohmann::json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      stack_.push_back(&top.back());
    } else {
      top[std::string(n)] = std::move(v);
      stack_.push_back(&top[std::string(n)]);
    }
  }
  nlohmann::json root_ = nlohmann::json::object();
  std::vector<nlohmann::json*> stack_;
};

}  // namespace platform
