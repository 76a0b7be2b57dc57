// heist report on a small fixture outbox: events per service and name with their parameters,
// switches and properties as last set, bad lines named by file and line, and the chart file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include "app/studio/difficulty_report.h"
#include "app/studio/outbox_report.h"
#include "platform/services/services.h"
#include "tests/support/run_command.h"

using namespace heist::app;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Checks the path from an outbox folder of JSON lines, through ReadOutbox, to the printed table
// and the PNG chart, and then the difficulty report that plays levels. Tests on the shared fixture
// hard-code its counts, line numbers and values, so a change to those files must be matched in
// several tests. Tests that need their own input or output write into a TempDir. Charts are
// checked by their size or by counting pixels of exact colours, and command-line behaviour by
// running the built binary.
const std::string kFixture = HEIST_TEST_FIXTURES "/outbox";

// Service and name together form the key, since game_end occurs under both firebase and tenjin.
// The result points into r.events, so the report must outlive it; nullptr means no match, and
// callers assert on that before they dereference.
const ReportEvent* FindEvent(const OutboxReport& r, const std::string& service, const std::string& name) {
  for (const ReportEvent& e : r.events)
    if (e.service == service && e.name == name) return &e;
  return nullptr;
}

class TempDir {
 public:
  // The process id keeps parallel test processes apart, but two TempDirs alive in one process
  // would share a folder and the first destroyed would delete it for both. Clearing first drops
  // whatever an earlier process with the same id left behind.
  TempDir() : path_(std::filesystem::temp_directory_path() / ("heist_report_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "outbox");
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next call reads it. Writing the same file name again replaces its content.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(path_ / "outbox" / file) << text; }

 private:
  std::filesystem::path path_;
};

// Width and height from a PNG's header, or {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just far enough: an 8-byte signature, the first chunk's length and type, then
  // the width at offset 16 and the height at 20.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // A missing file or one shorter than 24 bytes leaves the stream failed, so it gives {0, 0} as
  // well.
  if (!in || h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 03 E8 gives 3 * 256 + 232 = 1000.
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(Report, CountsEventsPerServiceAndNameWithRefusals) {
  const OutboxReport r = ReadOutbox(kFixture);
  struct Case {
    const char* service;
    const char* name;
    int count, refused;
  };
  for (const Case& c : std::vector<Case>{{"firebase", "game_start", 3, 1},
                                         {"firebase", "game_end", 1, 0},
                                         {"facebook", "fb_mobile_level_achieved", 2, 1},
                                         {"tenjin", "game_end", 1, 0}}) {
    const ReportEvent* e = FindEvent(r, c.service, c.name);
    ASSERT_NE(e, nullptr) << c.service << " " << c.name;
    EXPECT_EQ(e->count, c.count) << c.service << " " << c.name;
    EXPECT_EQ(e->refused, c.refused) << c.service << " " << c.name;
  }
  EXPECT_EQ(r.events.size(), 4u) << "calls that are not events are not counted as events";
  // Records count more than events: firebase has 3 + 1 = 4 events among its 10 records.
  EXPECT_EQ(r.records.at("firebase"), 10);
  EXPECT_EQ(r.calls.at("ironsource").at("LoadInterstitial"), 1);
  EXPECT_DOUBLE_EQ(r.lastTime, 12.0);
}

TEST(Report, KeepsEachParametersDistinctValuesAsText) {
  const OutboxReport r = ReadOutbox(kFixture);
  const ReportEvent* start = FindEvent(r, "firebase", "game_start");
  ASSERT_NE(start, nullptr);
  // game_start was counted three times but lists two levels, so a repeated value is kept once.
  EXPECT_THAT(start->parameters.at("level"), ElementsAre("1", "2"));
  const ReportEvent* fb = FindEvent(r, "facebook", "fb_mobile_level_achieved");
  ASSERT_NE(fb, nullptr);
  EXPECT_THAT(fb->parameters.at("fb_level"), ElementsAre("3", "4"));
  // ElementsAre checks the order too; True before False shows that the values are not sorted
  // alphabetically.
  EXPECT_THAT(fb->parameters.at("won"), ElementsAre("True", "False")) << "booleans read as the log shows them";
  EXPECT_THAT(fb->parameters.at("valueToSum"), ElementsAre("1.5")) << "a null value to sum is no parameter";
  const ReportEvent* tenjin = FindEvent(r, "tenjin", "game_end");
  ASSERT_NE(tenjin, nullptr);
  EXPECT_THAT(tenjin->parameters.at("value"), ElementsAre("2"));
}

TEST(Report, SwitchesAndPropertiesShowTheirLastValue) {
  const OutboxReport r = ReadOutbox(kFixture);
  ASSERT_EQ(r.switches.size(), 4u);
  struct Case {
    const char* service;
    const char* name;
    const char* value;
    int changes;
  };
  const std::vector<Case> cases{{"facebook", "autoLogAppEvents", "True", 1},
                                {"firebase", "collectionEnabled", "False", 2},
                                {"ironsource", "consent", "True", 1},
                                {"tenjin", "optedIn", "False", 2}};
  // Rows are compared by index, so the order of the switches is part of what is checked; the size
  // assertion above keeps the index within range.
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(r.switches[i].service, cases[i].service);
    EXPECT_EQ(r.switches[i].name, cases[i].name);
    EXPECT_EQ(r.switches[i].value, cases[i].value) << cases[i].name;
    EXPECT_EQ(r.switches[i].changes, cases[i].changes) << cases[i].name;
  }
  ASSERT_EQ(r.properties.size(), 1u);
  EXPECT_EQ(r.properties[0].name, "ab_cohort");
  EXPECT_EQ(r.properties[0].value, "keys_off");
  EXPECT_DOUBLE_EQ(r.properties[0].at, 11.0);
}

TEST(Report, BadLinesAreNamedByFileAndLineAndTheRestIsRead) {
  const OutboxReport r = ReadOutbox(kFixture);
  ASSERT_EQ(r.faults.size(), 3u);
  EXPECT_THAT(r.faults[0].ToString(), HasSubstr("facebook.jsonl:5: not valid JSON"));
  EXPECT_THAT(r.faults[1].ToString(), HasSubstr("facebook.jsonl:6: not a JSON object"));
  EXPECT_THAT(r.faults[2].ToString(), HasSubstr("facebook.jsonl:7: no simulated time"));
  // The bad lines are 5 to 7, so at most four good ones precede them; a count of 5 needs at least
  // one read after them.
  EXPECT_EQ(r.records.at("facebook"), 5) << "the good lines after the bad ones still count";

  std::ostringstream table;
  PrintReport(r, table);
  EXPECT_THAT(table.str(), HasSubstr("3 lines skipped"));
  EXPECT_THAT(table.str(), HasSubstr("facebook.jsonl:5: not valid JSON"));
  EXPECT_THAT(table.str(), HasSubstr("keys_off"));
}

TEST(Report, ManyValuesOfOneParameterAreCappedAndCounted) {
  TempDir dir;
  std::string lines;
  // i % 9 gives 0 to 8 and then 0 again: ten events but nine distinct values. The repeated 0 must
  // not add to moreValues, and the cap must stay below nine for any value to be left over.
  for (int i = 0; i < 10; ++i)
    lines += R"({"t":1,"call":"LogEvent","name":"tick","params":{"n":")" + std::to_string(i % 9) +
             R"("}})"
             "\n";
  dir.Write("firebase.jsonl", lines);
  const OutboxReport r = ReadOutbox(dir.str());
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].count, 10);
  EXPECT_EQ(r.events[0].parameters.at("n").size(), ReportEvent::kMaxValues);
  EXPECT_EQ(r.events[0].moreValues.at("n"), 9 - static_cast<int>(ReportEvent::kMaxValues));
}

TEST(Report, ReadsWhatTheOutboxWrites) {
  TempDir dir;
  engine::Outbox::SetDirectory(dir.str());
  engine::Outbox::Append("tenjin", {{"call", "SendEvent"}, {"name", "game_end"}, {"value", "10"}, {"accepted", true}},
                         4.5);
  engine::Outbox::Append("firebase", {{"call", "SetUserProperty"}, {"name", "cohort"}, {"value", "a"}}, 5.0);
  // The outbox is static state that would outlive this test. It is reset before the assertions
  // because a failing ASSERT returns at once and would skip a reset placed after it.
  engine::Outbox::SetDirectory("");
  engine::Outbox::Clear();
  const OutboxReport r = ReadOutbox(dir.str());
  EXPECT_TRUE(r.faults.empty());
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].service, "tenjin");
  // SetUserProperty lands among the properties and not the events, and its time, passed to Append
  // apart from the fields, comes back as the property's time.
  ASSERT_EQ(r.properties.size(), 1u);
  EXPECT_DOUBLE_EQ(r.properties[0].at, 5.0);
}

// The stand-ins' own records, from a real headless session: every line reads, and the game's
// first event reaches the report with its parameters from both back-ends.
TEST(Report, ReadsAHeadlessSessionsOutbox) {
  TempDir dir;
  const std::string command = std::string("\"") + HEIST_BINARY + "\" --headless --autoplay --levels 1 --data-dir \"" +
                              dir.str() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const OutboxReport r = ReadOutbox(dir.str());
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r.faults.empty()) << r.faults.front().ToString();
  for (const char* service : {"firebase", "facebook"}) {
    const ReportEvent* start = FindEvent(r, service, "game_start");
    ASSERT_NE(start, nullptr) << service;
    EXPECT_EQ(start->refused, 0) << service;
    EXPECT_TRUE(start->parameters.count("level")) << service;
  }
  EXPECT_FALSE(r.switches.empty());
  EXPECT_FALSE(r.properties.empty());
}

TEST(Report, RunWritesTheTableAndAChartWithARowPerEvent) {
  TempDir dir;
  const std::string png = dir.str() + "/chart.png";
  std::ostringstream out, err;
  EXPECT_EQ(RunReport(kFixture, png, out, err), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("fb_mobile_level_achieved"));
  EXPECT_THAT(out.str(), HasSubstr("Chart written to " + png));
  const auto [w, h] = PngSize(png);
  EXPECT_EQ(w, 1000);

  // Two more event names give a taller chart.
  dir.Write("firebase.jsonl", R"({"t":1,"call":"LogEvent","name":"a","params":{}})"
                              "\n"
                              R"({"t":1,"call":"LogEvent","name":"b","params":{}})"
                              "\n");
  const std::string small = dir.str() + "/small.png";
  EXPECT_EQ(RunReport(dir.str(), small, out, err), 0);
  // The fixture's chart has four event rows and this one has two; comparing heights avoids fixing
  // the row height here.
  EXPECT_GT(h, PngSize(small).second);
}

TEST(Report, MissingOutboxOrUnwritableChartIsAClearError) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunReport(dir.str() + "/nowhere", "", out, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("no outbox here"));
  // Empties the stream so that the next check cannot match text left by the first failure.
  err.str("");
  EXPECT_EQ(RunReport(kFixture, dir.str() + "/no/such/folder/chart.png", out, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("cannot write the chart"));
}

// ---------------------------------------------------------------- difficulty

using CliRun = heist::test::CommandResult;

// Error output is merged into the captured text, so refusals can be checked in r.out. The
// arguments reach the shell as written, so callers must quote names and paths that may hold
// spaces.
CliRun Heist(const std::string& args) {
  return heist::test::RunCommand(std::string("\"") + HEIST_BINARY + "\" " + args + " 2>&1");
}

// Pixels of a chart by colour: the win bars' green, the busted red and the stars' gold.
struct BarPixels {
  int green = 0, red = 0, gold = 0;
};

// Only exact colour matches count, so blended edge pixels are left out. A file that cannot be
// decoded gives -1 in each field, which sets it apart from a chart without bars.
BarPixels CountBars(const std::string& png) {
  BarPixels counts;
  int w = 0, h = 0, channels = 0;
  // Asking for 3 channels fixes the step between pixels at 3 bytes whatever the file holds; the
  // file's own channel count is not used.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
  if (!pixels) return {-1, -1, -1};
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = pixels + 3 * i;
    counts.green += p[0] == 15 && p[1] == 157 && p[2] == 88;
    counts.red += p[0] == 219 && p[1] == 68 && p[2] == 55;
    counts.gold += p[0] == 244 && p[1] == 180 && p[2] == 0;
  }
  stbi_image_free(pixels);
  return counts;
}

TEST(ReportDifficulty, PlaysTheChosenLevelsAndShowsThemAsATableAndAChart) {
  TempDir dir;
  const std::string png = dir.str() + "/difficulty.png";
  const CliRun r = Heist("report --difficulty --skill careful --seeds 1 --level 00_tutorial --level \"Starter Bungalow\" "
                         "--png \"" + png + "\" --data-dir \"" + dir.str() + "\"");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("played each level 1 time (seed 0)"));
  // One row per chosen level, in season order, and the set's line; the bot clears both houses.
  const size_t tutorial = r.out.find("\n  1      00_tutorial");
  const size_t bungalow = r.out.find("\n  2      01_bungalow");
  // These must stop the test, as substr further down throws when given npos.
  ASSERT_NE(tutorial, std::string::npos) << r.out;
  ASSERT_NE(bungalow, std::string::npos) << r.out;
  EXPECT_LT(tutorial, bungalow);
  EXPECT_EQ(r.out.find("02_corner_shop"), std::string::npos) << "only the levels asked for are played";
  // Each offset points at the newline before its row, so the search for the row's end starts one
  // character later. The expected cells read one win in one run, 100 % and three stars.
  for (size_t row : {tutorial, bungalow})
    EXPECT_THAT(r.out.substr(row, r.out.find('\n', row + 1) - row), HasSubstr("1/1     100 %    3.0"));
  EXPECT_THAT(r.out, HasSubstr("all levels"));
  EXPECT_THAT(r.out, HasSubstr("Chart written to " + png));

  const BarPixels bars = CountBars(png);
  ASSERT_GE(bars.green, 0) << "not a PNG: " << png;
  // 2 * 100 * 10 is a floor of 2000 pixels, two bars of at least 100 by 10, so the exact bar size
  // may change.
  EXPECT_GT(bars.green, 2 * 100 * 10) << "two full win bars";
  EXPECT_GT(bars.gold, 2 * 100 * 10) << "two full star bars";
  EXPECT_EQ(bars.red, 0) << "nobody was busted";
}

TEST(ReportDifficulty, BarsFollowTheWinsTheBustsAndTheStars) {
  TempDir dir;
  DifficultyRow all;
  all.file = "a", all.name = "A", all.kind = "regular", all.runs = 4, all.wins = 4, all.stars = 3;
  // Copying the first row leaves only the outcomes different, so any change in the pixel counts
  // comes from them.
  DifficultyRow half = all;
  half.wins = 2, half.busted = 2, half.stars = 1.5;
  DifficultyRow none = all;
  none.wins = 0, none.busted = 0, none.unfinished = 4, none.stars = 0;
  BarPixels counts[3];
  const DifficultyRow* rows[3] = {&all, &half, &none};
  // Each row gets a chart of its own, so its bars can be counted without those of the others.
  for (int i = 0; i < 3; ++i) {
    const std::string png = dir.str() + "/chart" + std::to_string(i) + ".png";
    std::string error;
    ASSERT_TRUE(WriteDifficultyPng({*rows[i]}, 4, png, error)) << error;
    counts[i] = CountBars(png);
  }
  // Without this, a chart with no bars at all would pass the comparisons below as 0 against 0.
  ASSERT_GT(counts[0].green, 0);
  // The tolerance is a fiftieth of the full bar: with 1000 green pixels, the half bar may have 480
  // to 520. Red is measured against the same green bar because wins and busts share one scale.
  EXPECT_NEAR(counts[1].green, counts[0].green / 2, counts[0].green / 50);
  EXPECT_NEAR(counts[1].red, counts[0].green / 2, counts[0].green / 50) << "the busted half in red";
  EXPECT_NEAR(counts[1].gold, counts[0].gold / 2, counts[0].gold / 50);
  // An unreadable chart would sum to -3, so it fails here too.
  EXPECT_EQ(counts[2].green + counts[2].red + counts[2].gold, 0) << "unfinished runs are no wins and earn no stars";

  std::string error;
  EXPECT_FALSE(WriteDifficultyPng({all}, 4, dir.str() + "/no/such/folder/chart.png", error));
  EXPECT_THAT(error, HasSubstr("cannot write the chart"));
}

TEST(ReportDifficulty, BadCommandLinesAreRefusedWithWhatToMend) {
  // Covers bad values as well as options given without the command they belong to; each must exit
  // with code 2 and say what was expected.
  const std::pair<const char*, const char*> cases[] = {
      {"report --difficulty --level nope", "no authored level 'nope'; the levels are: 00_tutorial"},
      {"report --difficulty --seeds 0", "--seeds wants a whole number from 1"},
      {"--headless --seeds 2", "go with the report command"},
      {"report --level 01_bungalow", "go with report --difficulty"},
  };
  for (const auto& [args, expected] : cases) {
    const CliRun r = Heist(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_THAT(r.out, HasSubstr(expected)) << args;
  }
}

}  // namespace
