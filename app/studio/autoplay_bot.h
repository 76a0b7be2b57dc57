#pragma once
// The autoplay bot: plays levels as a careful player would and moves on through the result
// screens, for headless runs, the window and the difficulty report.
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace heist::app {

/// How well the bot plays, as a kind of player: how far ahead he foresees the patrols and sweeps,
/// how quickly he reacts (he only rethinks his way every so often), how long he will stay hidden
/// before he walks on regardless, how long he hunts the rest of the loot with half of it, and how
/// often he simply does not look (the draw uses the game's random numbers, so a seed replays it).
enum class BotSkill { Careful, Average, Casual };

struct BotSkillSettings {
  int foresight = 48;           // look-ahead in frames of the headless clock (at most kForecastSteps)
  double reaction = 0;          // seconds between two decisions
  double hidingLimit = 30;      // seconds in the box before he walks on, seen or not
  double patience = 40;         // seconds without a pickup before he leaves with half of the loot
  double slip = 0;              // chance that a decision overlooks what he would foresee
};

BotSkillSettings SettingsOf(BotSkill skill);
const char* BotSkillName(BotSkill skill);
bool ParseBotSkill(const std::string& text, BotSkill& out);

/// How one level went for the bot.
struct BotLevelResult {
  int levelNumber = 0;    // from 0, as the game counts
  std::string levelName;  // the authored house
  int stars = 0;
  int money = 0;  // what the level paid (0 when lost)
  bool busted = false;
  bool won = false;    // left in the car with at least half of the loot
  double seconds = 0;  // from the thief's first step to the result
  int taken = 0, total = 0;  // loot items in the bag, of the level's
};

/// Walks to the nearest loot (and the key) only while no policeman's cone or camera beam would
/// see him over the next moment, predicting each patrol and sweep a little ahead; hides in the box
/// when every way on would be seen and comes out once the way is clear; keeps clear of his car
/// until he means to leave; leaves with all the loot (with half of it when the rest stays
/// guarded too long, or at once when chased). On the result screens he opens the chests, takes
/// every reward a rewarded video brings while the ads allow, and goes on (Try Again after a loss).
class AutoplayBot {
 public:
  /// Stops after `levels` results (0: never). With `print`, one line a level goes to stdout.
  /// Without `rewardedAds` he says no thanks to every rewarded video.
  explicit AutoplayBot(int levels, bool print = true, BotSkill skill = BotSkill::Careful, bool rewardedAds = true);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  /// Called once a frame, before the world steps: reads the level, moves the finger.
  void BeforeFrame();
  bool Finished() const { return levels_ > 0 && static_cast<int>(results_.size()) >= levels_; }
  /// "level 6 (City Bank): 3 stars, money 52, escaped, 41.2 s", one per finished level.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<BotLevelResult>& Results() const { return results_; }
  /// "3 levels played: 2 escaped, 1 busted, 5 stars, money 120"; a level the run stopped in
  /// counts as played and is told apart ("1 level played: 0 escaped, 0 busted, 1 unfinished
  /// (level 1, Tutorial House: 2 of 5 items), 0 stars, money 0").
  std::string Summary() const;

  /// What the bot keeps of one level while it plays it (surfaces, patrol and sweep trackers).
  struct LevelModel;

 private:
  void StartLevel();
  void Play();
  void OnResultScreen();
  bool AnswerConsentPopUp();
  void Finger(bool down, float x, float y);
  void Steer(const engine::Vector3& from, const engine::Vector3& to);

  int levels_;
  bool print_;
  BotSkillSettings skill_;
  bool rewardedAds_;
  double nextDecision_ = 0, hiddenSince_ = -1;
  bool hiding_ = false;
  engine::Vector3 heading_{0, 0, 0};  // where he was last steering
  bool fingerDown_ = false;
  bool inLevel_ = false;
  bool resultBooked_ = false;
  double levelStart_ = 0, resultSince_ = 0, lastPress_ = -1, lastAd_ = -1, lastPickup_ = 0;
  engine::Ref<engine::GameObject> resultHouse_;  // the level copy the result belongs to
  int lastTaken_ = 0;
  double pendingSince_ = 0;
  const char* pending_ = nullptr;  // the button about to be pressed
  BotLevelResult current_;
  std::unique_ptr<LevelModel> model_;
  std::vector<std::string> lines_;
  std::vector<BotLevelResult> results_;
};

}  // namespace heist::app
