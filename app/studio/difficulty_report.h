#pragma once
// `heist report --difficulty`: how the autoplay bot fares on every authored level over several
// seeds, as a table and a bar chart.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/studio/autoplay_bot.h"

namespace heist::app {

/// One authored level as the bot played it, once per seed.
struct DifficultyRow {
  std::string file;     // the file's name without ".json", e.g. "b1_bank"
  std::string name;     // the house's name
  std::string kind;     // "tutorial", "regular" or "boss"
  int levelNumber = 0;  // the first level number (from 0) of a season that plays it
  std::string skill = "careful";  // how well the bot played (BotSkillName)
  int runs = 0;
  int wins = 0;  // left with at least half of the loot
  int busted = 0;
  int unfinished = 0;  // still playing when the run's time ran out
  double stars = 0;    // average over the runs (0 for a lost one)
  double seconds = 0;  // average time of the finished runs
  double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0; }
};

struct DifficultyOptions {
  int seeds = 5;                    // runs per level and skill, with seeds 0 .. seeds-1
  std::vector<BotSkill> skills = {BotSkill::Careful, BotSkill::Average, BotSkill::Casual};
  std::vector<std::string> levels;  // file names (without ".json") or house names; empty: all
  std::string services;             // a services file for every run (docs/services.md), or none
  double maxSeconds = 600;          // game time a run may take before it counts as unfinished
};

/// Plays every chosen level `seeds` times at each skill (a row per level and skill, in that
/// order), each in a fresh world that starts at the level's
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

/// `heist validate-levels --play`: the careful bot plays every authored house twice (seeds 0 and
/// 1); a house it never wins is a fault naming the file and the level. 0 when every house was won,
/// 2 otherwise.
int RunPlayCheck(std::ostream& out, std::ostream& err);

}  // namespace heist::app
