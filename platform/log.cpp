/*
 * Sends each line, on the calling thread and under one lock, to the open file, to stderr and then
 * to the registered sinks. The lock is held while the prefix function and the sinks run, and
 * std::mutex is not recursive, so neither may call back into Log. LogCapture is itself such a
 * sink, storing lines for later queries.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

#include "platform/private_files.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  // Ids are not reused, so removing an id twice cannot take out a newer sink.
  int nextId = 1;
  FILE* file = nullptr;
  bool toStderr = false;
  LogSeverity stderrLeast = LogSeverity::Info;
  std::function<std::string()> prefix;
};

LogState& State() {
  // Built on first use, so logging works even from the initialisers of other static objects.
  static LogState state;
  return state;
}

const char* Tag(LogSeverity s) {
  switch (s) {
    case LogSeverity::Info: return "I";
    case LogSeverity::Warning: return "W";
    case LogSeverity::Error: return "E";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogSeverity::Info, text); }
void Log::Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
void Log::Error(std::string_view text) { Write(LogSeverity::Error, text); }

void Log::Write(LogSeverity severity, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file || s.toStderr) {
    const std::string prefix = s.prefix ? s.prefix() : std::string();
    // A string_view need not end in a zero byte, so its length goes to printf as the precision,
    // which must be an int.
    const int length = static_cast<int>(text.size());
    if (s.file) {
      std::fprintf(s.file, "%s%s %.*s\n", prefix.c_str(), Tag(severity), length, text.data());
      // Hands each line to the system at once, so it is not lost in the buffer if the process
      // crashes.
      std::fflush(s.file);
    }
    // The least severity filters stderr alone; the file and the sinks get every line.
    if (s.toStderr && severity >= s.stderrLeast)
      std::fprintf(stderr, "%s%s %.*s\n", prefix.c_str(), Tag(severity), length, text.data());
  }
  // The line's own copy only for sinks that keep it: writing to a file takes no memory.
  if (s.sinks.empty()) return;
  const LogLine line{severity, std::string(text)};
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

bool Log::OpenFileSink(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed first, so a failed open leaves file logging off.
  if (s.file) std::fclose(s.file);
  // Logs carry save strings and what the services were sent: owner only.
  s.file = OpenPrivateFile(path, "w");
  return s.file != nullptr;
}

void Log::CloseFileSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetStderr(bool on, LogSeverity least) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
  s.stderrLeast = least;
}

void Log::SetLinePrefix(std::function<std::string()> prefix) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.prefix = std::move(prefix);
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the capture must stay in place until its destructor
  // removes the sink.
  id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

// Matches a whole line, not a part of one, as do Count and IndexOf.
bool LogCapture::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

// To check that one line follows another, pass the first one's index plus 1 as from; a negative
// from starts at 0.
int LogCapture::IndexOf(std::string_view text, int from) const {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines_.size()); ++i)
    if (lines_[i].text == text) return i;
  return -1;
}

}  // namespace engine
