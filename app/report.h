#pragma once
// `heist report`: what the outbox of a data directory holds — the events each service was sent,
// with their parameters, the consent switches, user properties and every other call — as a table
// for the terminal and a bar chart as a PNG. `heist report --difficulty`: how the autoplay bot
// fares on every authored level over several seeds, as a table and a bar chart.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace heist::app {

/// One event name of one service: how often it was sent, how often the service refused or did
/// not collect it, and the values each parameter took (at most kMaxValues kept per parameter).
struct ReportEvent {
  static constexpr size_t kMaxValues = 6;
  std::string service;
  std::string name;
  int count = 0;
  int refused = 0;
  std::map<std::string, std::vector<std::string>> parameters;  // name -> distinct values, first seen first
  std::map<std::string, int> moreValues;                       // values beyond kMaxValues, per parameter
};

/// A consent or collection switch: its last value, when it was set and how often it was set.
struct ReportSwitch {
  std::string service;
  std::string name;
  std::string value;
  double at = 0;
  int changes = 0;
};

/// A user property as last set.
struct ReportProperty {
  std::string service;
  std::string name;
  std::string value;
  double at = 0;
};

/// A line the report could not read.
struct ReportFault {
  std::string file;
  int line = 0;
  std::string what;
  std::string ToString() const;
};

struct OutboxReport {
  std::string outboxDir;
  std::vector<ReportEvent> events;                          // by service, then name
  std::vector<ReportSwitch> switches;                       // by service, then name
  std::vector<ReportProperty> properties;                   // by service, then name
  std::map<std::string, std::map<std::string, int>> calls;  // service -> call -> count (all records)
  std::map<std::string, int> records;                       // service -> records read
  std::vector<ReportFault> faults;
  double lastTime = 0;
};

/// Reads every `<dataDir>/outbox/*.jsonl`. Unreadable lines are counted in `faults` and skipped;
/// a missing outbox gives an empty report with one fault naming the folder.
OutboxReport ReadOutbox(const std::string& dataDir);

/// The terminal table.
void PrintReport(const OutboxReport& report, std::ostream& out);

/// A bar chart of the event counts (and the other calls per service) as a PNG. `fontFile` is a
/// TrueType font for the labels; without it the bars are drawn unlabelled. False with `error` set
/// when the file cannot be written.
bool WriteReportPng(const OutboxReport& report, const std::string& file, std::string& error,
                    const std::string& fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

/// `heist report [--data-dir DIR] [--png FILE]`: 0 when the outbox was read (even with bad lines,
/// which are listed), 2 when there is no outbox or the chart cannot be written.
int RunReport(const std::string& dataDir, const std::string& pngFile, std::ostream& out, std::ostream& err);

// ---------------------------------------------------------------- difficulty

/// One authored level as the bot played it, once per seed.
struct DifficultyRow {
  std::string file;     // the file's name without ".json", e.g. "b1_bank"
  std::string name;     // the house's name
  std::string kind;     // "tutorial", "regular" or "boss"
  int levelNumber = 0;  // the first level number (from 0) of a season that plays it
  int runs = 0;
  int wins = 0;  // left with at least half of the loot
  int busted = 0;
  int unfinished = 0;  // still playing when the run's time ran out
  double stars = 0;    // average over the runs (0 for a lost one)
  double seconds = 0;  // average time of the finished runs
  double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0; }
};

struct DifficultyOptions {
  int seeds = 5;                    // runs per level, with seeds 0 .. seeds-1
  std::vector<std::string> levels;  // file names (without ".json") or house names; empty: all
  std::string services;             // a services file for every run (docs/services.md), or none
  double maxSeconds = 600;          // game time a run may take before it counts as unfinished
};

/// Plays every chosen level `seeds` times, each in a fresh world that starts at the level's
/// number, one after the other (the engine keeps one world a process). `progress` hears of each
/// finished run. Nullopt with `error` set when a chosen level does not exist.
std::optional<std::vector<DifficultyRow>> MeasureDifficulty(
    const DifficultyOptions& options, std::string& error,
    const std::function<void(const DifficultyRow&, int run)>& progress = {});

/// The terminal table: a row per level and the whole set's line.
void PrintDifficulty(const std::vector<DifficultyRow>& rows, int seeds, std::ostream& out);

/// Bars of each level's win rate and average stars, as a PNG. False with `error` set when the file
/// cannot be written.
bool WriteDifficultyPng(const std::vector<DifficultyRow>& rows, int seeds, const std::string& file, std::string& error,
                        const std::string& fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

/// `heist report --difficulty`: 0 when every run was played and the chart written, 2 for an
/// unknown level, bad services file or an unwritable chart.
int RunDifficultyReport(const DifficultyOptions& options, const std::string& pngFile, std::ostream& out,
                        std::ostream& err);

}  // namespace heist::app
