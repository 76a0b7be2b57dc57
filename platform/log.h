#pragma once
// The engine log: every part of the program writes its lines here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogSeverity { Info, Warning, Error };

struct LogLine {
  LogSeverity severity;
  std::string text;
};

/// Process-wide log. Lines go to every sink in order; sinks are added by the program (stderr,
/// a file) and by tests (LogCapture). Thread-safe: lines from worker threads are serialised.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogSeverity severity, std::string_view text);

  using Sink = std::function<void(const LogLine&)>;
  /// Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// Opens (appends to) a file that receives every line; returns false when it cannot be opened.
  static bool OpenFileSink(const std::string& path);
  static void CloseFileSink();
  /// Lines to stderr, those of at least `least` severity; on by default for the program, off in tests.
  static void SetStderr(bool on, LogSeverity least = LogSeverity::Info);
  /// A prefix source (e.g. the simulated time) put before each line in the file and stderr sinks.
  static void SetLinePrefix(std::function<std::string()> prefix);
};

/// Records every line written while it lives; for tests and the headless runner.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;  // a line equal to text
  int Count(std::string_view text) const;
  /// Index of the first line equal to text at or after `from`, or -1.
  int IndexOf(std::string_view text, int from = 0) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
