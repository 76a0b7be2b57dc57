#include "app/studio/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/game_hooks.h"
#include "app/studio/bot_forecast.h"
#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "game/level/global_level.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_chest_scene.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/services/ironsource.h"

namespace heist::app {
namespace {

using engine::GameObject;
using engine::Vector3;

// His walking surface keeps this far from walls; his body reaches 0.3 from its centre.
constexpr float kThiefRadius = 0.35f;
// Room kept round the car's trigger while he is not leaving.
constexpr float kCarClearance = 0.25f;
// Goals whose path is checked each frame, nearest first.
constexpr size_t kGoalsTried = 3;

// "Chest1" to "Chest9": the chests of the chest screen, opened one key each.
bool IsChest(const char* name) { return std::strncmp(name, "Chest", 5) == 0 && name[5] >= '1' && name[5] <= '9'; }

}  // namespace

// ---------------------------------------------------------------- what the bot knows of a level

struct AutoplayBot::LevelModel {
  struct Goal {
    engine::Ref<PropScript> prop;
    engine::Ref<KeyScript> key;
    Vector3 at;
    float length = 0;  // path length from the thief when the goals were last sorted
    bool Available() const {
      if (PropScript* p = prop.get()) return p->hasPoppedUp && p->selfcollider && p->selfcollider->enabled();
      if (KeyScript* k = key.get()) return k->selfCollider && k->selfCollider->enabled();
      return false;
    }
  };

  engine::Ref<GameObject> level;
  std::shared_ptr<engine::NavSurface> collect;  // round the car
  std::shared_ptr<engine::NavSurface> leave;    // to the car
  PoliceForecast police;
  std::vector<Goal> goals;
  double goalsSorted = -1e9;
  int goalsSortedAt = -1;  // items taken when they were sorted
  float body = 0.3f;       // half size of the thief's detectable body
  std::vector<Vector3> path;

  void Build(Manager_Main& main, Manager_Generator& generator);
  void SortGoals(const Vector3& from, double now, int taken);
};

void AutoplayBot::LevelModel::Build(Manager_Main& main, Manager_Generator& generator) {
  level = generator.currentActiveLevel;
  if (GameObject* thief = main.GetPlayer())
    if (auto* control = thief->GetComponent<Player_Control>(); control && control->selfCollider)
      body = control->selfCollider->WorldBox().halfExtents.x;

  Global_Level* global = generator.currentLevel.get();
  // The same floor and walls the police walk on, placed as the generator places them.
  std::vector<engine::NavFloorRect> floors;
  std::vector<engine::NavObstacle> obstacles;
  if (global) {
    const engine::Transform* root = global->transform();
    const float yaw = root->eulerAngles().y;
    for (engine::NavFloorRect f : global->navFloors) {
      f.center = root->TransformPoint(f.center);
      f.yawDegrees += yaw;
      floors.push_back(f);
    }
    for (engine::NavObstacle o : global->navObstacles) {
      o.center = root->TransformPoint(o.center);
      o.rotation = root->rotation() * o.rotation;
      obstacles.push_back(o);
    }
  }
  engine::NavBuildSettings settings;
  settings.agentRadius = kThiefRadius;
  leave = engine::NavSurface::Build(floors, obstacles, settings);
  // Walking into the car with loot ends the level: until he means to, the car is a wall.
  if (GameObject* car = main.GetPlayerCar())
    for (engine::Collider* c : car->GetComponentsInChildren<engine::Collider>())
      if (c->isTrigger()) {
        const engine::OrientedBox box = c->WorldBox();
        engine::NavObstacle o;
        o.center = box.center;
        o.size = box.halfExtents * 2.0f + Vector3(2 * (body + kCarClearance) - 2 * kThiefRadius, 0, 0);
        o.size.z += 2 * (body + kCarClearance) - 2 * kThiefRadius;
        o.rotation = c->transform()->rotation();
        obstacles.push_back(o);
      }
  collect = engine::NavSurface::Build(floors, obstacles, settings);

  police.Watch(main.GetPoliceList(), level.get());
  goals.clear();
  goalsSorted = -1e9;
  goalsSortedAt = -1;
}

void AutoplayBot::LevelModel::SortGoals(const Vector3& from, double now, int taken) {
  if (now - goalsSorted < 0.5 && taken == goalsSortedAt) return;
  goalsSorted = now;
  goalsSortedAt = taken;
  goals.clear();
  if (Manager_Generator* generator = engine::Instance<Manager_Generator>())
    for (const auto& prop : generator->totalProps) {
      Goal g;
      g.prop = prop;
      if (prop) g.at = prop->transform()->position();
      if (g.Available()) goals.push_back(g);
    }
  if (GameObject* house = level.get())
    for (KeyScript* key : house->GetComponentsInChildren<KeyScript>()) {
      Goal g;
      g.key = key;
      g.at = key->transform()->position();
      if (g.Available()) goals.push_back(g);
    }
  for (Goal& g : goals) {
    const Vector3 at(g.at.x, from.y, g.at.z);
    g.length = collect->FindPath(from, at, path) ? 0.0f : 1e6f;
    Vector3 p = from;
    for (const Vector3& c : path) g.length += glm::distance(p, c), p = c;
  }
  std::stable_sort(goals.begin(), goals.end(), [](const Goal& a, const Goal& b) { return a.length < b.length; });
}

// ---------------------------------------------------------------- the bot

BotSkillSettings SettingsOf(BotSkill skill) {
  switch (skill) {
    case BotSkill::Careful: return {kForecastSteps, 0, 30, 40, 0};
    case BotSkill::Average: return {20, 0.2, 4, 25, 0.05};
    case BotSkill::Casual: return {12, 0.3, 2, 15, 0.1};
  }
  return {};
}

const char* BotSkillName(BotSkill skill) {
  switch (skill) {
    case BotSkill::Careful: return "careful";
    case BotSkill::Average: return "average";
    case BotSkill::Casual: return "casual";
  }
  return "?";
}

bool ParseBotSkill(const std::string& text, BotSkill& out) {
  for (BotSkill s : {BotSkill::Careful, BotSkill::Average, BotSkill::Casual})
    if (text == BotSkillName(s)) return out = s, true;
  return false;
}

AutoplayBot::AutoplayBot(int levels, bool print, BotSkill skill, bool rewardedAds)
    : levels_(levels), print_(print), skill_(SettingsOf(skill)), rewardedAds_(rewardedAds) {}
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::Finger(bool down, float x, float y) {
  if (down && !fingerDown_)
    engine::InputFeed::PointerDown(x, y);
  else if (down)
    engine::InputFeed::PointerMove(x, y);
  else if (fingerDown_)
    engine::InputFeed::PointerUp(x, y);
  fingerDown_ = down;
}

bool AutoplayBot::AnswerConsentPopUp() {
  // Both of its screens answer with "Button_OK": accept all, or confirm the toggles as they are.
  static const char* const kOk = "Button_OK";
  if (!CanPress(kOk)) return false;
  if (fingerDown_) Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  const double now = engine::Time::timeAsDouble();
  if (pending_ != kOk) {
    pending_ = kOk;
    pendingSince_ = now;
  } else if (now - pendingSince_ >= 0.6) {
    if (PressIfPresent(kOk)) engine::Log::Info("autoplay: press Button_OK (consent pop-up)");
    pending_ = nullptr;
  }
  return true;
}

void AutoplayBot::BeforeFrame() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!main || Finished()) return;
  // The consent pop-up covers the game until it is answered: he answers it as a player would.
  if (AnswerConsentPopUp()) return;
  GameObject* thief = main->GetPlayer();
  const bool busted = *Policeman::isBusted;
  const bool departed = thief && !thief->activeInHierarchy();
  if (main->playerCanMove && main->playerCanMove->runtimeValue && thief && thief->activeInHierarchy() && !busted) {
    if (!inLevel_ || resultBooked_) StartLevel();
    // A touch that began on a widget (a pop-up since gone) steers nothing until it is lifted.
    if (auto* control = thief->GetComponent<Player_Control>(); control && control->notEnabled && fingerDown_) {
      Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
      return;
    }
    Play();
    return;
  }
  if (inLevel_ && (busted || departed)) OnResultScreen();
  // The game holds him (a hint asks to let go): lift the finger, as the hint says.
  else if (inLevel_)
    Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
}

void AutoplayBot::StartLevel() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  Manager_Generator* generator = engine::Instance<Manager_Generator>();
  inLevel_ = true;
  resultBooked_ = false;
  hiding_ = false;
  nextDecision_ = 0;
  hiddenSince_ = -1;
  levelStart_ = lastPickup_ = engine::Time::timeAsDouble();
  lastTaken_ = 0;
  current_ = {};
  current_.levelNumber = main->playerLevel ? main->playerLevel->runtimeValue : 0;
  current_.levelName = "?";
  if (GameObject* house = generator ? generator->GetCurrentLevel() : nullptr) {
    current_.levelName = house->name;
    const std::string clone = "(Clone)";
    if (current_.levelName.size() > clone.size() && current_.levelName.ends_with(clone))
      current_.levelName.resize(current_.levelName.size() - clone.size());
  }
  model_ = std::make_unique<LevelModel>();
  if (generator) model_->Build(*main, *generator);
}

void AutoplayBot::Steer(const Vector3& from, const Vector3& to) {
  const float cx = engine::Screen::width() * 0.5f, cy = engine::Screen::height() * 0.5f;
  if (!fingerDown_) {
    Finger(true, cx, cy);  // the joystick's anchor: he walks from the next frame on
    return;
  }
  Vector3 dir = to - from;
  dir.y = 0;
  const float len = glm::length(dir);
  // Half the joystick's reach: the anchor stays put, and the direction is exact.
  const float reach = 0.05f * static_cast<float>(engine::Screen::height());
  if (len < 1e-4f)
    Finger(true, cx, cy);
  else
    Finger(true, cx + dir.x / len * reach, cy + dir.z / len * reach);
}

void AutoplayBot::Play() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  LevelModel& model = *model_;
  const Vector3 p = main->GetPlayer()->transform()->position();
  const double now = engine::Time::timeAsDouble();
  const int taken = main->GetCurrentItemCount(), total = main->totalItemCount;
  current_.taken = taken;
  current_.total = total;
  if (taken != lastTaken_) {
    lastPickup_ = now;
    lastTaken_ = taken;
  }

  bool chased = false;
  for (const auto& officer : main->GetPoliceList())
    if (auto* cop = officer ? officer->GetComponent<Policeman>() : nullptr; cop && cop->hasNani) chased = true;
  model.police.Observe(now);
  model.SortGoals(p, now, taken);
  // The key is worth staying for; the car takes him only with loot.
  const bool keyLeft = std::any_of(model.goals.begin(), model.goals.end(),
                                   [](const LevelModel::Goal& g) { return g.key && g.Available(); });
  const bool leaving =
      taken > 0 &&
      ((taken >= total && !keyLeft) || chased || (2 * taken >= total && now - lastPickup_ > skill_.patience));
  std::vector<const Vector3*> targets;
  Vector3 car = main->GetPlayerCar() ? main->GetPlayerCar()->transform()->position() : p;
  if (leaving) {
    targets.push_back(&car);
  } else {
    for (const LevelModel::Goal& g : model.goals)
      if (g.Available() && targets.size() < kGoalsTried) targets.push_back(&g.at);
  }
  if (targets.empty()) {  // the loot has not popped up yet
    Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
    return;
  }
  engine::NavSurface& surface = leaving ? *model.leave : *model.collect;

  // Between two decisions he carries on as he was: walking the same way or hiding.
  if (now < nextDecision_ && !chased) {
    if (hiding_)
      Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
    else
      Steer(p, heading_);
    return;
  }
  nextDecision_ = now + skill_.reaction;

  // Once seen there is no hiding: run.
  if (chased) {
    const Vector3 at(targets.front()->x, p.y, targets.front()->z);
    Steer(p, surface.FindPath(p, at, model.path) && !model.path.empty() ? model.path.front() : at);
    return;
  }
  model.police.Forecast(now, p, model.body);
  // Now and then he does not look at all and walks the way he wants.
  const bool careless = skill_.slip > 0 && engine::Random::Value() < skill_.slip;
  Track walk;
  for (const Vector3* target : targets) {
    const Vector3 at(target->x, p.y, target->z);
    if (!surface.FindPath(p, at, model.path) || model.path.empty()) continue;
    WalkAlong(p, model.path, !fingerDown_, walk);
    // Tired of waiting in the box, he walks on whatever he foresees.
    const bool impatient = hiding_ && now - hiddenSince_ > skill_.hidingLimit;
    if (!impatient && !careless && model.police.Seen(walk, model.body, skill_.foresight)) continue;
    // The first corner he is not already standing on.
    Vector3 next = model.path.back();
    for (const Vector3& c : model.path)
      if (glm::length(Vector3(c.x - p.x, 0, c.z - p.z)) > 0.05f) {
        next = c;
        break;
      }
    hiding_ = false;
    heading_ = next;
    Steer(p, next);
    return;
  }
  // Every way on would be seen: into the box until one is clear.
  if (!hiding_) hiddenSince_ = now;
  hiding_ = true;
  Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
}

void AutoplayBot::OnResultScreen() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  const bool busted = *Policeman::isBusted;
  const double now = engine::Time::timeAsDouble();
  if (fingerDown_) Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  if (!resultBooked_) {
    resultBooked_ = true;
    resultSince_ = now;
    if (Manager_Generator* generator = engine::Instance<Manager_Generator>())
      resultHouse_ = generator->currentActiveLevel;
    model_.reset();
    current_.busted = busted;
    current_.stars = busted ? 0 : main->GetStarCount();
    current_.won = !busted && main->GetCompletionRate() >= 0.5f;
    current_.money = current_.won ? main->CalcTotalValue(false) : 0;
    current_.seconds = now - levelStart_;
    char line[256];
    std::snprintf(line, sizeof line, "level %d (%s): %d star%s, money %d, %s, %.1f s", current_.levelNumber + 1,
                  current_.levelName.c_str(), current_.stars, current_.stars == 1 ? "" : "s", current_.money,
                  busted         ? "busted"
                  : current_.won ? "escaped"
                                 : "too little loot",
                  current_.seconds);
    lines_.push_back(line);
    results_.push_back(current_);
    engine::Log::Info(std::string("autoplay: ") + line);
    if (print_) {
      std::printf("%s\n", line);
      std::fflush(stdout);
    }
  }
  if (Finished()) return;
  // An ad on screen first: headless it ends by itself; in a window he closes it when he may.
  const engine::ironsource::AdOverlay ad = engine::ironsource::Agent::Overlay();
  if (ad.kind != engine::ironsource::AdOverlay::Kind::None) {
    if (ad.closable) engine::ironsource::Agent::CloseShownAd();
    pending_ = nullptr;
    lastAd_ = now;
    return;
  }
  // The chests while keys last, every reward a rewarded video brings, then on to the next level.
  static const char* const kButtons[] = {"Chest1",         "Chest2",        "Chest3",           "Chest4",
                                         "Chest5",         "Chest6",        "Chest7",           "Chest8",
                                         "Chest9",         "GetKeysButton", "NoThanksButton",   "ChestContinueButton",
                                         "GetBagButton",   "NoThanksBag",   "BossRewardButton", "BossContinueButton",
                                         "ContinueButton", "TryAgainButton"};
  UI_ChestScene* chest = engine::Instance<UI_ChestScene>();
  const bool keysLeft = chest && chest->CanOpenChest();
  const char* choice = nullptr;
  auto rewarded = [](const char* name) {
    return !std::strcmp(name, "GetKeysButton") || !std::strcmp(name, "GetBagButton") ||
           !std::strcmp(name, "BossRewardButton");
  };
  for (const char* name : kButtons)
    if ((keysLeft || !IsChest(name)) && (rewardedAds_ || !rewarded(name)) && CanPress(name)) {
      choice = name;
      break;
    }
  // A person's pace: a button must have stood still for a moment, which also lets a screen
  // finish opening and a rewarded video say it is available.
  if (choice && choice != pending_) {
    pending_ = choice;
    pendingSince_ = now;
    return;
  }
  if (choice) {
    if (now - pendingSince_ < 0.6) return;
    if (PressIfPresent(choice)) engine::Log::Info(std::string("autoplay: press ") + choice);
    lastPress_ = now;
    pending_ = nullptr;
    return;
  }
  // Whatever was pressed (by him or anyone) may still be under way: a reward's count-up, a
  // screen sliding in. Only a long quiet with the same house means nothing will come.
  Manager_Generator* generator = engine::Instance<Manager_Generator>();
  if (!generator || generator->currentActiveLevel != resultHouse_) return;
  if (now - std::max({lastPress_, resultSince_, lastAd_}) < 8.0) return;
  // Nothing to press for a while. A chest screen whose chests are all open while keys are left
  // (a reward that came after its video closed) offers no way on: go on as its Continue would.
  lastPress_ = now;
  if (chest && chest->GetComponent<UI_SubCanvas>() && chest->GetComponent<UI_SubCanvas>()->IsOpen()) {
    engine::Log::Warning("autoplay: nothing to press on the chest screen; going on as its Continue would");
    chest->OnClickNext();
    return;
  }
  // No result screen came up: act as its buttons would.
  if (current_.won) {
    main->EndLevelFunction();
    if (main->savable) main->savable->Save();
  } else {
    main->RetryFunction();
  }
}

std::string AutoplayBot::Summary() const {
  int won = 0, busted = 0, stars = 0, money = 0;
  for (const BotLevelResult& r : results_) {
    won += r.won;
    busted += r.busted;
    stars += r.stars;
    money += r.money;
  }
  // A run that stops mid-level (a timed demo) played that level too, unfinished.
  const bool unfinished = inLevel_ && !resultBooked_;
  const size_t n = results_.size() + (unfinished ? 1 : 0);
  std::string rest;
  if (unfinished) {
    char part[200];
    std::snprintf(part, sizeof part, ", 1 unfinished (level %d, %s: %d of %d items)", current_.levelNumber + 1,
                  current_.levelName.c_str(), current_.taken, current_.total);
    rest = part;
  }
  char line[400];
  std::snprintf(line, sizeof line, "%zu level%s played: %d escaped, %d busted%s, %d stars, money %d", n,
                n == 1 ? "" : "s", won, busted, rest.c_str(), stars, money);
  return line;
}

}  // namespace heist::app
