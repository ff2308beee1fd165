#pragma once
// The engine's log. Lines carry a level and the exact text the caller gave;
// sinks decide where they go (console, a file, a capture buffer in tests).
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

const char* to_string(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

// Writes "[warning] text" / "[error] text" lines to stderr, info to stdout when verbose.
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(bool show_info = false) : show_info_(show_info) {}
  void write(LogLevel level, std::string_view text) override;

 private:
  bool show_info_;
};

// Appends every line to a file; opening failure leaves the sink silent.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
};

// Keeps lines in memory; tests read them back.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void write(LogLevel level, std::string_view text) override;
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  // Lines that hold `part` anywhere (lines often carry paths and reasons around it).
  int count_containing(std::string_view part) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

class Log {
 public:
  static void add_sink(LogSink* sink);
  static void remove_sink(LogSink* sink);
  static void write(LogLevel level, std::string_view text);
};

inline void log_info(std::string_view text) { Log::write(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { Log::write(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { Log::write(LogLevel::Error, text); }

// Adds a capture sink for the life of the object (tests).
class ScopedLogCapture : public CaptureSink {
 public:
  ScopedLogCapture() { Log::add_sink(this); }
  ~ScopedLogCapture() override { Log::remove_sink(this); }
};

}  // namespace platform
