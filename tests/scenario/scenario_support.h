#pragma once
// What the whole-program scenarios share: running the heist program, fresh data folders, and
// reading back its log, outbox and save strings.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/support/run_command.h"

namespace heist::scenario {

namespace fs = std::filesystem;

/// The scenario scripts and services files (tests/scenario/scripts).
inline const std::string kScripts = std::string(HEIST_TEST_FIXTURES) + "/../scenario/scripts";

using ProcessResult = heist::test::CommandResult;

/// Runs the program with `args` (a shell command line after the program's path); stdout only,
/// unless `args` redirects stderr itself.
inline ProcessResult Heist(const std::string& args, const std::string& environment = "") {
  const std::string command =
      environment + (environment.empty() ? "" : " ") + std::string(HEIST_BINARY) + " " + args + " 2>/dev/null";
  return heist::test::RunCommand(command);
}

inline std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// An empty folder of this process (two checkouts testing at once must not share one).
inline fs::path Fresh(const std::string& name) {
  fs::path dir = fs::path(testing::TempDir()) / ("heist_scenario_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// The records of one service's outbox file, in order.
inline std::vector<nlohmann::json> Outbox(const fs::path& dataDir, const std::string& service) {
  std::vector<nlohmann::json> records;
  std::ifstream in(dataDir / "outbox" / (service + ".jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) records.push_back(nlohmann::json::parse(line));
  return records;
}

/// The simulated time of a log line ("[  12.345] I text"), or -1 when it has none.
inline double LogTime(const std::string& line) {
  if (line.size() < 11 || line[0] != '[') return -1;
  return std::stod(line.substr(1, 9));
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The lines of `log` whose text contains `part`, in order.
inline std::vector<std::string> LinesWith(const std::string& log, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(log))
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

/// An integer field of a save string line ("Player>Level:3|Money:120|..."), or -1.
inline int SavedValue(const std::string& line, const std::string& name) {
  const size_t at = line.find((line.find(">" + name + ":") != std::string::npos ? ">" : "|") + name + ":");
  if (at == std::string::npos) return -1;
  return std::stoi(line.substr(at + name.size() + 2));
}

}  // namespace heist::scenario
