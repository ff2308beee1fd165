/*
 * Hands each log line to the registered sinks, in the order they were added. One mutex guards both
 * the list and the writing, so lines from different threads don't interleave inside a sink. The
 * list holds plain pointers and owns nothing: a sink must be removed before it is destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
// Worker threads (web requests) may log, so the sink list is guarded.
std::mutex& sinks_mutex() {
  // Built on first use, so a static initializer elsewhere can log before this file's own statics
  // are set up.
  static std::mutex m;
  return m;
}
std::vector<LogSink*>& sinks() {
  static std::vector<LogSink*> s;
  return s;
}
}  // namespace

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void ConsoleSink::write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Info) {
    if (show_info_) std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(text.size()), text.data());
}

FileSink::FileSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::write(LogLevel level, std::string_view text) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %.*s\n", to_string(level), static_cast<int>(text.size()), text.data());
  // Flushed line by line, so what was logged survives a later crash of the process.
  std::fflush(file_);
}

void CaptureSink::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }
bool CaptureSink::contains(std::string_view text) const { return count(text) > 0; }
// Counts lines equal to the whole text, not lines that contain it.
int CaptureSink::count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

int CaptureSink::count_containing(std::string_view part) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const Line& l) { return l.text.find(part) != std::string::npos; }));
}

void Log::add_sink(LogSink* sink) {
  std::lock_guard lock(sinks_mutex());
  sinks().push_back(sink);
}
void Log::remove_sink(LogSink* sink) {
  std::lock_guard lock(sinks_mutex());
  auto& s = sinks();
  // Drops every entry for this sink, even if it was added twice.
  s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}
void Log::write(LogLevel level, std::string_view text) {
  // Held while the sinks write, and not recursive: a sink's write() must not log or add or remove
  // sinks.
  std::lock_guard lock(sinks_mutex());
  for (LogSink* s : sinks()) s->write(level, text);
}

}  // namespace platform
