/*
 * Plays seasons from an empty store with the bot, books where the money came from and what it
 * bought, and shows this as a table and a chart. PlaySeason steps one headless world and compares
 * the money with that of the frame before; a change is booked on the latest finished play as loot,
 * chest or ad money. As play resumes, it notes the skins won and lets Shop spend. RunEconomyReport
 * plays one season without rewarded videos and one with them, then hands both to PrintEconomy and
 * WriteEconomyPng, which only read them.
 */
#include "app/studio/economy_report.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "app/runner.h"
#include "app/studio/chart.h"
#include "content/authored.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_chest_scene.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace heist::app {

// Like the other sums, this runs over plays, not distinct levels: a lost level and its retry are
// separate records, and both count.
int EconomySeason::Loot() const {
  int n = 0;
  for (const EconomyLevel& l : levels) n += l.loot;
  return n;
}
int EconomySeason::Chest() const {
  int n = 0;
  for (const EconomyLevel& l : levels) n += l.chest;
  return n;
}
int EconomySeason::Ads() const {
  int n = 0;
  for (const EconomyLevel& l : levels) n += l.ads;
  return n;
}
int EconomySeason::Bought() const {
  int n = 0;
  for (const EconomyLevel& l : levels) n += static_cast<int>(l.bought.size());
  return n;
}
int EconomySeason::Prizes() const {
  int n = 0;
  for (const EconomyLevel& l : levels) n += static_cast<int>(l.prizes.size());
  return n;
}

namespace {

// A new player's store: nothing saved yet.
class FreshStore : public engine::PrefsBackend {
 public:
  std::map<std::string, engine::PrefsValue> LoadAll() override { return {}; }
  bool Commit(const std::map<std::string, std::optional<engine::PrefsValue>>&) override { return true; }
};

Manager_Main* Main() { return Manager_Main::instance->get(); }

// Gives 0 while there is no game to ask, so a caller must not take that for a real balance;
// PlaySeason waits for Main() before its first reading.
int Money() {
  Manager_Main* main = Main();
  return main && main->playerMoney ? main->playerMoney->runtimeValue : 0;
}

// "Skin_characters_ninja" -> "characters: ninja"
std::string SkinName(const Skin_Data& skin) {
  std::string name = skin.relatedVar ? skin.relatedVar->variableName : "?";
  if (name.rfind("Skin_", 0) == 0) name = name.substr(5);
  // Only the first underscore after the prefix splits, so "Skin_cars_red_van" becomes "cars:
  // red_van". These names also identify the skins in Owned's set, where equal names would merge.
  const size_t cut = name.find('_');
  return cut == std::string::npos ? name : name.substr(0, cut) + ": " + name.substr(cut + 1);
}

// Entries may be null, which the callers test. The order matters to Shop: at equal prices the
// earlier catalogue wins.
std::vector<Manager_Skin*> Catalogues() {
  const SkinCatalogues& s = content::Installed().skins;
  return {s.characters, s.bags, s.cars};
}

// A snapshot by value: comparing two of them shows which skins came in between.
std::set<std::string> Owned() {
  std::set<std::string> owned;
  for (Manager_Skin* c : Catalogues())
    if (c)
      for (const Skin_Data& skin : c->listOfAllSkins)
        if (skin.relatedVar && skin.relatedVar->runtimeValue) owned.insert(SkinName(skin));
  return owned;
}

// As the shop's random unlock does: the cheapest category that still has a skin money can buy,
// while the money lasts.
void Shop(std::vector<std::string>& bought) {
  Manager_Main* main = Main();
  if (!main || !main->playerMoney) return;
  // Each round buys one skin at a price above zero, so the money shrinks and the loop must end.
  // With 700 in hand and the cheapest category steady at 300, it buys two skins, if there are two,
  // and stops at 100.
  for (;;) {
    Manager_Skin* best = nullptr;
    SkinCategory bestCategory = SkinCategory::normal;
    int bestPrice = 0;
    for (Manager_Skin* c : Catalogues()) {
      if (!c) continue;
      for (SkinCategory category : {SkinCategory::normal, SkinCategory::rare}) {
        // The same test as for the candidates below, which is why that list cannot be empty once a
        // category is chosen.
        const bool any = std::any_of(c->listOfAllSkins.begin(), c->listOfAllSkins.end(), [&](const Skin_Data& s) {
          return s.currentCategory == category && s.relatedVar && !s.relatedVar->runtimeValue && !s.cantBuyWithMoney;
        });
        const int price = c->GetCategoryPrice(category);
        // A price of zero or less rules a category out, as buying there would not use up the
        // money. The strict comparison keeps the first of equal prices.
        if (any && price > 0 && (!best || price < bestPrice)) best = c, bestCategory = category, bestPrice = price;
      }
    }
    // If the cheapest is out of reach, so is the rest, and no other category needs trying.
    if (!best || main->playerMoney->runtimeValue < bestPrice) return;
    std::vector<const Skin_Data*> candidates;
    for (const Skin_Data& s : best->listOfAllSkins)
      if (s.currentCategory == bestCategory && s.relatedVar && !s.relatedVar->runtimeValue && !s.cantBuyWithMoney)
        candidates.push_back(&s);
    // Relies on Range leaving out its upper bound. The draw comes from the engine's own generator,
    // so shopping moves that sequence on too.
    const Skin_Data* won = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // The purchase is written straight into the game's variables, without going through a shop
    // screen.
    won->relatedVar->runtimeValue = true;
    main->playerMoney->runtimeValue -= bestPrice;
    bought.push_back(SkinName(*won) + " (" + std::to_string(bestPrice) + ")");
  }
}

bool ChestOpen(int& opened) {
  UI_ChestScene* chest = UI_ChestScene::instance->get();
  if (!chest) return false;
  auto* canvas = chest->GetComponent<UI_SubCanvas>();
  if (!canvas || !canvas->IsOpen()) return false;
  // Counts back from nine rewards: with six left in the list, three chests are open. When the
  // scene is missing or closed, the function returns earlier and leaves the argument as it was.
  opened = 9 - static_cast<int>(chest->rewardList.size());
  return true;
}

// Each share is rounded on its own, so three equal parts show as 33 % each and add up to 99.
std::string Share(int part, int whole) {
  return whole > 0 ? std::to_string(static_cast<int>(std::lround(100.0 * part / whole))) + " %" : "0 %";
}

std::string Pad(const std::string& s, size_t w) { return s.size() >= w ? s + " " : s + std::string(w - s.size(), ' '); }

const char* AdsName(bool rewarded) { return rewarded ? "with rewarded videos" : "without ads"; }

}  // namespace

std::optional<EconomySeason> PlaySeason(const EconomyOptions& o, bool rewardedAds, std::string& error) {
  EconomySeason season;
  season.rewardedAds = rewardedAds;
  season.skill = o.skill;
  Options run;
  run.headless = true;
  run.seed = o.seed;
  run.services = o.services;
  // The process id keeps reports running at the same time out of each other's folder.
  run.dataDir = (std::filesystem::temp_directory_path() / ("heist-economy-" + std::to_string(::getpid()))).string();
  // He plays on (retrying what he loses) until he starts the level after the last booked one: the
  // last booked level's pay and shopping come as the next begins.
  AutoplayBot bot(0, false, o.skill, rewardedAds);
  // Level numbers start at 0, so a season of 10 levels ends once the player can move in number 10,
  // the eleventh level.
  auto reached = [&] {
    Manager_Main* main = Main();
    return main && main->playerLevel && main->playerLevel->runtimeValue >= o.levels &&
           main->playerCanMove && main->playerCanMove->runtimeValue;
  };
  RunHooks hooks;
  hooks.configureWorld = [](engine::WorldOptions& wo) { wo.prefs = std::make_unique<FreshStore>(); };
  const long maxFrames = static_cast<long>(o.maxSeconds * 60);
  hooks.runFrames = [&](engine::World& world) {
    engine::Outbox::SetDirectory("");  // what the season sends is nobody's: memory only
    int last = -1;
    bool wasPlaying = false, done = false;
    std::set<std::string> owned;
    std::vector<std::string> boughtNow;
    for (long frame = 0; frame < maxFrames && !done; ++frame) {
      bot.BeforeFrame();
      world.Step();
      // The first reading is only a baseline: money and skins held at the start are not booked as
      // earned or won. Until then -1 marks the balance as unknown.
      if (last < 0 && Main()) last = Money(), owned = Owned();
      // A finished level opens its record; what the money does next is booked on it.
      while (season.levels.size() < bot.Results().size()) {
        // The count of records is also the index of the next result not yet booked, so the loop
        // catches up however many came in.
        const BotLevelResult& r = bot.Results()[season.levels.size()];
        EconomyLevel l;
        l.levelNumber = r.levelNumber;
        l.house = r.levelName;
        l.won = r.won;
        l.stars = r.stars;
        season.levels.push_back(l);
      }
      const int money = Money();
      if (last >= 0 && money != last && !season.levels.empty()) {
        EconomyLevel& l = season.levels.back();
        const int gained = money - last;
        int opened = 0;
        if (ChestOpen(opened)) {
          // Three chests a visit are opened with the keys found; more keys come from a video.
          (opened > 3 ? l.ads : l.chest) += gained;
        } else {
          const int pay = bot.Results().back().money;
          // With a pay of 100, a gain of 200 splits into 100 loot and 100 ads, while a gain of 60
          // is all loot. A pay of zero books the whole gain as loot.
          const int base = gained > pay && pay > 0 ? pay : gained;
          l.loot += base;
          l.ads += gained - base;  // the boss level's doubled money
        }
      }
      // Between two levels the player goes shopping.
      Manager_Main* main = Main();
      const bool playing = main && main->playerCanMove && main->playerCanMove->runtimeValue;
      // True only on the frame where the player becomes able to move again, so each break between
      // levels is handled once. Before the first finished play there is no record to book on.
      if (playing && !wasPlaying && !season.levels.empty()) {
        EconomyLevel& l = season.levels.back();
        // Prizes are worked out before shopping, otherwise the skins bought now would pass for won
        // ones.
        const std::set<std::string> now = Owned();
        for (const std::string& s : now)
          if (!owned.count(s)) l.prizes.push_back(s);
        Shop(l.bought);
        // Taken again after the purchases, so that the next break does not list them as prizes.
        owned = Owned();
        l.moneyAfter = Money();
      }
      wasPlaying = playing;
      // Read after Shop, so its spending is never seen as a negative gain on the next frame.
      last = Money();
      // Tested last, so the final level's prizes and purchases are booked before the loop ends.
      done = reached();
    }
    return 0;
  };
  const int code = RunHeadless(run, hooks);
  // The outbox and the folder are cleared before the exit code is looked at, so a failed start
  // leaves nothing behind either.
  engine::Outbox::Clear();
  std::error_code ec;
  std::filesystem::remove_all(run.dataDir, ec);
  if (code != 0) {
    error = "the season could not start (exit " + std::to_string(code) + ")";
    return std::nullopt;
  }
  if (season.levels.empty() || season.levels.back().levelNumber + 1 < o.levels) {
    error = "the season stopped before level " + std::to_string(o.levels) + ": the game time ran out";
    return std::nullopt;
  }
  return season;
}

void PrintEconomy(const std::vector<EconomySeason>& seasons, std::ostream& out) {
  for (const EconomySeason& s : seasons) {
    // Reached levels and plays differ by the retries: 10 levels with 3 retries make 13 rows.
    const int reachedLevels = s.levels.empty() ? 0 : s.levels.back().levelNumber + 1;
    out << "Economy " << AdsName(s.rewardedAds) << ": " << reachedLevels << " levels from a fresh start (" << s.levels.size()
        << " plays with the retries), the bot at " << BotSkillName(s.skill)
        << ", buying the cheapest skin whenever the money allows\n\n";
    out << "  " << Pad("level", 7) << Pad("house", 22) << Pad("result", 9) << std::right << std::setw(7) << "loot"
        << std::setw(7) << "chest" << std::setw(7) << "ads" << std::setw(8) << "money" << "  bought / won\n"
        << std::left;
    for (const EconomyLevel& l : s.levels) {
      std::string what;
      for (const std::string& b : l.bought) what += (what.empty() ? "" : ", ") + b;
      for (const std::string& p : l.prizes) what += (what.empty() ? "won " : ", won ") + p;
      out << "  " << Pad(std::to_string(l.levelNumber + 1), 7) << Pad(l.house, 22)
          << Pad(l.won ? std::to_string(l.stars) + " star" + (l.stars == 1 ? "" : "s") : "lost", 9) << std::right
          << std::setw(7) << l.loot << std::setw(7) << l.chest << std::setw(7) << l.ads << std::setw(8) << l.moneyAfter
          << "  " << std::left << what << "\n";
    }
    const int total = s.Loot() + s.Chest() + s.Ads();
    out << "\n  money earned " << total << ": loot " << s.Loot() << " (" << Share(s.Loot(), total) << "), chests "
        << s.Chest() << " (" << Share(s.Chest(), total) << "), ads " << s.Ads() << " (" << Share(s.Ads(), total)
        << ")\n";
    const int skins = s.Bought();
    out << "  skins bought " << skins;
    // Guards the division; 10 levels and 4 skins give "one every 2.5 levels". The separate stream
    // keeps the fixed precision from sticking to the caller's.
    if (skins > 0) {
      std::ostringstream every;
      every << std::fixed << std::setprecision(1) << static_cast<double>(reachedLevels) / skins;
      out << ": one every " << every.str() << " levels";
    }
    out << "; skins won " << s.Prizes() << "\n\n";
  }
}

bool WriteEconomyPng(const std::vector<EconomySeason>& seasons, const std::string& file, std::string& error,
                     const std::string& fontFile) {
  constexpr int kWidth = 1000, kPanel = 330, kTop = 50, kMargin = 40, kPlotH = 200;
  const int height = kTop + kPanel * std::max<int>(1, static_cast<int>(seasons.size())) + 10;
  ChartImage canvas(kWidth, height);
  canvas.LoadFont(fontFile);
  const ChartColour ink{33, 33, 33}, grey{150, 150, 150}, track{235, 235, 235};
  const ChartColour held{66, 133, 244}, buy{244, 160, 0}, loot{15, 157, 88}, chest{171, 71, 188}, ads{219, 68, 55};
  canvas.Label(16, 30, "Economy: money held after each level, skins bought (orange), money by source", 20, ink);
  int top = kTop;
  for (const EconomySeason& s : seasons) {
    canvas.Label(16, top + 20,
                 std::string(AdsName(s.rewardedAds)) + ", bot " + BotSkillName(s.skill) + ": " +
                     std::to_string(s.Bought()) + " skins bought, " + std::to_string(s.Prizes()) + " won",
                 15, ink);
    // Starting at 1 avoids a division by zero for a season without money. Each panel has its own
    // peak, so bar heights do not compare between the two seasons.
    int peak = 1;
    for (const EconomyLevel& l : s.levels) peak = std::max(peak, l.moneyAfter);
    const int plotTop = top + 34, plotBottom = plotTop + kPlotH;
    canvas.Rect(kMargin, plotTop, kWidth - 16, plotBottom, track);
    canvas.Label(kMargin + 4, plotTop + 14, "max " + std::to_string(peak), 12, grey);
    const int n = std::max<int>(1, static_cast<int>(s.levels.size()));
    // The plot is 944 pixels wide, so 20 plays get 47 each: a bar of 43 and a gap of 4. With very
    // many plays the bars stay at least 2 wide.
    const int step = (kWidth - 16 - kMargin) / n;
    for (size_t i = 0; i < s.levels.size(); ++i) {
      const EconomyLevel& l = s.levels[i];
      const int x0 = kMargin + static_cast<int>(i) * step + 2, x1 = x0 + std::max(2, step - 4);
      // Multiplied before dividing to keep the integer result: 500 held at a peak of 2000 gives
      // 200 * 500 / 2000 = 50 pixels.
      const int h = kPlotH * l.moneyAfter / peak;
      canvas.Rect(x0, plotBottom - h, x1, plotBottom, held);
      // Hangs from the top of the plot, 8 pixels a skin, and is drawn after the blue bar so that
      // it stays visible on a tall one.
      if (!l.bought.empty()) canvas.Rect(x0, plotTop, x1, plotTop + 8 * static_cast<int>(l.bought.size()), buy);
      // Marks the first and every fifth play, but prints the level number, which falls behind the
      // play count after retries.
      if ((i + 1) % 5 == 0 || i == 0) canvas.Label(x0, plotBottom + 14, std::to_string(l.levelNumber + 1), 11, grey);
    }
    // The shares of the money earned.
    const int total = std::max(1, s.Loot() + s.Chest() + s.Ads());
    const int barTop = plotBottom + 24, barBottom = barTop + 22, barW = kWidth - 16 - kMargin;
    int x = kMargin;
    for (auto [part, colour] : {std::pair{s.Loot(), loot}, std::pair{s.Chest(), chest}, std::pair{s.Ads(), ads}}) {
      // Widths round down, so the bar may end a little short: three equal parts take 314 pixels
      // each, 942 of 944.
      const int w = barW * part / total;
      canvas.Rect(x, barTop, x + w, barBottom, colour);
      x += w;
    }
    canvas.Label(kMargin, barBottom + 18,
                 "loot " + Share(s.Loot(), total) + " (green), chests " + Share(s.Chest(), total) + " (purple), ads " +
                     Share(s.Ads(), total) + " (red)",
                 13, ink);
    top += kPanel;
  }
  if (!canvas.Write(file)) {
    error = "cannot write the chart to '" + file + "': check that its folder exists and is writable";
    return false;
  }
  return true;
}

int RunEconomyReport(const EconomyOptions& options, const std::string& pngFile, std::ostream& out, std::ostream& err) {
  std::vector<EconomySeason> seasons;
  // The order fixes which season comes first in the table and the chart. If either fails, the
  // report stops before anything is printed to out.
  for (bool rewarded : {false, true}) {
    std::string error;
    auto season = PlaySeason(options, rewarded, error);
    if (!season) {
      err << "heist: economy " << AdsName(rewarded) << ": " << error << "\n";
      return 2;
    }
    err << "heist: economy season " << AdsName(rewarded) << " played\n";
    seasons.push_back(std::move(*season));
  }
  PrintEconomy(seasons, out);
  std::string error;
  if (!WriteEconomyPng(seasons, pngFile, error)) {
    err << "heist: " << error << "\n";
    return 2;
  }
  out << "Chart written to " << pngFile << "\n";
  return 0;
}

}  // namespace heist::app
