#pragma once
// `heist report`: what the outbox of a data directory holds — the events each service was sent,
// with their parameters, the consent switches, user properties and every other call — as a table
// for the terminal and a bar chart as a PNG.
#include <iosfwd>
#include <map>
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

}  // namespace heist::app
