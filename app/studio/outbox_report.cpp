/*
 * Rebuilds from an outbox's line-by-line records what each service was sent, then prints it as
 * text and draws it as a chart. RunReport drives the work: ReadOutbox collects the files, ReadFile
 * checks their lines, and Builder folds the accepted records into maps keyed by service and name.
 * Those maps are moved into the lists of one OutboxReport, which PrintReport and WriteReportPng
 * then only read. Line order matters, since for switches and properties a later record replaces an
 * earlier one.
 */
#include "app/studio/outbox_report.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "app/studio/chart.h"
#include "content/authored.h"
#include "game/level/level_rules.h"
#include "game/state/savable.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/services/services.h"

namespace heist::app {
namespace {

using nlohmann::json;

// Strings lose their quotes, while numbers, null and nested values keep their JSON spelling. The
// number 5 and the string "5" thus give the same text and count as one parameter value.
std::string Text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

double TimeOf(const json& record) {
  return record.contains("t") && record["t"].is_number() ? record["t"].get<double>() : 0;
}

// Collects across all files. Iterating the maps afterwards gives the order by service, then name,
// that the report's lists promise.
struct Builder {
  OutboxReport& report;
  std::map<std::pair<std::string, std::string>, ReportEvent> events;
  std::map<std::pair<std::string, std::string>, ReportSwitch> switches;
  std::map<std::pair<std::string, std::string>, ReportProperty> properties;

  void Event(const std::string& service, const json& r, const json& params, bool refused) {
    const std::string name = r.contains("name") ? Text(r["name"]) : std::string("(no name)");
    ReportEvent& e = events[{service, name}];
    e.service = service;
    e.name = name;
    ++e.count;
    e.refused += refused;
    // Params that are not an object end the loop at once: the event is still counted, just without
    // parameters.
    for (auto it = params.begin(); params.is_object() && it != params.end(); ++it) {
      std::vector<std::string>& values = e.parameters[it.key()];
      const std::string value = Text(it.value());
      if (std::find(values.begin(), values.end(), value) != values.end()) continue;
      // Values are kept in the order they were first seen; one that finds the list full only
      // raises a tally, shown in the table as, say, "+2 more".
      if (values.size() < ReportEvent::kMaxValues)
        values.push_back(value);
      else
        ++e.moreValues[it.key()];
    }
  }
  // The last record read decides value and time, while changes counts every call, even one that
  // sets the same value again.
  void Switch(const std::string& service, const std::string& name, const std::string& value, double at) {
    ReportSwitch& s = switches[{service, name}];
    s.service = service;
    s.name = name;
    s.value = value;
    s.at = at;
    ++s.changes;
  }

  // Sorts a record into events, switches and properties by what the stand-in that wrote it records.
  void Add(const std::string& service, const json& r) {
    // Tallied before the sorting below, so a call that has no branch of its own still appears in
    // the calls per service.
    const std::string call = r.contains("call") ? Text(r["call"]) : std::string("(no call)");
    ++report.calls[service][call];
    ++report.records[service];
    const double t = TimeOf(r);
    report.lastTime = std::max(report.lastTime, t);
    // Both event flags fall back to true, so an event whose record lacks the flag, or holds no
    // boolean there, is not counted as refused.
    auto flag = [&](const char* key, bool fallback) {
      return r.contains(key) && r[key].is_boolean() ? r[key].get<bool>() : fallback;
    };
    if (call == "LogEvent") {
      // Firebase keeps its parameters in order: a list of {"name", "value"}.
      json params = json::object();
      const json list = r.value("params", json::array());
      if (list.is_object()) params = list;
      // Turns the list into one object: [{"name": "level", "value": 3}] becomes {"level": 3}.
      // Entries without a name are dropped.
      for (const json& p : list)
        if (p.is_object() && p.contains("name")) params[Text(p["name"])] = p.value("value", json());
      Event(service, r, params, !flag("collected", true));
    } else if (call == "LogAppEvent") {
      json params = r.value("params", json::object());
      if (r.contains("valueToSum") && !r["valueToSum"].is_null()) params["valueToSum"] = r["valueToSum"];
      Event(service, r, params, !flag("accepted", true));
    } else if (call == "SendEvent") {
      json params = json::object();
      if (r.contains("value")) params["value"] = r["value"];
      Event(service, r, params, !flag("accepted", true));
    } else if (call == "SetCollectionEnabled" || call == "SetAutoLogAppEventsEnabled") {
      Switch(service, call == "SetCollectionEnabled" ? "collectionEnabled" : "autoLogAppEvents",
             r.contains("enabled") ? Text(r["enabled"]) : "?", t);
    } else if (call == "OptIn" || call == "OptOut") {
      Switch(service, "optedIn", call == "OptIn" ? "True" : "False", t);
    } else if (call == "SetConsent") {
      Switch(service, "consent", r.contains("consent") ? Text(r["consent"]) : "?", t);
    } else if (call == "SetUserProperty") {
      const std::string name = r.contains("name") ? Text(r["name"]) : std::string("(no name)");
      properties[{service, name}] = {service, name, r.contains("value") ? Text(r["value"]) : "", t};
    }
  }
};

void ReadFile(const std::filesystem::path& file, Builder& b) {
  const std::string service = file.stem().string();
  std::ifstream in(file);
  if (!in) {
    b.report.faults.push_back({file.string(), 0, "cannot be read"});
    return;
  }
  std::string line;
  // Blank lines are skipped but still numbered, so a fault's number matches the line in the file.
  // getline removes only the newline, hence the test for a lone carriage return.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line == "\r") continue;
    std::string error;
    std::optional<json> parsed = engine::ParseJson(line, error);
    if (!parsed) {
      // "file:5: not valid JSON (...)" reads better without the verb.
      if (error.rfind("is ", 0) == 0) error.erase(0, 3);
      b.report.faults.push_back({file.string(), number, error});
      continue;
    }
    json& record = *parsed;
    // The lookup of "t" needs an object, so that is tested first. Records failing either test
    // reach no tally: the totals count accepted records.
    if (!record.is_object()) {
      b.report.faults.push_back({file.string(), number, "not a JSON object"});
    } else if (!record.contains("t") || !record["t"].is_number()) {
      b.report.faults.push_back({file.string(), number, "no simulated time \"t\""});
    } else {
      b.Add(service, record);
    }
  }
}

// Left-aligned in `width`, always followed by at least two spaces so long names stay apart.
std::string Pad(const std::string& text, size_t width) {
  // At width 12 a text of 8 characters gets 4 spaces; one of 11 gets 2 and pushes its row out by
  // one column. Comparing the sum first keeps the unsigned subtraction from wrapping when the text
  // is longer than the column.
  return text + std::string(text.size() + 2 > width ? 2 : width - text.size(), ' ');
}

std::string Seconds(double t) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(3) << t << " s";
  return s.str();
}

}  // namespace

std::string ReportFault::ToString() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
}

OutboxReport ReadOutbox(const std::string& dataDir) {
  OutboxReport report;
  const std::filesystem::path dir = std::filesystem::path(dataDir) / "outbox";
  report.outboxDir = dir.string();
  std::error_code ec;
  // The error_code form returns false instead of throwing when the path cannot be examined, so
  // that case ends in the same fault as a missing folder.
  if (!std::filesystem::is_directory(dir, ec)) {
    report.faults.push_back({dir.string(), 0, "no outbox here (run heist with --data-dir pointing at this folder)"});
    return report;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the order of the faults the same from run to
  // run.
  std::sort(files.begin(), files.end());
  Builder b{report, {}, {}, {}};
  for (const auto& f : files) ReadFile(f, b);
  for (auto& [key, e] : b.events) report.events.push_back(std::move(e));
  for (auto& [key, s] : b.switches) report.switches.push_back(std::move(s));
  for (auto& [key, p] : b.properties) report.properties.push_back(std::move(p));
  return report;
}

void PrintReport(const OutboxReport& report, std::ostream& out) {
  int total = 0;
  for (const auto& [service, n] : report.records) total += n;
  out << "Outbox " << report.outboxDir << ": " << total << " records from " << report.records.size()
      << " services, last at " << Seconds(report.lastTime) << "\n";

  out << "\nEvents\n";
  out << "  " << std::left << std::setw(12) << "service" << std::setw(34) << "name" << std::right << std::setw(7)
      << "sent" << std::setw(9) << "refused"
      << "  parameters\n";
  if (report.events.empty()) out << "  (none)\n";
  for (const ReportEvent& e : report.events) {
    std::string params;
    // Builds text such as "level=1|2; mode=a|b|c|d|e|f|+2 more".
    for (const auto& [name, values] : e.parameters) {
      if (!params.empty()) params += "; ";
      params += name + "=";
      for (size_t i = 0; i < values.size(); ++i) params += (i ? "|" : "") + values[i];
      if (auto more = e.moreValues.find(name); more != e.moreValues.end())
        params += "|+" + std::to_string(more->second) + " more";
    }
    out << "  " << Pad(e.service, 12) << Pad(e.name, 34) << std::right << std::setw(7) << e.count << std::setw(9)
        << e.refused << "  " << params << "\n";
  }

  out << "\nConsent and collection switches (last value)\n";
  if (report.switches.empty()) out << "  (none)\n";
  for (const ReportSwitch& s : report.switches)
    out << "  " << Pad(s.service, 12) << Pad(s.name, 22) << Pad(s.value, 8) << "at " << Seconds(s.at) << ", set "
        << s.changes << (s.changes == 1 ? " time\n" : " times\n");

  out << "\nUser properties (last value)\n";
  if (report.properties.empty()) out << "  (none)\n";
  for (const ReportProperty& p : report.properties)
    out << "  " << Pad(p.service, 12) << Pad(p.name, 30) << Pad(p.value, 16) << "at " << Seconds(p.at) << "\n";

  out << "\nCalls per service\n";
  for (const auto& [service, calls] : report.calls)
    for (const auto& [call, n] : calls)
      out << "  " << Pad(service, 12) << Pad(call, 34) << std::right << std::setw(7) << n << "\n";

  if (!report.faults.empty()) {
    out << "\n" << report.faults.size() << (report.faults.size() == 1 ? " line" : " lines") << " skipped\n";
    for (const ReportFault& f : report.faults) out << "  " << f.ToString() << "\n";
  }
}

bool WriteReportPng(const OutboxReport& report, const std::string& file, std::string& error,
                    const std::string& fontFile) {
  struct Bar {
    std::string service, label;
    int value, refused;
  };
  std::vector<Bar> events, calls;
  for (const ReportEvent& e : report.events)
    events.push_back({e.service, e.service + "  " + e.name, e.count, e.refused});
  for (const auto& [service, n] : report.records) calls.push_back({service, service + "  (all calls)", n, 0});

  constexpr int kWidth = 1000, kRow = 22, kTitle = 40, kSection = 30, kLabelW = 400, kMargin = 16;
  // The canvas needs its size before anything is drawn. Three events and two services give 40 + 60
  // + 110 + 32 = 242 pixels; without events, one extra row holds the "(no events)" line.
  const int height = kTitle + kSection * 2 + kRow * static_cast<int>(events.size() + calls.size()) + kMargin * 2 +
                     (events.empty() ? kRow : 0);
  ChartImage canvas(kWidth, height);
  canvas.LoadFont(fontFile);  // without it the chart keeps its bars
  const ChartColour ink{33, 33, 33}, grey{140, 140, 140};
  int total = 0;
  for (const auto& [s, n] : report.records) total += n;
  canvas.Label(kMargin, 28,
               "Outbox: " + std::to_string(total) + " records, " + std::to_string(report.faults.size()) + " bad lines",
               20, ink);
  int y = kTitle;
  // Moves the shared y down by a heading and one row per bar, so sections must be drawn in the
  // order they appear.
  auto section = [&](const std::string& title, const std::vector<Bar>& bars) {
    y += kSection;
    canvas.Label(kMargin, y - 8, title, 16, ink);
    // Starting at 1 keeps the divisions below defined when there is nothing to count. Each section
    // is scaled to its own largest value.
    int max = 1;
    for (const Bar& b : bars) max = std::max(max, b.value);
    const int barSpace = kWidth - kLabelW - kMargin - 70;
    for (const Bar& b : bars) {
      canvas.Label(kMargin, y + kRow - 7, b.label, 13, ink);
      // barSpace is 1000 - 400 - 16 - 70 = 514. With a largest value of 10, a count of 5 with 2
      // refused is 257 wide: 155 coloured, then 102 grey. The minimum of 1 keeps a small count
      // visible beside a huge one.
      const int len = std::max(1, barSpace * b.value / max);
      const int refusedLen = barSpace * b.refused / max;
      canvas.Rect(kLabelW, y + 3, kLabelW + len - refusedLen, y + kRow - 3, ServiceColour(b.service));
      canvas.Rect(kLabelW + len - refusedLen, y + 3, kLabelW + len, y + kRow - 3, grey);
      std::string n = std::to_string(b.value);
      if (b.refused) n += " (" + std::to_string(b.refused) + " refused)";
      canvas.Label(kLabelW + len + 6, y + kRow - 7, n, 13, ink);
      y += kRow;
    }
  };
  section("Events sent, per service and name (grey: refused or not collected)", events);
  if (events.empty()) {
    canvas.Label(kMargin, y + kRow - 7, "(no events)", 13, grey);
    y += kRow;
  }
  section("Records per service", calls);
  if (!canvas.Write(file)) {
    error = "cannot write the chart to '" + file + "': check that its folder exists and is writable";
    return false;
  }
  return true;
}

int RunReport(const std::string& dataDir, const std::string& pngFile, std::ostream& out, std::ostream& err) {
  const OutboxReport report = ReadOutbox(dataDir);
  // Nothing was read and the first fault concerns a whole path, so there is nothing to report. An
  // outbox with only bad lines has numbered faults and is still printed, as is an empty folder.
  if (report.records.empty() && !report.faults.empty() && report.faults.front().line == 0) {
    err << "heist: " << report.faults.front().ToString() << "\n";
    return 2;
  }
  PrintReport(report, out);
  const std::string png = pngFile.empty() ? (std::filesystem::path(dataDir) / "report.png").string() : pngFile;
  std::string error;
  if (!WriteReportPng(report, png, error)) {
    err << "heist: " << error << "\n";
    return 2;
  }
  out << "\nChart written to " << png << "\n";
  return 0;
}

}  // namespace heist::app
