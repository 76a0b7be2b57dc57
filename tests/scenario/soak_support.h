#pragma once
// Whole-program runs for the soak and secrets tests: the game as a child process whose stdout is
// read line by line while it plays, and a private copy of the content with changed SDK settings.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "content/level_loader.h"

namespace heist::soak {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A fresh folder of this process (two checkouts testing at once must not share one).
inline fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("heist_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// Copies the authored content to `dir` and applies `change` to its SDK settings asset.
inline fs::path CopyContentWithSettings(const fs::path& dir, const std::function<void(nlohmann::json&)>& change) {
  const fs::path content = dir / "content";
  fs::copy(ContentDirectory(), content, fs::copy_options::recursive);
  const fs::path settingsFile = content / "sdk" / "VeltoSDKSettings.json";
  nlohmann::json settings = nlohmann::json::parse(ReadAll(settingsFile));
  change(settings);
  std::ofstream(settingsFile, std::ios::trunc) << settings.dump(2);
  return content;
}

struct RunResult {
  bool exited = false;   // ended by itself (not by a signal)
  bool stalled = false;  // killed: no stdout line for the allowed time
  int code = -1;
  std::string stdoutText;
};

/// Runs HEIST_BINARY with `args` and the extra environment `env`; stderr goes to `stderrFile`.
/// `onLine(line, pid)` sees each stdout line as it comes, while the child still runs. A child
/// that prints nothing for `stallSeconds` (0: no limit) is killed, so a game that stops making
/// progress fails at once instead of playing out its frame limit.
inline RunResult RunHeist(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env, const fs::path& stderrFile,
                          const std::function<void(const std::string&, pid_t)>& onLine = {}, int stallSeconds = 0) {
  RunResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const pid_t child = fork();
  if (child < 0) return r;
  if (child == 0) {
    dup2(fds[1], 1);
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(fds[0]);
    close(fds[1]);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(HEIST_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HEIST_BINARY, argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string pending;
  char buf[4096];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, stallSeconds > 0 ? stallSeconds * 1000 : -1);
    if (ready == 0) {
      r.stalled = true;
      kill(child, SIGKILL);
      break;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    r.stdoutText.append(buf, static_cast<size_t>(n));
    pending.append(buf, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      if (onLine) onLine(pending.substr(0, end), child);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  r.exited = WIFEXITED(status);
  r.code = r.exited ? WEXITSTATUS(status) : -1;
  return r;
}

/// The resident memory of a running process in KiB (0 when it cannot be read).
inline long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

/// The records of an outbox file, in order.
inline std::vector<nlohmann::json> OutboxRecords(const fs::path& file) {
  std::vector<nlohmann::json> records;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) records.push_back(nlohmann::json::parse(line, nullptr, false));
  return records;
}

}  // namespace heist::soak
