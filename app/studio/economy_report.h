#pragma once
// `heist report --economy`: a season played by the autoplay bot from a fresh start, once without
// rewarded videos and once taking every one, buying the cheapest skin whenever the money allows:
// money over the levels, what was bought (and won) when, and where the money came from.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/studio/autoplay_bot.h"

namespace heist::app {

/// One level of the season: how it went and the money it brought, by source.
struct EconomyLevel {
  int levelNumber = 0;  // from 0
  std::string house;
  bool won = false;
  int stars = 0;
  int loot = 0;   // the level's own pay
  int chest = 0;  // chests opened with keys found in levels
  int ads = 0;    // what rewarded videos added: the boss level's double, chests opened with their keys
  int moneyAfter = 0;                // held once the level is paid and the shopping done
  std::vector<std::string> bought;   // skins bought with money after it
  std::vector<std::string> prizes;   // skins won after it (the chest's big prize, a bag by video)
};

struct EconomySeason {
  bool rewardedAds = false;
  BotSkill skill = BotSkill::Average;
  std::vector<EconomyLevel> levels;
  int Loot() const;
  int Chest() const;
  int Ads() const;
  int Bought() const;
  int Prizes() const;
};

struct EconomyOptions {
  int levels = 30;
  BotSkill skill = BotSkill::Average;
  uint64_t seed = 0;
  std::string services;       // a services file (docs/services.md), or none
  double maxSeconds = 36000;  // game time the season may take
};

/// Plays one season. Nullopt with `error` set when the run cannot start or stops short.
std::optional<EconomySeason> PlaySeason(const EconomyOptions& options, bool rewardedAds, std::string& error);

/// The terminal table of each season and its summary: money by source and a skin every so many
/// levels.
void PrintEconomy(const std::vector<EconomySeason>& seasons, std::ostream& out);

/// Money held over the levels with the purchases marked, and the shares of the sources, one panel
/// a season. False with `error` set when the file cannot be written.
bool WriteEconomyPng(const std::vector<EconomySeason>& seasons, const std::string& file, std::string& error,
                     const std::string& fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

/// `heist report --economy [--levels N] [--skill S] [--png FILE]`: 0 when both seasons were
/// played and the chart written, 2 otherwise.
int RunEconomyReport(const EconomyOptions& options, const std::string& pngFile, std::ostream& out,
                     std::ostream& err);

}  // namespace heist::app
