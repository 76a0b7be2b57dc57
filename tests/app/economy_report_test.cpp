// The studio's season reports: the economy's books balance level by level, the difficulty report
// plays each house at every skill, and validate-levels --play names a house the careful bot
// cannot win.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/level_loader.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

heist::test::CommandResult Heist(const std::string& args, const std::string& env = "") {
  return heist::test::RunCommand(env + "\"" + HEIST_BINARY + "\" " + args + " 2>&1");
}

struct Scratch {
  fs::path path = fs::temp_directory_path() / ("heist_seasons_" + std::to_string(::getpid()));
  Scratch() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() { fs::remove_all(path); }
};

// One row of a season's table: "  9      Corner Flat   3 stars   76   1250   0   140  bags: x (500), ..."
struct SeasonRow {
  int level = 0, loot = 0, chest = 0, ads = 0, money = 0, spent = 0;
};

std::vector<std::vector<SeasonRow>> Seasons(const std::string& out) {
  std::vector<std::vector<SeasonRow>> seasons;
  std::istringstream lines(out);
  const std::regex row(R"(^  (\d+)\s+.+?\s+(\d stars?|lost)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*(.*)$)");
  const std::regex price(R"(\((\d+)\))");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Economy ", 0) == 0) seasons.emplace_back();
    std::smatch m;
    if (seasons.empty() || !std::regex_match(line, m, row)) continue;
    SeasonRow r{std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), 0};
    const std::string what = m[7];
    for (auto it = std::sregex_iterator(what.begin(), what.end(), price); it != std::sregex_iterator(); ++it)
      r.spent += std::stoi((*it)[1]);
    seasons.back().push_back(r);
  }
  return seasons;
}

// Ten levels take in the first chest (three keys by level 9): the money held after each level is
// what was held before, plus what it brought from each source, less what was spent in the shop.
TEST(ReportEconomy, EachLevelsMoneyIsWhatCameInLessWhatWasSpent) {
  Scratch dir;
  const std::string png = (dir.path / "economy.png").string();
  // The careful bot: he takes every key, so the chest comes at level 9.
  const auto r = Heist("report --economy --levels 10 --skill careful --png \"" + png + "\"");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto seasons = Seasons(r.out);
  ASSERT_EQ(seasons.size(), 2u) << r.out;
  for (size_t s = 0; s < 2; ++s) {
    ASSERT_GE(seasons[s].size(), 10u) << r.out;  // a lost level comes again
    EXPECT_EQ(seasons[s].back().level, 10) << r.out;
    int held = 0, chests = 0, ads = 0, spent = 0;
    for (const SeasonRow& row : seasons[s]) {
      held += row.loot + row.chest + row.ads - row.spent;
      EXPECT_EQ(row.money, held) << "season " << s << ", level " << row.level << "\n" << r.out;
      held = row.money;
      chests += row.chest, ads += row.ads, spent += row.spent;
    }
    EXPECT_GT(chests, 0) << "the chest of three keys\n" << r.out;
    EXPECT_GT(spent, 0) << "something bought\n" << r.out;
    if (s == 0) {
      EXPECT_EQ(ads, 0) << "no ads, no money from them\n" << r.out;
    } else {
      EXPECT_GT(ads, 0) << "the boss level doubled, more keys\n" << r.out;
    }
  }
  EXPECT_THAT(r.out, HasSubstr("Economy without ads"));
  EXPECT_THAT(r.out, HasSubstr("Economy with rewarded videos"));
  EXPECT_THAT(r.out, HasSubstr("skins bought"));
  EXPECT_GT(fs::file_size(png), 1000u);
}

TEST(ReportDifficulty, EachHouseIsPlayedAtEverySkill) {
  Scratch dir;
  const auto r =
      Heist("report --difficulty --seeds 1 --level 00_tutorial --png \"" + (dir.path / "d.png").string() + "\"");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* skill : {"careful", "average", "casual"}) {
    EXPECT_TRUE(std::regex_search(r.out, std::regex(std::string("00_tutorial +First Job +tutorial +") + skill)))
        << skill << "\n"
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(std::string("all levels +") + skill))) << skill << "\n" << r.out;
  }
  const auto bad = Heist("report --difficulty --skill expert");
  EXPECT_EQ(bad.code, 2);
  EXPECT_THAT(bad.out, HasSubstr("--skill is careful, average or casual, got 'expert'"));
}

// A camera's beam held on the front door: the careful bot never walks into it and never gets in,
// and the check names the house.
TEST(ValidateLevelsPlay, AHouseTheCarefulBotCannotWinIsAFault) {
  Scratch dir;
  const fs::path content = dir.path / "content";
  fs::create_directories(content);
  for (const char* data : {"catalogues", "sdk"})
    fs::copy(ContentDirectory() + "/" + data, content / data, fs::copy_options::recursive);
  fs::create_directory_symlink(fs::absolute(ContentDirectory() + "/models"), content / "models");
  fs::create_directories(content / "levels");
  for (const char* level : {"00_tutorial", "01_bungalow", "b1_bank"})
    fs::copy(ContentDirectory() + "/levels/" + level + ".json", content / "levels" / (std::string(level) + ".json"));
  const std::string env = "HEIST_CONTENT_DIR=\"" + content.string() + "\" ";

  const auto fine = Heist("validate-levels \"" + content.string() + "\" --play", env);
  EXPECT_EQ(fine.code, 0) << fine.out;
  EXPECT_THAT(fine.out, HasSubstr("3 houses won by the careful bot"));

  const fs::path tutorial = content / "levels/00_tutorial.json";
  nlohmann::json level = nlohmann::json::parse(std::ifstream(tutorial));
  level["cameras"] = nlohmann::json::parse(R"([{"position": [0, 2.3, -1], "rotationY": 0, "maxAngle": 0.5}])");
  std::ofstream(tutorial) << level.dump(1);
  const auto caught = Heist("validate-levels \"" + content.string() + "\" --play", env);
  EXPECT_EQ(caught.code, 2) << caught.out;
  EXPECT_THAT(caught.out, HasSubstr("00_tutorial.json: level \"First Job\": the careful bot cannot win it (2 runs: "));
  EXPECT_THAT(caught.out, HasSubstr("1 house the careful bot cannot win"));
}

}  // namespace
