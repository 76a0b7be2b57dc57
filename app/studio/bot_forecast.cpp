/*
 * Forecasts which floor rectangles the officers' cones and the camera beams will cover during the
 * next 0.8 seconds, and tests a walk against them. Watch picks whom to follow and measures each
 * cone, Observe notes pauses and sweep motion frame by frame, Forecast simulates ahead from those
 * notes and the live state, and Seen compares the result with a Track that WalkAlong laid out on
 * the same time steps. Observe must come before Forecast in a frame, since the sweep position it
 * stores is paired there with the beam's present box.
 */
#include "app/studio/bot_forecast.h"

#include <algorithm>
#include <cmath>

#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "game/actors/policeman_cone_script.h"
#include "game/actors/sight.h"
#include "platform/navigation.h"

namespace heist::app {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kStep = kForecastStep;
constexpr int kHorizon = kForecastSteps;
// Added on every side of a cone or beam: prediction error, and the frame a hide takes to count.
constexpr float kMargin = 0.35f;

float WrapAngle(float a) {
  constexpr float kPi = 3.14159265f;
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}

// Heading about the vertical axis, radians; a positive yaw turns +z towards +x.
float YawOf(const Vector3& f) { return std::atan2(f.x, f.z); }

// Whether the axis-aligned square of half size `half` at (px, pz) overlaps `r` (separating axes).
bool Overlaps(const FloorRect& r, float px, float pz, float half) {
  const float s = std::sin(r.yaw), c = std::cos(r.yaw);
  const float rx = c, rz = -s, fx = s, fz = c;  // right and forward
  const float dx = px - r.cx, dz = pz - r.cz;
  // Each test projects the centre distance and both shapes on one axis; a gap on one axis proves
  // them apart. A square of half size 0.3 reaches about 0.42 along an axis at 45 degrees. Shapes
  // that just touch count as overlapping.
  if (std::abs(dx * rx + dz * rz) > r.hx + half * (std::abs(rx) + std::abs(rz))) return false;
  if (std::abs(dx * fx + dz * fz) > r.hz + half * (std::abs(fx) + std::abs(fz))) return false;
  if (std::abs(dx) > half + r.hx * std::abs(rx) + r.hz * std::abs(fx)) return false;
  if (std::abs(dz) > half + r.hx * std::abs(rz) + r.hz * std::abs(fz)) return false;
  return true;
}

// Turns `yaw` towards `target` by at most `maxStep`; a half turn goes the way `side` says.
float TurnTowards(float yaw, float target, float maxStep, float side) {
  float d = WrapAngle(target - yaw);
  // Near a half turn, tiny differences decide which way is shorter, so `side` decides instead.
  // From 0 towards 3.1 with side -1, d becomes -3.1; once less than 2.8 is left, the shorter way
  // carries on in that same direction.
  if (std::abs(d) > 2.8f) d = side * std::abs(d);
  return WrapAngle(yaw + std::clamp(d, -maxStep, maxStep));
}

}  // namespace

void WalkAlong(const Vector3& p, const std::vector<Vector3>& corners, bool still, Track& out) {
  size_t next = 0;
  Vector3 at = p;
  float walked = 0;
  for (int k = 0; k <= kHorizon; ++k) {
    // Total distance due by step k, not a step's share. With `still`, he is at `p` in steps 0 and
    // 1 and has gone one step's distance at step 2.
    const float want = std::max(0.0f, (static_cast<float>(k) - (still ? 1.0f : 0.0f)) * kStep) * Player_Control::kSpeed;
    while (walked < want && next < corners.size()) {
      Vector3 leg = corners[next] - at;
      leg.y = 0;
      const float len = glm::length(leg);
      // One step may pass several short legs, and a duplicate corner has length 0 and is passed
      // too. Below, len exceeds the positive rest, so the division is never by zero.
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

void PoliceForecast::Watch(const std::vector<engine::Ref<GameObject>>& police, GameObject* level) {
  officers_.clear();
  for (const auto& object : police) {
    Policeman* cop = object ? object->GetComponent<Policeman>() : nullptr;
    auto* sight = object ? object->GetComponentInChildren<Policeman_ConeScript>(true) : nullptr;
    auto* cone = sight ? sight->GetComponent<engine::BoxCollider>() : nullptr;
    if (!cop || !cone) continue;
    Officer o;
    o.cop = cop;
    o.blockers = sight->checkRaycastLayer;
    const engine::OrientedBox box = cone->WorldBox();
    // Projecting the offset on his right and forward takes his present heading out of it, so that
    // Forecast can place the cone for another heading.
    const Vector3 d = box.center - object->transform()->position();
    const float yaw = YawOf(object->transform()->forward());
    o.coneX = d.x * std::cos(yaw) - d.z * std::sin(yaw);
    o.coneZ = d.x * std::sin(yaw) + d.z * std::cos(yaw);
    o.coneHX = box.halfExtents.x;
    o.coneHZ = box.halfExtents.z;
    officers_.push_back(o);
  }
  cameras_.clear();
  if (GameObject* house = level)
    for (PoliceCameraScript* camera : house->GetComponentsInChildren<PoliceCameraScript>()) {
      engine::Transform* t = camera->transform();
      if (t->childCount() < 2) continue;
      auto* beam = t->GetChild(1)->gameObject()->GetComponent<engine::BoxCollider>();
      if (!beam) continue;
      Camera c;
      c.camera = camera;
      c.beam = beam;
      cameras_.push_back(c);
    }
}

void PoliceForecast::Observe(double now) {
  for (Officer& o : officers_) {
    Policeman* cop = o.cop.get();
    if (!cop) continue;
    // A pause is dated once, at the first frame that finds the routine running, and one step back
    // because it was already running by then.
    if (!cop->waitRoutineRunning)
      o.pauseSince = -1;
    else if (o.pauseSince < 0)
      o.pauseSince = now - kStep;
  }
  for (Camera& c : cameras_) {
    PoliceCameraScript* camera = c.camera.get();
    if (!camera || camera->maxAngle <= 0) continue;
    // Sweep position as a share of maxAngle: 20 degrees out of 40 gives 0.5, and the ends are -1
    // and 1. The check above keeps zero out of the division.
    const float m = glm::degrees(YawOf(camera->transform()->localRotation() * Vector3(0, 0, 1))) / camera->maxAngle;
    // Direction needs two readings, hence `seen`. A standstill counts as a hold only once a
    // direction is known, because the forecast reverses that direction when the hold ends.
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

void PoliceForecast::Forecast(double now, const Vector3& thief, float body) {
  constexpr float kLookAhead = static_cast<float>(kHorizon) * kStep;
  // How far from where he stands the thief's body can reach over the look-ahead (a walk is never
  // longer than the thief's speed allows; the corner of his square body), and a little more so
  // that rounding never leaves out one who could see him.
  const float thiefReach = Player_Control::kSpeed * kLookAhead + body * 1.4143f + 0.5f;
  auto tooFar = [&](const Vector3& from, float reach) {
    const float dx = from.x - thief.x, dz = from.z - thief.z;
    const float r = reach + thiefReach;
    return dx * dx + dz * dz > r * r;
  };
  for (Officer& o : officers_) {
    Policeman* cop = o.cop.get();
    engine::NavMeshAgent* agent = cop ? cop->selfAgent : nullptr;
    if (!cop || !agent || cop->hasNani || !cop->initiated) {
      // Seen tests this -1 step by step, so every entry must carry it. coneB and eye keep old
      // values, which are not read then.
      for (FloorRect& r : o.coneA) r.hx = -1;  // nothing to fear from him on patrol
      continue;
    }
    // His patrol as the game and his agent would walk it.
    Vector3 pos = cop->transform()->position();
    float speed = glm::length(agent->velocity());
    // He walks no faster than he goes now or his agent's top speed, and his cone reaches no
    // farther from him than its centre's distance and its half diagonal.
    const float walks = std::max(speed, agent->speed) * kLookAhead;
    const float cone = std::hypot(o.coneX, o.coneZ) + std::hypot(o.coneHX + kMargin, o.coneHZ + kMargin);
    if (tooFar(pos, walks + cone)) {
      for (FloorRect& r : o.coneA) r.hx = -1;
      continue;
    }
    float yawA = YawOf(cop->transform()->forward()), yawB = yawA;
    bool hasPath = agent->hasPath();
    Vector3 dest = agent->destination();
    auto points = cop->arrayOfPatrolPoints;
    int index = cop->patrolIndex;
    bool pausing = cop->waitRoutineRunning;
    // The elapsed time is capped at 1.5, so the rest cannot go below zero. A pause begun 0.5
    // seconds ago leaves 1.0.
    float pauseLeft = pausing ? 1.5f - static_cast<float>(now - std::max(o.pauseSince, now - 1.5)) : 0;
    const float turn = glm::radians(agent->angularSpeed) * kStep;
    for (int k = 0; k <= kHorizon; ++k) {
      if (k > 0) {
        Vector3 to = dest - pos;
        to.y = 0;
        const float remaining = hasPath ? glm::length(to) : 0;
        // The next point is taken 0.4 short of the present one, so he need not stop there. Having
        // no path counts as 0 remaining and picks a point at once.
        if (!pausing && remaining < 0.4f) {
          dest = points[static_cast<size_t>(index)];
          hasPath = true;
          if (++index >= Policeman::kPatrolPoints) {
            index = 0;
            // Without `loop` the pause starts when the last point is chosen, not when he arrives,
            // so he walks that leg while `pausing` is set. It lasts 90 steps, longer than the 48
            // forecast here.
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
        // The speed from which he can still brake to a stop at the target: acceleration 8 with
        // 0.25 to go gives 2. It matters only in a pause, when no further point follows.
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
        // Standing still gives no heading: atan2(0, 0) is 0 and would turn him towards +z.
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
      for (auto [rect, yaw] : {std::pair<FloorRect*, float>{&o.coneA[i], yawA}, {&o.coneB[i], yawB}}) {
        const float s = std::sin(yaw), c = std::cos(yaw);
        // Reverses the projection made in Watch, now with the forecast heading. At yaw pi/2, a
        // cone centred 2 straight ahead lies at pos.x + 2.
        rect->cx = pos.x + c * o.coneX + s * o.coneZ;
        rect->cz = pos.z - s * o.coneX + c * o.coneZ;
        rect->yaw = yaw;
        rect->hx = o.coneHX + kMargin;
        rect->hz = o.coneHZ + kMargin;
      }
    }
  }

  for (Camera& c : cameras_) {
    PoliceCameraScript* camera = c.camera.get();
    engine::BoxCollider* beam = c.beam.get();
    // Emptied before the checks that skip a camera, or Seen would still find beams from an earlier
    // frame.
    for (auto& list : c.beams) list.clear();
    // A camera that has seen him already follows him: the police know where he is.
    if (!camera || !beam || !beam->enabled() || camera->focusPlayer || camera->maxAngle <= 0) continue;
    const engine::OrientedBox box = beam->WorldBox();
    const Vector3 pivot = camera->transform()->position();
    // The beam turns about the camera: it stays within its centre's distance and its half
    // diagonal (with the margin) of the pivot.
    const float sweep = std::hypot(box.center.x - pivot.x, box.center.z - pivot.z) +
                        std::hypot(box.halfExtents.x + kMargin, box.halfExtents.z + kMargin);
    if (tooFar(pivot, sweep)) continue;
    const float beamYaw = YawOf(box.axes[2]);
    const float m = c.lastM;
    const bool holding = c.holdSince >= 0;
    for (int k = 0; k <= kHorizon; ++k) {
      const float tau = static_cast<float>(k) * kStep;
      // The sweep's range of positions at tau: one value once its motion is known.
      float lo, hi;
      // While the direction is unknown, the beam may have gone either way at one unit a second, so
      // the range widens with tau up to the ends.
      if (c.direction == 0) {
        lo = std::max(-1.0f, m - tau);
        hi = std::min(1.0f, m + tau);
      } else {
        int dir = c.direction;
        float at = m, t = tau;
        if (holding) {
          // What is left of a 2 second hold. Held for 1.5 at +1, with tau 0.8: hold is 0.5, t
          // becomes 0.3, dir becomes -1 and the beam is at 0.7.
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
      // Samples the range every 0.08 and includes `hi` itself: -0.1 to 0.1 gives -0.1, -0.02, 0.06
      // and 0.1. A known position gives one rectangle.
      for (float mm = lo;; mm = std::min(hi, mm + 0.08f)) {
        const float d = glm::radians(camera->maxAngle * (mm - m));
        const float sx = box.center.x - pivot.x, sz = box.center.z - pivot.z;
        FloorRect r;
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

bool PoliceForecast::Seen(const Track& walk, float body, int steps) const {
  for (int k = 1; k <= std::min(steps, kHorizon); ++k) {
    const size_t i = static_cast<size_t>(k);
    const Vector3& p = walk[i];
    for (const Officer& o : officers_) {
      if (o.coneA[i].hx < 0) continue;
      for (const FloorRect* cone : {&o.coneA[i], &o.coneB[i]}) {
        if (!Overlaps(*cone, p.x, p.z, body)) continue;
        // The ray runs level at eye height to the middle of the body, and is cast only after the
        // cheaper overlap test. At almost no distance `to / d` has no usable direction, so that
        // counts as seen.
        const Vector3 to = p - Vector3(o.eye[i].x, p.y, o.eye[i].z);
        const float d = glm::length(to);
        if (d < 1e-4f || !engine::Physics::Raycast(o.eye[i], to / d, d, o.blockers)) return true;
      }
    }
    for (const Camera& c : cameras_) {
      const PoliceCameraScript* camera = c.camera.get();
      for (const FloorRect& beam : c.beams[i])
        if (Overlaps(beam, p.x, p.z, body) &&
            (!camera || !camera->sightBlockers ||
             sight::CanSee(camera->transform()->position(), p, camera->sightBlockers)))
          return true;
    }
  }
  return false;
}

}  // namespace heist::app
