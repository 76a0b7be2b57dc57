/*
 * Measures how hard the authored levels are by letting the bot play each in a headless world, then
 * turns the counts into a table and a bar chart. MeasureDifficulty picks the levels, calls
 * PlayOnce for each level, skill and seed, and folds the results into rows, which PrintDifficulty
 * and WriteDifficultyPng only read. RunDifficultyReport chains the three, while RunPlayCheck uses
 * the measurement alone as a pass or fail test. The runs follow one another and share a scratch
 * folder that is removed when the measuring ends.
 */
#include "app/studio/difficulty_report.h"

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
#include "app/studio/autoplay_bot.h"
#include "app/studio/chart.h"
#include "app/studio/season_order.h"
#include "content/authored.h"
#include "game/level/level_rules.h"
#include "game/state/savable.h"
#include "platform/engine.h"
#include "platform/services/services.h"

namespace heist::app {

namespace {

// Leaves at least two spaces, so a long text pushes the line out instead of touching the next
// column: at width 7, "12" gets five spaces and a word of six letters gets two.
std::string Pad(const std::string& text, size_t width) {
  return text + std::string(text.size() + 2 > width ? 2 : width - text.size(), ' ');
}

// The store of a player who has just reached `level`: the save string holds his level alone.
class StoreAtLevel : public engine::PrefsBackend {
 public:
  explicit StoreAtLevel(int level) : save_("Player>Level:" + std::to_string(level)) {}
  std::map<std::string, engine::PrefsValue> LoadAll() override { return {{Manager_Savable::kSaveKey, save_}}; }
  // Reports success but keeps nothing, so progress made in one run cannot reach the next.
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>&) override { return true; }

 private:
  std::string save_;
};

using LevelToPlay = SeasonSlot;

std::string FileStem(const LevelData& level) { return std::filesystem::path(level.file).stem().string(); }

// One level from a fresh start at its number; false when the run could not start (its error is
// on stderr) and `finished` false when the bot was still playing at the time limit.
bool PlayOnce(const LevelToPlay& level, uint64_t seed, BotSkill skill, const DifficultyOptions& o,
              const std::string& scratch, bool& finished, BotLevelResult& result) {
  Options run;
  run.headless = true;
  run.seed = seed;
  run.services = o.services;
  run.dataDir = scratch;
  run.noLogFile = true;
  AutoplayBot bot(1, false, skill);
  RunHooks hooks;
  // The hooks refer to this function's locals and parameters, so they must not be kept beyond the
  // call.
  hooks.configureWorld = [&level](engine::WorldOptions& wo) {
    wo.prefs = std::make_unique<StoreAtLevel>(level.number);
  };
  // Sixty frames count as one second of game time: the default 600 seconds allow 36000 frames.
  const int maxFrames = static_cast<int>(o.maxSeconds * 60);
  hooks.runFrames = [&](engine::World& world) {
    engine::Outbox::SetDirectory("");  // what these runs send is nobody's: memory only
    // The bot acts before each step, so the step that follows sees its input. A finished bot ends
    // the loop before another step is taken.
    for (int frame = 0; frame < maxFrames && !bot.Finished(); ++frame) {
      bot.BeforeFrame();
      world.Step();
    }
    return 0;
  };
  const int code = RunHeadless(run, hooks);
  // The outbox is reached through static calls and belongs to no single world, so it is emptied
  // here to keep one run's messages out of the next.
  engine::Outbox::Clear();
  finished = bot.Finished();
  // A bot that ran out of time leaves the caller's default result untouched, and the caller then
  // counts the run as unfinished.
  if (finished) result = bot.Results().front();
  return code == 0;
}

// Rounds to the nearest whole percent: two wins in three runs show as 67 %.
std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + " %"; }

std::string Fixed(double v, int digits) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(digits) << v;
  return s.str();
}

}  // namespace

std::optional<std::vector<DifficultyRow>> MeasureDifficulty(
    const DifficultyOptions& options, std::string& error,
    const std::function<void(const DifficultyRow&, int)>& progress) {
  std::vector<LevelToPlay> levels = SeasonOrder();
  if (!options.levels.empty()) {
    std::vector<LevelToPlay> chosen;
    // Chosen levels are played in the order they were asked for, not in season order. An unknown
    // name ends the whole call before the first run, so a typing slip costs no playing time.
    for (const std::string& wanted : options.levels) {
      const auto it = std::find_if(levels.begin(), levels.end(), [&](const LevelToPlay& l) {
        return FileStem(*l.data) == wanted || l.data->name == wanted;
      });
      if (it == levels.end()) {
        error = "no authored level '" + wanted + "'; the levels are:";
        for (const LevelToPlay& l : levels) error += " " + FileStem(*l.data);
        return std::nullopt;
      }
      // A house asked for both by file and by name is played once; the data pointer tells whether
      // it is the same one.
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
  for (const LevelToPlay& level : levels)
  for (BotSkill skill : options.skills) {
    DifficultyRow row;
    row.file = FileStem(*level.data);
    row.name = level.data->name;
    row.kind = LevelKindName(level.data->kind);
    row.levelNumber = level.number;
    row.skill = BotSkillName(skill);
    int finishedRuns = 0;
    for (int seed = 0; seed < options.seeds; ++seed) {
      bool finished = false;
      BotLevelResult result;
      if (!PlayOnce(level, static_cast<uint64_t>(seed), skill, options, scratch.string(), finished, result)) {
        // One failed start gives up the whole measurement, rows already gathered included. The
        // folder goes here too, and the error code form reports a failed removal instead of
        // throwing a filesystem error.
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        error = "the run of " + row.file + " with seed " + std::to_string(seed) + " could not start";
        return std::nullopt;
      }
      ++row.runs;
      // An unfinished run adds no stars and no seconds, but it still counts in row.runs and so
      // lowers the win rate and the average stars.
      if (!finished) {
        ++row.unfinished;
      } else {
        ++finishedRuns;
        row.wins += result.won;
        row.busted += result.busted;
        row.stars += result.stars;
        row.seconds += result.seconds;
      }
      // The callback sees the row in mid-count: stars and seconds are still sums here and become
      // averages only after the last seed.
      if (progress) progress(row, seed);
    }
    // The two averages have different divisors. If four of five runs finish with 3, 3, 2 and 2
    // stars in 40 seconds each, stars are 10 / 5 = 2.0 and seconds 160 / 4 = 40.
    if (row.runs > 0) row.stars /= row.runs;
    if (finishedRuns > 0) row.seconds /= finishedRuns;
    rows.push_back(row);
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return rows;
}

void PrintDifficulty(const std::vector<DifficultyRow>& rows, int seeds, std::ostream& out) {
  // The seed count only words this heading, e.g. "5 times (seeds 0-4)"; the figures below come
  // from the rows.
  out << "Difficulty: the autoplay bot played each level " << seeds << (seeds == 1 ? " time (seed 0)" : " times")
      << (seeds == 1 ? "" : " (seeds 0-" + std::to_string(seeds - 1) + ")")
      << ", from a fresh start at the level's number\n\n";
  out << "  " << std::left << std::setw(7) << "level" << std::setw(18) << "file" << std::setw(22) << "house"
      << std::setw(10) << "kind" << std::setw(9) << "skill" << std::right << std::setw(8) << "won" << std::setw(10) << "win rate" << std::setw(7)
      << "stars" << std::setw(8) << "busted" << std::setw(12) << "unfinished" << std::setw(9) << "seconds"
      << "\n";
  struct Total {
    int runs = 0, wins = 0, busted = 0, unfinished = 0;
    double stars = 0;
  };
  // A vector searched in line, because a map would sort the skills by name.
  std::vector<std::pair<std::string, Total>> bySkill;  // in the order the skills first come
  int runs = 0, wins = 0, busted = 0, unfinished = 0;
  double stars = 0;
  for (const DifficultyRow& r : rows) {
    auto it = std::find_if(bySkill.begin(), bySkill.end(), [&](const auto& t) { return t.first == r.skill; });
    // Inserting may move the elements, so the iterator is taken anew from what insert returns.
    if (it == bySkill.end()) it = bySkill.insert(bySkill.end(), {r.skill, {}});
    it->second.runs += r.runs, it->second.wins += r.wins, it->second.busted += r.busted;
    // A row holds average stars, so they are multiplied back into a sum. Averages of 2.0 and 1.0
    // over five runs each then give 15 / 10 = 1.5, and rows with more runs weigh more.
    it->second.unfinished += r.unfinished, it->second.stars += r.stars * r.runs;
    out << "  " << Pad(std::to_string(r.levelNumber + 1), 7) << Pad(r.file, 18) << Pad(r.name, 22) << Pad(r.kind, 10)
        << Pad(r.skill, 9) << std::right << std::setw(8) << (std::to_string(r.wins) + "/" + std::to_string(r.runs)) << std::setw(10)
        << Percent(r.WinRate()) << std::setw(7) << Fixed(r.stars, 1) << std::setw(8) << r.busted << std::setw(12)
        << r.unfinished << std::setw(9) << Fixed(r.seconds, 1) << "\n";
    runs += r.runs;
    wins += r.wins;
    busted += r.busted;
    unfinished += r.unfinished;
    stars += r.stars * r.runs;
  }
  // With a single skill these lines would only repeat the last one, so they are left out. The
  // width 57 spans the level, file, house and kind columns (7 + 18 + 22 + 10).
  for (const auto& [skill, t] : bySkill)
    if (bySkill.size() > 1 && t.runs > 0)
      out << "  " << Pad("all levels", 57) << Pad(skill, 9) << std::right << std::setw(8)
          << (std::to_string(t.wins) + "/" + std::to_string(t.runs)) << std::setw(10)
          << Percent(static_cast<double>(t.wins) / t.runs) << std::setw(7) << Fixed(t.stars / t.runs, 1) << std::setw(8)
          << t.busted << std::setw(12) << t.unfinished << "\n";
  // Width 66 also covers the skill column of 9. Without runs there is no line, which also avoids
  // dividing by zero.
  if (runs > 0)
    out << "  " << Pad("all levels", 66) << std::right << std::setw(8)
        << (std::to_string(wins) + "/" + std::to_string(runs)) << std::setw(10)
        << Percent(static_cast<double>(wins) / runs) << std::setw(7) << Fixed(stars / runs, 1) << std::setw(8) << busted
        << std::setw(12) << unfinished << "\n";
}

bool WriteDifficultyPng(const std::vector<DifficultyRow>& rows, int seeds, const std::string& file, std::string& error,
                        const std::string& fontFile) {
  constexpr int kWidth = 1000, kRow = 30, kTop = 86, kMargin = 16, kLabelW = 330;
  constexpr int kRateX = kLabelW + 10, kRateW = 250, kStarsX = 690, kStarsW = 240;
  // An empty report still gets one row, 86 + 30 + 16 = 132 pixels in all, to hold the "(no
  // levels)" label.
  const int height = kTop + kRow * std::max<int>(1, static_cast<int>(rows.size())) + kMargin;
  ChartImage canvas(kWidth, height);
  canvas.LoadFont(fontFile);  // without it the chart keeps its bars
  const ChartColour ink{33, 33, 33}, grey{140, 140, 140}, track{235, 235, 235};
  const ChartColour won{15, 157, 88}, caught{219, 68, 55}, gold{244, 180, 0};
  canvas.Label(kMargin, 30, "Difficulty: the autoplay bot, " + std::to_string(seeds) + " seeds per level", 20, ink);
  canvas.Label(kRateX, kTop - 14, "win rate (green), busted (red)", 14, ink);
  canvas.Label(kStarsX, kTop - 14, "average stars (of 3)", 14, ink);
  int y = kTop;
  if (rows.empty()) canvas.Label(kMargin, y + kRow - 10, "(no levels)", 14, grey);
  for (const DifficultyRow& r : rows) {
    canvas.Label(kMargin, y + kRow - 10,
                 std::to_string(r.levelNumber + 1) + "  " + r.name + " (" + r.kind + ", " + r.skill + ")", 14, ink);
    const int top = y + 6, bottom = y + kRow - 6;
    // The grey track goes first, since the bars are painted over it; what stays grey is the runs
    // neither won nor busted.
    canvas.Rect(kRateX, top, kRateX + kRateW, bottom, track);
    // Multiplying before dividing keeps the integer result: 3 wins in 5 runs give 250 * 3 / 5 =
    // 150 pixels, where 3 / 5 first would give 0. One busted run adds 50 pixels of red after the
    // green.
    const int wonLen = r.runs > 0 ? kRateW * r.wins / r.runs : 0;
    const int bustLen = r.runs > 0 ? kRateW * r.busted / r.runs : 0;
    canvas.Rect(kRateX, top, kRateX + wonLen, bottom, won);
    canvas.Rect(kRateX + wonLen, top, kRateX + wonLen + bustLen, bottom, caught);
    canvas.Label(kRateX + kRateW + 8, y + kRow - 10, Percent(r.WinRate()), 14, ink);
    canvas.Rect(kStarsX, top, kStarsX + kStarsW, bottom, track);
    // The clamp keeps the bar inside its track; an average of 2.5 fills 200 of the 240 pixels.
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

int RunDifficultyReport(const DifficultyOptions& options, const std::string& pngFile, std::ostream& out,
                        std::ostream& err) {
  std::string error;
  // Progress and errors go to err and the report to out, so redirected output holds the report
  // alone.
  const auto rows = MeasureDifficulty(options, error, [&](const DifficultyRow& row, int run) {
    err << "heist: " << row.file << " run " << run + 1 << "/" << options.seeds << " played\n";
  });
  if (!rows) {
    err << "heist: " << error << "\n";
    return 2;
  }
  // The table comes before the chart is tried, so an unwritable picture still leaves the figures,
  // although the exit code is then 2.
  PrintDifficulty(*rows, options.seeds, out);
  if (!WriteDifficultyPng(*rows, options.seeds, pngFile, error)) {
    err << "heist: " << error << "\n";
    return 2;
  }
  out << "\nChart written to " << pngFile << "\n";
  return 0;
}

int RunPlayCheck(std::ostream& out, std::ostream& err) {
  DifficultyOptions options;
  options.seeds = 2;
  options.skills = {BotSkill::Careful};
  // The longest house takes the careful bot about a minute; two without an end is no way through.
  options.maxSeconds = 120;
  std::string error;
  // No levels are named in the options, so the whole season order is played, and with a single
  // skill each row stands for one house.
  const auto rows = MeasureDifficulty(options, error);
  if (!rows) {
    err << "heist: " << error << "\n";
    return 2;
  }
  int faults = 0;
  for (const DifficultyRow& r : *rows) {
    // One win in the two runs is enough. The loop goes on after a fault so that one check names
    // every house that needs work.
    if (r.wins > 0) continue;
    const ContentFault f{ContentDirectory() + "/levels/" + r.file + ".json", r.name, "",
                         "the careful bot cannot win it (" + std::to_string(r.runs) + " runs: " +
                             std::to_string(r.busted) + " busted, " + std::to_string(r.unfinished) +
                             " unfinished, the rest left with too little loot); open a way through"};
    err << f.ToString() << "\n";
    ++faults;
  }
  if (faults > 0) {
    err << faults << (faults == 1 ? " house" : " houses") << " the careful bot cannot win\n";
    return 2;
  }
  out << rows->size() << " houses won by the careful bot\n";
  return 0;
}

}  // namespace heist::app
