#include "app/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/game_hooks.h"
#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "game/actors/policeman_cone_script.h"
#include "game/actors/prop_script.h"
#include "game/level/global_level.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_chest_scene.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ironsource.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace heist::app {
namespace {

using engine::GameObject;
using engine::Vector3;

// The look-ahead of every safety check, in frames of the headless clock: long enough to cross a
// beam or slip past the edge of a cone, short enough that a patrol is still predictable.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kHorizon = 48;
// Added on every side of a cone or beam: prediction error, and the frame a hide takes to count.
constexpr float kMargin = 0.35f;
// With half of the loot he gives up on the rest once nothing has been taken for this long.
constexpr double kPatience = 40;
// His walking surface keeps this far from walls; his body reaches 0.3 from its centre.
constexpr float kThiefRadius = 0.35f;
// Room kept round the car's trigger while he is not leaving.
constexpr float kCarClearance = 0.25f;
// Goals whose path is checked each frame, nearest first.
constexpr size_t kGoalsTried = 3;

using Track = std::array<Vector3, kHorizon + 1>;

// "Chest1" to "Chest9": the chests of the chest screen, opened one key each.
bool IsChest(const char* name) { return std::strncmp(name, "Chest", 5) == 0 && name[5] >= '1' && name[5] <= '9'; }

float WrapAngle(float a) {
  constexpr float kPi = 3.14159265f;
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}

// Heading about the vertical axis, radians; a positive yaw turns +z towards +x.
float YawOf(const Vector3& f) { return std::atan2(f.x, f.z); }

// A rectangle on the floor: centre, heading, half sizes along its own right (x) and forward (z).
struct Rect {
  float cx = 0, cz = 0, yaw = 0, hx = 0, hz = 0;
};

// Whether the axis-aligned square of half size `half` at (px, pz) overlaps `r` (separating axes).
bool Overlaps(const Rect& r, float px, float pz, float half) {
  const float s = std::sin(r.yaw), c = std::cos(r.yaw);
  const float rx = c, rz = -s, fx = s, fz = c;  // right and forward
  const float dx = px - r.cx, dz = pz - r.cz;
  if (std::abs(dx * rx + dz * rz) > r.hx + half * (std::abs(rx) + std::abs(rz))) return false;
  if (std::abs(dx * fx + dz * fz) > r.hz + half * (std::abs(fx) + std::abs(fz))) return false;
  if (std::abs(dx) > half + r.hx * std::abs(rx) + r.hz * std::abs(fx)) return false;
  if (std::abs(dz) > half + r.hx * std::abs(rz) + r.hz * std::abs(fz)) return false;
  return true;
}

// Turns `yaw` towards `target` by at most `maxStep`; a half turn goes the way `side` says.
float TurnTowards(float yaw, float target, float maxStep, float side) {
  float d = WrapAngle(target - yaw);
  if (std::abs(d) > 2.8f) d = side * std::abs(d);
  return WrapAngle(yaw + std::clamp(d, -maxStep, maxStep));
}

// Where a walk along `corners` from `p` at the thief's speed is at each step; `still` delays the
// start by the frame the box takes to open.
void Walk(const Vector3& p, const std::vector<Vector3>& corners, bool still, Track& out) {
  size_t next = 0;
  Vector3 at = p;
  float walked = 0;
  for (int k = 0; k <= kHorizon; ++k) {
    const float want = std::max(0.0f, (static_cast<float>(k) - (still ? 1.0f : 0.0f)) * kStep) * Player_Control::kSpeed;
    while (walked < want && next < corners.size()) {
      Vector3 leg = corners[next] - at;
      leg.y = 0;
      const float len = glm::length(leg);
      if (len <= want - walked) {
        at = {corners[next].x, p.y, corners[next].z};
        walked += len;
        ++next;
      } else {
        at += leg * ((want - walked) / len);
        walked = want;
      }
    }
    out[static_cast<size_t>(k)] = at;
  }
}

}  // namespace

// ---------------------------------------------------------------- what the bot knows of a level

struct AutoplayBot::LevelModel {
  struct Officer {
    engine::Ref<Policeman> cop;
    float coneX = 0, coneZ = 0, coneHX = 0, coneHZ = 0;  // the cone in his own frame
    engine::LayerMask blockers = 0;                      // what hides the thief from him
    double pauseSince = -1;                              // when his pause at a path's end began
    // This frame's forecast: his eye and his cone along two headings (a half turn may go
    // either way).
    Track eye;
    std::array<Rect, kHorizon + 1> coneA, coneB;
  };
  struct Camera {
    engine::Ref<PoliceCameraScript> camera;
    engine::Ref<engine::BoxCollider> beam;
    float lastM = 0;
    int direction = 0;  // -1, +1, 0 while not yet seen moving
    double holdSince = -1;
    bool seen = false;
    // This frame's forecast: the beams it may cast at each step.
    std::array<std::vector<Rect>, kHorizon + 1> beams;
  };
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
  std::vector<Officer> officers;
  std::vector<Camera> cameras;
  std::vector<Goal> goals;
  double goalsSorted = -1e9;
  int goalsSortedAt = -1;  // items taken when they were sorted
  float body = 0.3f;       // half size of the thief's detectable body
  std::vector<Vector3> path;

  void Build(Manager_Main& main, Manager_Generator& generator);
  void Observe(double now);
  void Forecast(double now);
  bool Seen(const Track& walk) const;
  void SortGoals(const Vector3& from, double now, int taken);
};

void AutoplayBot::LevelModel::Build(Manager_Main& main, Manager_Generator& generator) {
  level = generator.currentActiveLevel;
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
      if (c->isTrigger) {
        const engine::OrientedBox box = c->WorldBox();
        engine::NavObstacle o;
        o.center = box.center;
        o.size = box.halfExtents * 2.0f + Vector3(2 * (body + kCarClearance) - 2 * kThiefRadius, 0, 0);
        o.size.z += 2 * (body + kCarClearance) - 2 * kThiefRadius;
        o.rotation = c->transform()->rotation();
        obstacles.push_back(o);
      }
  collect = engine::NavSurface::Build(floors, obstacles, settings);

  if (GameObject* thief = main.GetPlayer())
    if (auto* control = thief->GetComponent<Player_Control>(); control && control->selfCollider)
      body = control->selfCollider->WorldBox().halfExtents.x;

  officers.clear();
  for (const auto& object : main.GetPoliceList()) {
    Policeman* cop = object ? object->GetComponent<Policeman>() : nullptr;
    auto* sight = object ? object->GetComponentInChildren<Policeman_ConeScript>(true) : nullptr;
    auto* cone = sight ? sight->GetComponent<engine::BoxCollider>() : nullptr;
    if (!cop || !cone) continue;
    Officer o;
    o.cop = cop;
    o.blockers = sight->checkRaycastLayer;
    const engine::OrientedBox box = cone->WorldBox();
    const Vector3 d = box.center - object->transform()->position();
    const float yaw = YawOf(object->transform()->forward());
    o.coneX = d.x * std::cos(yaw) - d.z * std::sin(yaw);
    o.coneZ = d.x * std::sin(yaw) + d.z * std::cos(yaw);
    o.coneHX = box.halfExtents.x;
    o.coneHZ = box.halfExtents.z;
    officers.push_back(o);
  }
  cameras.clear();
  if (GameObject* house = level.get())
    for (PoliceCameraScript* camera : house->GetComponentsInChildren<PoliceCameraScript>()) {
      engine::Transform* t = camera->transform();
      if (t->childCount() < 2) continue;
      auto* beam = t->GetChild(1)->gameObject()->GetComponent<engine::BoxCollider>();
      if (!beam) continue;
      Camera c;
      c.camera = camera;
      c.beam = beam;
      cameras.push_back(c);
    }
  goals.clear();
  goalsSorted = -1e9;
  goalsSortedAt = -1;
}

void AutoplayBot::LevelModel::Observe(double now) {
  for (Officer& o : officers) {
    Policeman* cop = o.cop.get();
    if (!cop) continue;
    if (!cop->waitRoutineRunning)
      o.pauseSince = -1;
    else if (o.pauseSince < 0)
      o.pauseSince = now - kStep;
  }
  for (Camera& c : cameras) {
    PoliceCameraScript* camera = c.camera.get();
    if (!camera || camera->maxAngle <= 0) continue;
    const float m = glm::degrees(YawOf(camera->transform()->localRotation * Vector3(0, 0, 1))) / camera->maxAngle;
    if (c.seen && std::abs(m - c.lastM) > 1e-5f) {
      c.direction = m > c.lastM ? 1 : -1;
      c.holdSince = -1;
    } else if (c.seen && c.direction != 0 && c.holdSince < 0) {
      c.holdSince = now - kStep;
    }
    c.lastM = m;
    c.seen = true;
  }
}

void AutoplayBot::LevelModel::Forecast(double now) {
  for (Officer& o : officers) {
    Policeman* cop = o.cop.get();
    engine::NavMeshAgent* agent = cop ? cop->selfAgent : nullptr;
    if (!cop || !agent || cop->hasNani || !cop->initiated) {
      for (Rect& r : o.coneA) r.hx = -1;  // nothing to fear from him on patrol
      continue;
    }
    // His patrol as the game and his agent would walk it.
    Vector3 pos = cop->transform()->position();
    float yawA = YawOf(cop->transform()->forward()), yawB = yawA;
    float speed = glm::length(agent->velocity());
    bool hasPath = agent->hasPath();
    Vector3 dest = agent->destination();
    auto points = cop->arrayOfPatrolPoints;
    int index = cop->patrolIndex;
    bool pausing = cop->waitRoutineRunning;
    float pauseLeft = pausing ? 1.5f - static_cast<float>(now - std::max(o.pauseSince, now - 1.5)) : 0;
    const float turn = glm::radians(agent->angularSpeed) * kStep;
    for (int k = 0; k <= kHorizon; ++k) {
      if (k > 0) {
        Vector3 to = dest - pos;
        to.y = 0;
        const float remaining = hasPath ? glm::length(to) : 0;
        if (!pausing && remaining < 0.4f) {
          dest = points[static_cast<size_t>(index)];
          hasPath = true;
          if (++index >= Policeman::kPatrolPoints) {
            index = 0;
            if (!cop->loop) {
              std::reverse(points.begin(), points.end());
              pausing = true;
              pauseLeft = 1.5f;
            }
          }
          to = dest - pos;
          to.y = 0;
        }
        const float left = glm::length(to);
        float wanted = agent->speed;
        if (pausing) wanted = std::min(wanted, std::sqrt(2 * agent->acceleration * left));
        speed = engine::MoveTowards(speed, hasPath ? wanted : 0.0f, agent->acceleration * kStep);
        const float stride = speed * kStep;
        Vector3 moved(0);
        if (hasPath && left <= stride) {
          moved = to;
          hasPath = false;
          speed = 0;
        } else if (hasPath && left > 0) {
          moved = to * (stride / left);
        }
        pos += moved;
        if (glm::length(moved) > 1e-6f) {
          const float target = YawOf(moved);
          yawA = TurnTowards(yawA, target, turn, 1);
          yawB = TurnTowards(yawB, target, turn, -1);
        }
        pauseLeft -= kStep;
        if (pausing && pauseLeft <= 0) pausing = false;
      }
      const size_t i = static_cast<size_t>(k);
      o.eye[i] = pos + Vector3(0, 0.2f, 0);
      for (auto [rect, yaw] : {std::pair<Rect*, float>{&o.coneA[i], yawA}, {&o.coneB[i], yawB}}) {
        const float s = std::sin(yaw), c = std::cos(yaw);
        rect->cx = pos.x + c * o.coneX + s * o.coneZ;
        rect->cz = pos.z - s * o.coneX + c * o.coneZ;
        rect->yaw = yaw;
        rect->hx = o.coneHX + kMargin;
        rect->hz = o.coneHZ + kMargin;
      }
    }
  }

  for (Camera& c : cameras) {
    PoliceCameraScript* camera = c.camera.get();
    engine::BoxCollider* beam = c.beam.get();
    for (auto& list : c.beams) list.clear();
    // A camera that has seen him already follows him: the police know where he is.
    if (!camera || !beam || !beam->enabled() || camera->focusPlayer || camera->maxAngle <= 0) continue;
    const engine::OrientedBox box = beam->WorldBox();
    const Vector3 pivot = camera->transform()->position();
    const float beamYaw = YawOf(box.axes[2]);
    const float m = c.lastM;
    const bool holding = c.holdSince >= 0;
    for (int k = 0; k <= kHorizon; ++k) {
      const float tau = static_cast<float>(k) * kStep;
      // The sweep's range of positions at tau: one value once its motion is known.
      float lo, hi;
      if (c.direction == 0) {
        lo = std::max(-1.0f, m - tau);
        hi = std::min(1.0f, m + tau);
      } else {
        int dir = c.direction;
        float at = m, t = tau;
        if (holding) {
          const float hold = std::max(0.0f, 2.0f - static_cast<float>(now - c.holdSince));
          if (t <= hold)
            t = 0;
          else
            t -= hold, dir = -dir, at = static_cast<float>(c.direction);
        }
        const float toEnd = std::max(0.0f, 1.0f - at * static_cast<float>(dir));
        if (t <= toEnd)
          at += static_cast<float>(dir) * t;
        else if (t <= toEnd + 2.0f)
          at = static_cast<float>(dir);
        else
          at = static_cast<float>(dir) * (1.0f - (t - toEnd - 2.0f));
        lo = hi = at;
      }
      for (float mm = lo;; mm = std::min(hi, mm + 0.08f)) {
        const float d = glm::radians(camera->maxAngle * (mm - m));
        const float sx = box.center.x - pivot.x, sz = box.center.z - pivot.z;
        Rect r;
        r.cx = pivot.x + sx * std::cos(d) + sz * std::sin(d);
        r.cz = pivot.z - sx * std::sin(d) + sz * std::cos(d);
        r.yaw = beamYaw + d;
        r.hx = box.halfExtents.x + kMargin;
        r.hz = box.halfExtents.z + kMargin;
        c.beams[static_cast<size_t>(k)].push_back(r);
        if (mm >= hi) break;
      }
    }
  }
}

bool AutoplayBot::LevelModel::Seen(const Track& walk) const {
  // Step 0 is settled already: this frame's contacts use where everyone stands now.
  for (int k = 1; k <= kHorizon; ++k) {
    const size_t i = static_cast<size_t>(k);
    const Vector3& p = walk[i];
    for (const Officer& o : officers) {
      if (o.coneA[i].hx < 0) continue;
      for (const Rect* cone : {&o.coneA[i], &o.coneB[i]}) {
        if (!Overlaps(*cone, p.x, p.z, body)) continue;
        const Vector3 to = p - Vector3(o.eye[i].x, p.y, o.eye[i].z);
        const float d = glm::length(to);
        if (d < 1e-4f || !engine::Physics::Raycast(o.eye[i], to / d, d, o.blockers)) return true;
      }
    }
    for (const Camera& c : cameras)
      for (const Rect& beam : c.beams[i])
        if (Overlaps(beam, p.x, p.z, body)) return true;
  }
  return false;
}

void AutoplayBot::LevelModel::SortGoals(const Vector3& from, double now, int taken) {
  if (now - goalsSorted < 0.5 && taken == goalsSortedAt) return;
  goalsSorted = now;
  goalsSortedAt = taken;
  goals.clear();
  if (Manager_Generator* generator = Manager_Generator::instance->get())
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

AutoplayBot::AutoplayBot(int levels, bool print) : levels_(levels), print_(print) {}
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

void AutoplayBot::BeforeFrame() {
  Manager_Main* main = Manager_Main::instance->get();
  if (!main || Finished()) return;
  GameObject* thief = main->GetPlayer();
  const bool busted = *Policeman::isBusted;
  const bool departed = thief && !thief->activeInHierarchy();
  if (main->playerCanMove && main->playerCanMove->runtimeValue && thief && thief->activeInHierarchy() && !busted) {
    if (!inLevel_ || resultBooked_) StartLevel();
    Play();
    return;
  }
  if (inLevel_ && (busted || departed)) OnResultScreen();
  // The game holds him (a hint asks to let go): lift the finger, as the hint says.
  else if (inLevel_)
    Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
}

void AutoplayBot::StartLevel() {
  Manager_Main* main = Manager_Main::instance->get();
  Manager_Generator* generator = Manager_Generator::instance->get();
  inLevel_ = true;
  resultBooked_ = false;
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
  Manager_Main* main = Manager_Main::instance->get();
  LevelModel& model = *model_;
  const Vector3 p = main->GetPlayer()->transform()->position();
  const double now = engine::Time::timeAsDouble();
  const int taken = main->GetCurrentItemCount(), total = main->totalItemCount;
  if (taken != lastTaken_) lastPickup_ = now, lastTaken_ = taken;

  bool chased = false;
  for (const auto& officer : main->GetPoliceList())
    if (auto* cop = officer ? officer->GetComponent<Policeman>() : nullptr; cop && cop->hasNani) chased = true;
  model.Observe(now);
  model.SortGoals(p, now, taken);
  // The key is worth staying for; the car takes him only with loot.
  const bool keyLeft = std::any_of(model.goals.begin(), model.goals.end(),
                                   [](const LevelModel::Goal& g) { return g.key && g.Available(); });
  const bool leaving =
      taken > 0 && ((taken >= total && !keyLeft) || chased || (2 * taken >= total && now - lastPickup_ > kPatience));
  std::vector<const Vector3*> targets;
  Vector3 car = main->GetPlayerCar() ? main->GetPlayerCar()->transform()->position() : p;
  if (leaving) {
    targets.push_back(&car);
  } else {
    for (const LevelModel::Goal& g : model.goals)
      if (g.Available() && targets.size() < kGoalsTried) targets.push_back(&g.at);
  }
  if (targets.empty()) {  // the loot has not popped up yet
    Finger(false, 0, 0);
    return;
  }
  engine::NavSurface& surface = leaving ? *model.leave : *model.collect;

  // Once seen there is no hiding: run.
  if (chased) {
    const Vector3 at(targets.front()->x, p.y, targets.front()->z);
    Steer(p, surface.FindPath(p, at, model.path) && !model.path.empty() ? model.path.front() : at);
    return;
  }
  model.Forecast(now);
  Track walk;
  for (const Vector3* target : targets) {
    const Vector3 at(target->x, p.y, target->z);
    if (!surface.FindPath(p, at, model.path) || model.path.empty()) continue;
    Walk(p, model.path, !fingerDown_, walk);
    if (model.Seen(walk)) continue;
    // The first corner he is not already standing on.
    Vector3 next = model.path.back();
    for (const Vector3& c : model.path)
      if (glm::length(Vector3(c.x - p.x, 0, c.z - p.z)) > 0.05f) {
        next = c;
        break;
      }
    Steer(p, next);
    return;
  }
  // Every way on would be seen: into the box until one is clear.
  Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
}

void AutoplayBot::OnResultScreen() {
  Manager_Main* main = Manager_Main::instance->get();
  const bool busted = *Policeman::isBusted;
  const double now = engine::Time::timeAsDouble();
  if (fingerDown_) Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  if (!resultBooked_) {
    resultBooked_ = true;
    resultSince_ = now;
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
    return;
  }
  // The chests while keys last, every reward a rewarded video brings, then on to the next level.
  static const char* const kButtons[] = {"Chest1",         "Chest2",        "Chest3",           "Chest4",
                                         "Chest5",         "Chest6",        "Chest7",           "Chest8",
                                         "Chest9",         "GetKeysButton", "NoThanksButton",   "ChestContinueButton",
                                         "GetBagButton",   "NoThanksBag",   "BossRewardButton", "BossContinueButton",
                                         "ContinueButton", "TryAgainButton"};
  UI_ChestScene* chest = UI_ChestScene::instance->get();
  const bool keysLeft = chest && chest->CanOpenChest();
  const char* choice = nullptr;
  for (const char* name : kButtons)
    if ((keysLeft || !IsChest(name)) && CanPress(name)) {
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
  if (lastPress_ >= resultSince_ || now - resultSince_ < 8.0) return;
  // No result screen came up: act as its buttons would.
  lastPress_ = now;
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
  const size_t n = results_.size();
  char line[200];
  std::snprintf(line, sizeof line, "%zu level%s played: %d escaped, %d busted, %d stars, money %d", n,
                n == 1 ? "" : "s", won, busted, stars, money);
  return line;
}

}  // namespace heist::app
