/*
 * Provides two implementations of one interface: a desktop bridge that answers with empty handles
 * or false, and a recording one that imitates a Java side. In the recorder, find_class trades a
 * known class name for a numbered handle, and later calls turn that handle back into the name
 * through class_of. Requests go into calls_ whether or not they succeed.
 */
#include "platform/services/java_bridge.h"

#include "platform/core/log.h"

namespace platform {

JavaHandle DesktopJavaBridge::find_class(std::string_view) { return {}; }

JavaHandle DesktopJavaBridge::get_static_object(JavaHandle, std::string_view) { return {}; }

bool DesktopJavaBridge::call_static(JavaHandle, std::string_view method, const std::vector<std::string>& args) {
  log_info("java: no Java on this platform; call of " + std::string(method) + " with " + std::to_string(args.size()) +
           " arguments ignored");
  return false;
}

JavaHandle RecordingJavaBridge::find_class(std::string_view class_name) {
  calls_.push_back({"find_class", std::string(class_name), {}, {}});
  if (classes_.find(class_name) == classes_.end()) return {};
  // Ids count up from 1, so a new handle is never the empty 0; in a new bridge, finding one class
  // twice gives handles 1 and 2, both naming it.
  JavaHandle h{next_handle_++};
  handles_[h.id] = std::string(class_name);
  return h;
}

std::string RecordingJavaBridge::class_of(JavaHandle h) const {
  auto it = handles_.find(h.id);
  return it == handles_.end() ? std::string() : it->second;
}

JavaHandle RecordingJavaBridge::get_static_object(JavaHandle cls, std::string_view field) {
  const std::string name = class_of(cls);
  calls_.push_back({"get_static_object", name, std::string(field), {}});
  if (name.empty()) return {};
  JavaHandle h{next_handle_++};
  // An object is known only by its class, so call_static accepts this handle too.
  handles_[h.id] = name;
  return h;
}

bool RecordingJavaBridge::call_static(JavaHandle cls, std::string_view method, const std::vector<std::string>& args) {
  const std::string name = class_of(cls);
  calls_.push_back({"call_static", name, std::string(method), args});
  return !name.empty();
}

std::vector<RecordingJavaBridge::Call> RecordingJavaBridge::static_calls() const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.op == "call_static" && !c.class_name.empty()) out.push_back(c);
  return out;
}

}  // namespace platform
