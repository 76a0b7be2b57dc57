// heist report on a small fixture outbox: events per service and name with their parameters,
// switches and properties as last set, bad lines named by file and line, and the chart file.
#include "app/report.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/services.h"

using namespace heist::app;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::string kFixture = HEIST_TEST_FIXTURES "/outbox";

const ReportEvent* FindEvent(const OutboxReport& r, const std::string& service, const std::string& name) {
  for (const ReportEvent& e : r.events)
    if (e.service == service && e.name == name) return &e;
  return nullptr;
}

class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("heist_report_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "outbox");
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  void Write(const std::string& file, const std::string& text) const { std::ofstream(path_ / "outbox" / file) << text; }

 private:
  std::filesystem::path path_;
};

// Width and height from a PNG's header, or {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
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
  EXPECT_EQ(r.records.at("firebase"), 10);
  EXPECT_EQ(r.calls.at("ironsource").at("LoadInterstitial"), 1);
  EXPECT_DOUBLE_EQ(r.lastTime, 12.0);
}

TEST(Report, KeepsEachParametersDistinctValuesAsText) {
  const OutboxReport r = ReadOutbox(kFixture);
  const ReportEvent* start = FindEvent(r, "firebase", "game_start");
  ASSERT_NE(start, nullptr);
  EXPECT_THAT(start->parameters.at("level"), ElementsAre("1", "2"));
  const ReportEvent* fb = FindEvent(r, "facebook", "fb_mobile_level_achieved");
  ASSERT_NE(fb, nullptr);
  EXPECT_THAT(fb->parameters.at("fb_level"), ElementsAre("3", "4"));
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
  EXPECT_THAT(r.faults[0].ToString(), HasSubstr("facebook.jsonl:5: not JSON"));
  EXPECT_THAT(r.faults[1].ToString(), HasSubstr("facebook.jsonl:6: not a JSON object"));
  EXPECT_THAT(r.faults[2].ToString(), HasSubstr("facebook.jsonl:7: no simulated time"));
  EXPECT_EQ(r.records.at("facebook"), 5) << "the good lines after the bad ones still count";

  std::ostringstream table;
  PrintReport(r, table);
  EXPECT_THAT(table.str(), HasSubstr("3 lines skipped"));
  EXPECT_THAT(table.str(), HasSubstr("facebook.jsonl:5: not JSON"));
  EXPECT_THAT(table.str(), HasSubstr("keys_off"));
}

TEST(Report, ManyValuesOfOneParameterAreCappedAndCounted) {
  TempDir dir;
  std::string lines;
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
  engine::Outbox::SetDirectory("");
  engine::Outbox::Clear();
  const OutboxReport r = ReadOutbox(dir.str());
  EXPECT_TRUE(r.faults.empty());
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].service, "tenjin");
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
  EXPECT_GT(h, PngSize(small).second);
}

TEST(Report, MissingOutboxOrUnwritableChartIsAClearError) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunReport(dir.str() + "/nowhere", "", out, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("no outbox here"));
  err.str("");
  EXPECT_EQ(RunReport(kFixture, dir.str() + "/no/such/folder/chart.png", out, err), 2);
  EXPECT_THAT(err.str(), HasSubstr("cannot write the chart"));
}

}  // namespace
