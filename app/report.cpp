/*
 * Turns the JSON lines that services left in a data folder's outbox into a text report and a bar
 * chart, and measures how hard the authored levels are by letting a bot play them. For the outbox,
 * each line passes through a Builder that groups records by service and name, and the finished
 * report is then only read by the printer and the chart. For difficulty, levels are put in season
 * order, played in fresh headless worlds with seeds counted from 0, and averaged into rows with a
 * printer and chart of their own. Both charts share one small software canvas, whose font has to
 * be loaded before labels show.
 */
#include "app/report.h"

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

#include "app/autoplay_bot.h"
#include "app/runner.h"
#include "content/authored.h"
#include "game/level/level_rules.h"
#include "game/state/savable.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/services.h"

// Static so that another part of the program writing PNGs or reading fonts cannot clash with ours.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace heist::app {
namespace {

using nlohmann::json;

// Strings are returned bare, since dump() would put quotes round them. Booleans read "True" and
// "False", the same words Add writes for opting in and out. Numbers, null and nested values keep
// their JSON form.
std::string Text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

double TimeOf(const json& record) {
  return record.contains("t") && record["t"].is_number() ? record["t"].get<double>() : 0;
}

// Gathers records while the files are read. Totals go straight into `report`, which is held by
// reference and must outlive the builder, while the three maps wait until ReadOutbox moves them
// into the report's lists.
struct Builder {
  OutboxReport& report;
  std::map<std::pair<std::string, std::string>, ReportEvent> events;
  std::map<std::pair<std::string, std::string>, ReportSwitch> switches;
  std::map<std::pair<std::string, std::string>, ReportProperty> properties;

  // Merges one record into the running entry for its service and name, which the map creates at
  // first sight.
  void Event(const std::string& service, const json& r, const json& params, bool refused) {
    const std::string name = r.contains("name") ? Text(r["name"]) : std::string("(no name)");
    ReportEvent& e = events[{service, name}];
    e.service = service;
    e.name = name;
    ++e.count;
    e.refused += refused;
    // The object test sits in the loop condition because key() throws on an iterator over anything
    // else.
    for (auto it = params.begin(); params.is_object() && it != params.end(); ++it) {
      std::vector<std::string>& values = e.parameters[it.key()];
      const std::string value = Text(it.value());
      // Distinct values are kept in the order they first came, and a repeat of a kept value
      // changes nothing.
      if (std::find(values.begin(), values.end(), value) != values.end()) continue;
      // Past the limit a value is counted but not stored, so the same one coming twice counts
      // twice.
      if (values.size() < ReportEvent::kMaxValues)
        values.push_back(value);
      else
        ++e.moreValues[it.key()];
    }
  }
  // The latest record read wins. `changes` counts every setting, even one that repeats the current
  // value.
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
    const std::string call = r.contains("call") ? Text(r["call"]) : std::string("(no call)");
    // Counted before the call is recognised, so calls that no branch below handles still show up
    // under "Calls per service".
    ++report.calls[service][call];
    ++report.records[service];
    const double t = TimeOf(r);
    // Files are read one after another, so times jump back between them and the maximum has to be
    // kept.
    report.lastTime = std::max(report.lastTime, t);
    // A missing or non-boolean flag takes the fallback. The callers pass true, so an event counts
    // as refused only when its record says so.
    auto flag = [&](const char* key, bool fallback) {
      return r.contains(key) && r[key].is_boolean() ? r[key].get<bool>() : fallback;
    };
    if (call == "LogEvent") {
      // Firebase keeps its parameters in order: a list of {"name", "value"}.
      json params = json::object();
      const json list = r.value("params", json::array());
      if (list.is_object()) params = list;
      // Brings the list into the single object shape that Event expects:
      // [{"name":"level","value":3}] becomes {"level":3}. An entry without a value gets null, and
      // one without a name is dropped.
      for (const json& p : list)
        if (p.is_object() && p.contains("name")) params[Text(p["name"])] = p.value("value", json());
      Event(service, r, params, !flag("collected", true));
    } else if (call == "LogAppEvent") {
      json params = r.value("params", json::object());
      // Folded in as one more parameter, so the report lists it next to the others.
      if (r.contains("valueToSum") && !r["valueToSum"].is_null()) params["valueToSum"] = r["valueToSum"];
      Event(service, r, params, !flag("accepted", true));
    } else if (call == "SendEvent") {
      json params = json::object();
      // The lone value becomes a parameter called "value", which lets these events share the same
      // path.
      if (r.contains("value")) params["value"] = r["value"];
      Event(service, r, params, !flag("accepted", true));
    } else if (call == "SetCollectionEnabled" || call == "SetAutoLogAppEventsEnabled") {
      Switch(service, call == "SetCollectionEnabled" ? "collectionEnabled" : "autoLogAppEvents",
             r.contains("enabled") ? Text(r["enabled"]) : "?", t);
    } else if (call == "OptIn" || call == "OptOut") {
      // The call itself carries the answer, so both calls write to one row and the later of them
      // decides it.
      Switch(service, "optedIn", call == "OptIn" ? "True" : "False", t);
    } else if (call == "SetConsent") {
      Switch(service, "consent", r.contains("consent") ? Text(r["consent"]) : "?", t);
    } else if (call == "SetUserProperty") {
      const std::string name = r.contains("name") ? Text(r["name"]) : std::string("(no name)");
      // Replaces the whole entry, so just the last value and its time survive.
      properties[{service, name}] = {service, name, r.contains("value") ? Text(r["value"]) : "", t};
    }
  }
};

// The file name without its extension serves as the service name. A bad line is noted as a fault
// and skipped, so the lines after it still count. Line numbers start at 1, and 0 marks a fault of
// the file as a whole.
void ReadFile(const std::filesystem::path& file, Builder& b) {
  const std::string service = file.stem().string();
  std::ifstream in(file);
  if (!in) {
    b.report.faults.push_back({file.string(), 0, "cannot be read"});
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A lone carriage return is what getline leaves of an empty line with Windows endings. Blank
    // lines still advance `number`, so later faults point to the right place.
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
    if (!record.is_object()) {
      b.report.faults.push_back({file.string(), number, "not a JSON object"});
    } else if (!record.contains("t") || !record["t"].is_number()) {
      // A time is required because the last-seen time and the "at" columns are built from it.
      b.report.faults.push_back({file.string(), number, "no simulated time \"t\""});
    } else {
      b.Add(service, record);
    }
  }
}

// Left-aligned in `width`, always followed by at least two spaces so long names stay apart.
std::string Pad(const std::string& text, size_t width) {
  // With width 12, a 5-character text gets 7 spaces. One of 11 characters gets 2 and pushes the
  // rest of its row one column to the right.
  return text + std::string(text.size() + 2 > width ? 2 : width - text.size(), ' ');
}

// Formats in a stream of its own, so the fixed notation and precision do not stick to the caller's
// stream.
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
  if (!std::filesystem::is_directory(dir, ec)) {
    report.faults.push_back({dir.string(), 0, "no outbox here (run heist with --data-dir pointing at this folder)"});
    return report;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  // Directory iteration has no defined order, so sorting keeps the faults in the same order from
  // run to run.
  std::sort(files.begin(), files.end());
  Builder b{report, {}, {}, {}};
  for (const auto& f : files) ReadFile(f, b);
  // The maps are ordered by key, so each list comes out sorted by service and then by name. The
  // entries are moved, so the builder is spent after this.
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
  // `left` and `right` stay in force until changed, whereas setw covers just the next item and has
  // to be repeated for every column.
  out << "  " << std::left << std::setw(12) << "service" << std::setw(34) << "name" << std::right << std::setw(7)
      << "sent" << std::setw(9) << "refused"
      << "  parameters\n";
  if (report.events.empty()) out << "  (none)\n";
  for (const ReportEvent& e : report.events) {
    std::string params;
    for (const auto& [name, values] : e.parameters) {
      if (!params.empty()) params += "; ";
      params += name + "=";
      // Builds text such as "level=1|2|+3 more", with parameters parted by semicolons.
      for (size_t i = 0; i < values.size(); ++i) params += (i ? "|" : "") + values[i];
      if (auto more = e.moreValues.find(name); more != e.moreValues.end())
        params += "|+" + std::to_string(more->second) + " more";
    }
    // Names go through Pad rather than setw, so one that overruns its column still keeps a gap
    // before the next.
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

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// An RGB canvas with labels drawn from a TrueType font.
class Canvas {
 public:
  // Three bytes a pixel, stored row by row from the top; 255 throughout makes the canvas start
  // white.
  Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h * 3), 255) {}
  // On failure `hasFont_` stays false and Label draws nothing, so callers may ignore the result.
  bool LoadFont(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    font_.assign(std::istreambuf_iterator<char>(in), {});
    if (font_.empty() || !stbtt_InitFont(&info_, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0)))
      return false;
    hasFont_ = true;
    return true;
  }
  // The right and bottom edges are exclusive, and the rectangle is clipped to the canvas. With x1
  // at or below x0 it paints nothing, which the charts rely on for bars of zero length.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Blend(x, y, c, 255);
  }
  // Draws `text` with its baseline at `y`, in pixel height `size`; returns the x after it.
  int Label(int x, int y, const std::string& text, float size, Rgb c) {
    if (!hasFont_) return x;
    const float scale = stbtt_ScaleForPixelHeight(&info_, size);
    float pen = static_cast<float>(x);
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i) {
      // Works byte by byte and replaces anything beyond ASCII, so a two-byte UTF-8 letter shows as
      // two question marks.
      const int cp = static_cast<unsigned char>(text[i]) < 128 ? text[i] : '?';
      int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointHMetrics(&info_, cp, &advance, &lsb);
      stbtt_GetCodepointBitmapBox(&info_, cp, scale, scale, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      // A space has an empty box: nothing to draw, but the pen still moves on below.
      if (gw > 0 && gh > 0) {
        glyph.assign(static_cast<size_t>(gw * gh), 0);
        stbtt_MakeCodepointBitmap(&info_, glyph.data(), gw, gh, gw, scale, scale, cp);
        // The box is measured from the baseline with y pointing down, so y0 is negative for the
        // part above it and y + y0 is the glyph's top row.
        const int ox = static_cast<int>(pen) + x0, oy = y + y0;
        // Each pixel is tested against the canvas here because Blend indexes the buffer without a
        // check.
        for (int gy = 0; gy < gh; ++gy)
          for (int gx = 0; gx < gw; ++gx)
            if (ox + gx >= 0 && ox + gx < w_ && oy + gy >= 0 && oy + gy < h_)
              Blend(ox + gx, oy + gy, c, glyph[static_cast<size_t>(gy * gw + gx)]);
      }
      // The advance is in font units, hence the scale. Keeping the pen as a float stops rounding
      // errors from adding up along the text.
      pen += static_cast<float>(advance) * scale;
      if (i + 1 < text.size())
        pen += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, cp, text[i + 1]));
    }
    return static_cast<int>(pen);
  }
  // Rows are packed without padding, so the stride is three bytes times the width.
  bool Write(const std::string& file) const {
    return stbi_write_png(file.c_str(), w_, h_, 3, pixels_.data(), w_ * 3) != 0;
  }

 private:
  // Mixes by alpha from 0, which leaves the pixel alone, to 255, which replaces it: black at 64
  // over white gives 191. The caller must keep x and y inside the canvas.
  void Blend(int x, int y, Rgb c, int alpha) {
    uint8_t* p = &pixels_[static_cast<size_t>((y * w_ + x) * 3)];
    p[0] = static_cast<uint8_t>((c.r * alpha + p[0] * (255 - alpha)) / 255);
    p[1] = static_cast<uint8_t>((c.g * alpha + p[1] * (255 - alpha)) / 255);
    p[2] = static_cast<uint8_t>((c.b * alpha + p[2] * (255 - alpha)) / 255);
  }
  int w_, h_;
  std::vector<uint8_t> pixels_;
  // `info_` keeps a pointer into these bytes, so they must stay in place and unchanged for as long
  // as labels are drawn.
  std::vector<unsigned char> font_;
  stbtt_fontinfo info_{};
  bool hasFont_ = false;
};

// Hashing the name gives a service the same colour in both sections and in every chart, whatever
// order the services come in. Two names may land on the same entry.
Rgb ServiceColour(const std::string& service) {
  static const Rgb palette[] = {{66, 133, 244}, {219, 68, 55}, {244, 180, 0},  {15, 157, 88},
                                {171, 71, 188}, {0, 172, 193}, {255, 112, 67}, {120, 144, 156}};
  size_t h = 0;
  for (char c : service) h = h * 31 + static_cast<unsigned char>(c);
  return palette[h % (sizeof palette / sizeof palette[0])];
}

}  // namespace

// The canvas cannot grow, so the height is worked out from the number of rows before anything is
// drawn. `section` then walks `y` down through those same rows, and a change to one side needs the
// same change on the other.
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
  // With 3 events and 2 services this gives 40 + 60 + 110 + 32 = 242. The last term reserves the
  // row for "(no events)".
  const int height = kTitle + kSection * 2 + kRow * static_cast<int>(events.size() + calls.size()) + kMargin * 2 +
                     (events.empty() ? kRow : 0);
  Canvas canvas(kWidth, height);
  canvas.LoadFont(fontFile);  // without it the chart keeps its bars
  const Rgb ink{33, 33, 33}, grey{140, 140, 140};
  int total = 0;
  for (const auto& [s, n] : report.records) total += n;
  canvas.Label(kMargin, 28,
               "Outbox: " + std::to_string(total) + " records, " + std::to_string(report.faults.size()) + " bad lines",
               20, ink);
  int y = kTitle;
  auto section = [&](const std::string& title, const std::vector<Bar>& bars) {
    y += kSection;
    canvas.Label(kMargin, y - 8, title, 16, ink);
    // Starting at 1 avoids a division by zero. Each section has its own maximum, so bar lengths
    // cannot be compared between the two.
    int max = 1;
    for (const Bar& b : bars) max = std::max(max, b.value);
    // The 70 pixels leave room for the count after the longest bar, which makes 514 for the bars
    // themselves.
    const int barSpace = kWidth - kLabelW - kMargin - 70;
    for (const Bar& b : bars) {
      canvas.Label(kMargin, y + kRow - 7, b.label, 13, ink);
      // Even a tiny count keeps one pixel. With a maximum of 12, a value of 3 gives 514 * 3 / 12 =
      // 128 pixels.
      const int len = std::max(1, barSpace * b.value / max);
      // The refused share is cut from the bar's right end, not added to it: for 12 sent and 3
      // refused, 386 pixels are coloured and 128 grey.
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

// Returns 0 on success and 2 when the outbox or the chart fails. Bad lines are listed in the
// report but do not change the result.
int RunReport(const std::string& dataDir, const std::string& pngFile, std::ostream& out, std::ostream& err) {
  const OutboxReport report = ReadOutbox(dataDir);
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

// ---------------------------------------------------------------- difficulty

namespace {

// The store of a player who has just reached `level`: the save string holds his level alone.
class StoreAtLevel : public engine::PrefsBackend {
 public:
  // For level 3 the save string is "Player>Level:3".
  explicit StoreAtLevel(int level) : save_("Player>Level:" + std::to_string(level)) {}
  std::map<std::string, engine::PrefsValue> LoadAll() override { return {{Manager_Savable::kSaveKey, save_}}; }
  // Reports success but discards the writes, so progress made in one run cannot reach another.
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>&) override { return true; }

 private:
  std::string save_;
};

// `data` borrows from the authored content, which has to outlive it. `number` counts from 0, and
// the printer and the chart add 1.
struct LevelToPlay {
  const LevelData* data = nullptr;
  int number = 0;
};

// Every authored level with the first level number of a season that plays it (the boss switch
// on, as the game starts), in the order a season meets them.
std::vector<LevelToPlay> SeasonOrder() {
  // Tutorials take number 0 at once. The rest are found by walking the level numbers upwards and
  // asking the game's own rules which level each number plays.
  std::vector<const LevelData*> regular, boss;
  std::vector<LevelToPlay> out;
  for (const LevelData& level : content::Authored().levels.levels) {
    if (level.kind == LevelKind::Tutorial)
      out.push_back({&level, 0});
    else
      (level.kind == LevelKind::Boss ? boss : regular).push_back(&level);
  }
  const auto byOrder = [](const LevelData* a, const LevelData* b) { return a->order < b->order; };
  // The template indexes below are used as positions in these lists, so the sorting has to come
  // first.
  std::sort(regular.begin(), regular.end(), byOrder);
  std::sort(boss.begin(), boss.end(), byOrder);
  const int nr = static_cast<int>(regular.size()), nb = static_cast<int>(boss.size());
  std::vector<bool> placedRegular(regular.size()), placedBoss(boss.size());
  // `left` counts the levels not yet met and ends the walk early. The upper bound stops it when
  // some level is never picked, and such a level is then absent from the result.
  for (int n = 1, left = nr + nb; left > 0 && n < 100000; ++n) {
    // Without any boss levels, boss numbers fall through to the regular ones.
    const bool isBoss = IsBossLevelNumber(n, true) && nb > 0;
    const int i = isBoss ? BossTemplateIndex(n, nb) : RegularTemplateIndex(n, nr);
    if (i < 0) continue;
    std::vector<bool>& placed = isBoss ? placedBoss : placedRegular;
    // Levels come round again later in the season, and only the first number for each is wanted.
    if (placed[static_cast<size_t>(i)]) continue;
    placed[static_cast<size_t>(i)] = true;
    out.push_back({(isBoss ? boss : regular)[static_cast<size_t>(i)], n});
    --left;
  }
  // Being stable, the sort keeps several tutorials, all at number 0, in their authored order.
  std::stable_sort(out.begin(), out.end(),
                   [](const LevelToPlay& a, const LevelToPlay& b) { return a.number < b.number; });
  return out;
}

std::string FileStem(const LevelData& level) { return std::filesystem::path(level.file).stem().string(); }

// One level from a fresh start at its number; false when the run could not start (its error is
// on stderr) and `finished` false when the bot was still playing at the time limit.
bool PlayOnce(const LevelToPlay& level, uint64_t seed, const DifficultyOptions& o, const std::string& scratch,
              bool& finished, BotLevelResult& result) {
  // Uses the ordinary headless run and changes it through two hooks: one puts in the store at the
  // wanted level, the other replaces the frame loop with the bot's.
  Options run;
  run.headless = true;
  run.seed = seed;
  run.services = o.services;
  run.dataDir = scratch;
  run.noLogFile = true;
  AutoplayBot bot(1, false);
  RunHooks hooks;
  hooks.configureWorld = [&level](engine::WorldOptions& wo) {
    wo.prefs = std::make_unique<StoreAtLevel>(level.number);
  };
  // The limit counts 60 frames to a second, so 90 seconds allow 5400 frames.
  const int maxFrames = static_cast<int>(o.maxSeconds * 60);
  hooks.runFrames = [&](engine::World& world) {
    engine::Outbox::SetDirectory("");  // what these runs send is nobody's: memory only
    for (int frame = 0; frame < maxFrames && !bot.Finished(); ++frame) {
      bot.BeforeFrame();
      world.Step();
    }
    return 0;
  };
  const int code = RunHeadless(run, hooks);
  // The outbox is static, so records left by this run would otherwise still be there in the next.
  engine::Outbox::Clear();
  finished = bot.Finished();
  // `result` is written only for a finished run, so the caller has to look at `finished` first.
  if (finished) result = bot.Results().front();
  return code == 0;
}

// Rounds to the nearest whole number with halves going up, so 0.375 shows as "38 %".
std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + " %"; }

std::string Fixed(double v, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << v;
  return s.str();
}

}  // namespace

// Gives either all rows or none: an unknown level name or a run that cannot start sets `error` and
// drops what was measured so far. Seeds run from 0 to seeds - 1, so a repeated call plays the same
// set.
std::optional<std::vector<DifficultyRow>> MeasureDifficulty(
    const DifficultyOptions& options, std::string& error,
    const std::function<void(const DifficultyRow&, int)>& progress) {
  std::vector<LevelToPlay> levels = SeasonOrder();
  if (!options.levels.empty()) {
    std::vector<LevelToPlay> chosen;
    // The chosen levels keep the order of the request, not that of the season.
    for (const std::string& wanted : options.levels) {
      const auto it = std::find_if(levels.begin(), levels.end(), [&](const LevelToPlay& l) {
        return FileStem(*l.data) == wanted || l.data->name == wanted;
      });
      if (it == levels.end()) {
        error = "no authored level '" + wanted + "'; the levels are:";
        for (const LevelToPlay& l : levels) error += " " + FileStem(*l.data);
        return std::nullopt;
      }
      // Compares the level itself, so asking for it once by file and once by name still plays it
      // once.
      if (std::none_of(chosen.begin(), chosen.end(), [&](const LevelToPlay& c) { return c.data == it->data; }))
        chosen.push_back(*it);
    }
    levels = std::move(chosen);
  }
  // The worlds' prefs are in memory; the scratch folder only catches what a run writes before its
  // first frame.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("heist-difficulty-" + std::to_string(::getpid()));
  std::vector<DifficultyRow> rows;
  for (const LevelToPlay& level : levels) {
    DifficultyRow row;
    row.file = FileStem(*level.data);
    row.name = level.data->name;
    row.kind = LevelKindName(level.data->kind);
    row.levelNumber = level.number;
    int finishedRuns = 0;
    for (int seed = 0; seed < options.seeds; ++seed) {
      bool finished = false;
      BotLevelResult result;
      if (!PlayOnce(level, static_cast<uint64_t>(seed), options, scratch.string(), finished, result)) {
        // This early return skips the cleanup at the end, so the scratch folder is removed here as
        // well.
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        error = "the run of " + row.file + " with seed " + std::to_string(seed) + " could not start";
        return std::nullopt;
      }
      ++row.runs;
      // A run cut off by the time limit counts in `runs` but adds no win, stars or seconds.
      if (!finished) {
        ++row.unfinished;
      } else {
        ++finishedRuns;
        row.wins += result.won;
        row.busted += result.busted;
        row.stars += result.stars;
        row.seconds += result.seconds;
      }
      // The row passed on is still being filled: its stars and seconds are sums until the loop
      // over the seeds ends.
      if (progress) progress(row, seed);
    }
    // Stars are averaged over all runs, seconds over finished ones alone. With 4 runs, of which
    // three finish with 3, 2 and 1 stars in 60, 70 and 80 seconds, the row shows 1.5 stars and 70
    // seconds.
    if (row.runs > 0) row.stars /= row.runs;
    if (finishedRuns > 0) row.seconds /= finishedRuns;
    rows.push_back(row);
  }
  // The error code keeps a failed removal from throwing, so it cannot cost the caller the finished
  // rows.
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return rows;
}

void PrintDifficulty(const std::vector<DifficultyRow>& rows, int seeds, std::ostream& out) {
  out << "Difficulty: the autoplay bot played each level " << seeds << (seeds == 1 ? " time (seed 0)" : " times")
      << (seeds == 1 ? "" : " (seeds 0-" + std::to_string(seeds - 1) + ")")
      << ", from a fresh start at the level's number\n\n";
  out << "  " << std::left << std::setw(7) << "level" << std::setw(18) << "file" << std::setw(22) << "house"
      << std::setw(10) << "kind" << std::right << std::setw(8) << "won" << std::setw(10) << "win rate" << std::setw(7)
      << "stars" << std::setw(8) << "busted" << std::setw(12) << "unfinished" << std::setw(9) << "seconds"
      << "\n";
  int runs = 0, wins = 0, busted = 0, unfinished = 0;
  double stars = 0;
  for (const DifficultyRow& r : rows) {
    out << "  " << Pad(std::to_string(r.levelNumber + 1), 7) << Pad(r.file, 18) << Pad(r.name, 22) << Pad(r.kind, 10)
        << std::right << std::setw(8) << (std::to_string(r.wins) + "/" + std::to_string(r.runs)) << std::setw(10)
        << Percent(r.WinRate()) << std::setw(7) << Fixed(r.stars, 1) << std::setw(8) << r.busted << std::setw(12)
        << r.unfinished << std::setw(9) << Fixed(r.seconds, 1) << "\n";
    runs += r.runs;
    wins += r.wins;
    busted += r.busted;
    unfinished += r.unfinished;
    // `stars` in a row is already an average, so it is multiplied back into a sum; the total then
    // weighs each level by its runs.
    stars += r.stars * r.runs;
  }
  // Without runs the shares would divide by zero. The 57 is the width of the four text columns
  // together, 7 + 18 + 22 + 10, which puts the totals under their headings.
  if (runs > 0)
    out << "  " << Pad("all levels", 57) << std::right << std::setw(8)
        << (std::to_string(wins) + "/" + std::to_string(runs)) << std::setw(10)
        << Percent(static_cast<double>(wins) / runs) << std::setw(7) << Fixed(stars / runs, 1) << std::setw(8) << busted
        << std::setw(12) << unfinished << "\n";
}

bool WriteDifficultyPng(const std::vector<DifficultyRow>& rows, int seeds, const std::string& file, std::string& error,
                        const std::string& fontFile) {
  constexpr int kWidth = 1000, kRow = 30, kTop = 86, kMargin = 16, kLabelW = 330;
  constexpr int kRateX = kLabelW + 10, kRateW = 250, kStarsX = 690, kStarsW = 240;
  // At least one row is reserved, so that "(no levels)" fits when the list is empty.
  const int height = kTop + kRow * std::max<int>(1, static_cast<int>(rows.size())) + kMargin;
  Canvas canvas(kWidth, height);
  canvas.LoadFont(fontFile);  // without it the chart keeps its bars
  const Rgb ink{33, 33, 33}, grey{140, 140, 140}, track{235, 235, 235};
  const Rgb won{15, 157, 88}, caught{219, 68, 55}, gold{244, 180, 0};
  canvas.Label(kMargin, 30, "Difficulty: the autoplay bot, " + std::to_string(seeds) + " seeds per level", 20, ink);
  canvas.Label(kRateX, kTop - 14, "win rate (green), busted (red)", 14, ink);
  canvas.Label(kStarsX, kTop - 14, "average stars (of 3)", 14, ink);
  int y = kTop;
  if (rows.empty()) canvas.Label(kMargin, y + kRow - 10, "(no levels)", 14, grey);
  for (const DifficultyRow& r : rows) {
    canvas.Label(kMargin, y + kRow - 10, std::to_string(r.levelNumber + 1) + "  " + r.name + " (" + r.kind + ")", 14,
                 ink);
    const int top = y + 6, bottom = y + kRow - 6;
    canvas.Rect(kRateX, top, kRateX + kRateW, bottom, track);
    // Whole pixels, rounded down: 3 wins in 8 runs fill 93 of 250. The busted bar starts where
    // this one ends, and the pale track shows through for the remaining runs.
    const int wonLen = r.runs > 0 ? kRateW * r.wins / r.runs : 0;
    const int bustLen = r.runs > 0 ? kRateW * r.busted / r.runs : 0;
    canvas.Rect(kRateX, top, kRateX + wonLen, bottom, won);
    canvas.Rect(kRateX + wonLen, top, kRateX + wonLen + bustLen, bottom, caught);
    canvas.Label(kRateX + kRateW + 8, y + kRow - 10, Percent(r.WinRate()), 14, ink);
    canvas.Rect(kStarsX, top, kStarsX + kStarsW, bottom, track);
    // The full track stands for 3 stars, so an average of 1.5 fills 120 of its 240 pixels. The
    // clamp keeps the bar inside the track.
    canvas.Rect(kStarsX, top, kStarsX + static_cast<int>(std::lround(kStarsW * std::clamp(r.stars, 0.0, 3.0) / 3)),
                bottom, gold);
    canvas.Label(kStarsX + kStarsW + 8, y + kRow - 10, Fixed(r.stars, 1), 14, ink);
    y += kRow;
  }
  if (!canvas.Write(file)) {
    error = "cannot write the chart to '" + file + "': check that its folder exists and is writable";
    return false;
  }
  return true;
}

// Progress and errors go to `err`, which leaves `out` with nothing but the report. The table is
// printed before the chart is written, so it is not lost when the chart fails and 2 is returned.
int RunDifficultyReport(const DifficultyOptions& options, const std::string& pngFile, std::ostream& out,
                        std::ostream& err) {
  std::string error;
  const auto rows = MeasureDifficulty(options, error, [&](const DifficultyRow& row, int run) {
    err << "heist: " << row.file << " run " << run + 1 << "/" << options.seeds << " played\n";
  });
  if (!rows) {
    err << "heist: " << error << "\n";
    return 2;
  }
  PrintDifficulty(*rows, options.seeds, out);
  if (!WriteDifficultyPng(*rows, options.seeds, pngFile, error)) {
    err << "heist: " << error << "\n";
    return 2;
  }
  out << "\nChart written to " << pngFile << "\n";
  return 0;
}

}  // namespace heist::app
