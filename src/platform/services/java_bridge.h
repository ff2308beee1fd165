#pragma once
// Calls into the phone's Java side (the share plug-in). Handles are opaque
// numbers; 0 is empty. On the desktop there is no Java side: every handle
// reads as empty and calls are logged and ignored.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JavaHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaHandle&) const = default;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // A class by its full name ("com.example.Share"); empty when there is none.
  virtual JavaHandle find_class(std::string_view class_name) = 0;
  // A static object field of a class; empty when either is missing.
  virtual JavaHandle get_static_object(JavaHandle cls, std::string_view field) = 0;
  // A static method taking an array of strings. Returns false when nothing
  // was called (no class, no Java side).
  virtual bool call_static(JavaHandle cls, std::string_view method, const std::vector<std::string>& args) = 0;
};

class DesktopJavaBridge : public JavaBridge {
 public:
  JavaHandle find_class(std::string_view class_name) override;
  JavaHandle get_static_object(JavaHandle cls, std::string_view field) override;
  bool call_static(JavaHandle cls, std::string_view method, const std::vector<std::string>& args) override;
};

// Test double: classes added with add_class exist, with every static field;
// every request is recorded.
class RecordingJavaBridge : public JavaBridge {
 public:
  struct Call {
    std::string op;          // "find_class", "get_static_object", "call_static"
    std::string class_name;  // empty when the handle was empty or unknown
    std::string member;      // field or method name
    std::vector<std::string> args;
  };

  void add_class(std::string class_name) { classes_.insert(std::move(class_name)); }

  JavaHandle find_class(std::string_view class_name) override;
  JavaHandle get_static_object(JavaHandle cls, std::string_view field) override;
  bool call_static(JavaHandle cls, std::string_view method, const std::vector<std::string>& args) override;

  const std::vector<Call>& calls() const { return calls_; }
  // Static calls that reached a class, in order.
  std::vector<Call> static_calls() const;
  void clear() { calls_.clear(); }

 private:
  std::string class_of(JavaHandle h) const;

  std::set<std::string, std::less<>> classes_;
  std::map<uint64_t, std::string> handles_;  // handle -> class name (objects map to their class)
  uint64_t next_handle_ = 1;
  std::vector<Call> calls_;
};

}  // namespace platform
