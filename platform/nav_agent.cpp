#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/navigation.h"
#include "platform/world.h"

namespace engine {

namespace {

struct AgentRegistry {
  std::vector<NavMeshAgent*> agents;  // in the order they were enabled
  int systemId = 0;
};
WorldStatic<AgentRegistry> g_agents;

// Positions that rounding puts a hair off a walkable cell still count as on the surface.
constexpr float kOnSurfaceTolerance = 0.05f;
constexpr float kArrivalEpsilon = 1e-4f;

bool OnSurface(const NavSurface& surface, const Vector3& p) {
  return surface.IsOnSurface(p) || surface.SamplePosition(p, kOnSurfaceTolerance, nullptr);
}

}  // namespace

void NavMeshAgent::OnEnable() {
  AgentRegistry& reg = g_agents.get();
  if (reg.systemId == 0)
    reg.systemId = World::Current().AddSystem(FramePhase::AfterLateUpdate, [] { StepAll(Time::deltaTime()); });
  reg.agents.push_back(this);
  // A path's corners: room for the longest a house gives, before play.
  corners_.reserve(64);
  plan_.reserve(64);
}

void NavMeshAgent::OnDisable() { std::erase(g_agents.get().agents, this); }

void NavMeshAgent::StepAll(float deltaTime) {
  // Moving calls no game code, so the list cannot change under the loop.
  for (NavMeshAgent* agent : g_agents.get().agents)
    if (agent->isActiveAndEnabled()) agent->Move(deltaTime);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavSurface* surface = NavSurface::Active();
  Vector3 hit;
  if (!surface || !surface->SamplePosition(position, surface->settings().maxSnapDistance, &hit)) return false;
  transform()->SetPosition(hit);
  ResetPath();
  return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavSurface* surface = NavSurface::Active();
  if (!surface) return false;
  const Vector3 position = transform()->position();
  if (!OnSurface(*surface, position)) return false;
  Vector3 snapped;
  const int goalCell = surface->NearestCell(target, &snapped);
  if (goalCell < 0) return false;
  if (hasPath_ && goalCell == goalCell_ && surfaceId_ == surface->id() && position == placed_ &&
      nextCorner_ < corners_.size()) {
    // The same goal cell: keep the path and move its end, if the last leg still reaches it.
    const Vector3 from = corners_.size() - nextCorner_ >= 2 ? corners_[corners_.size() - 2] : position;
    if (surface->LineOfSight(from, snapped)) {
      corners_.back() = snapped;
      destination_ = snapped;
      return true;
    }
  }
  if (!surface->FindPath(position, target, plan_)) return false;
  goalCell_ = goalCell;
  std::swap(corners_, plan_);
  nextCorner_ = 0;
  destination_ = corners_.back();
  hasPath_ = true;
  surfaceId_ = surface->id();
  placed_ = position;
  return true;
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  nextCorner_ = 0;
  hasPath_ = false;
  currentSpeed_ = 0;
  velocity_ = {0, 0, 0};
}

float NavMeshAgent::PathLength(const Vector3& from) const {
  float total = 0;
  Vector3 p = from;
  for (size_t i = nextCorner_; i < corners_.size(); ++i) {
    total += glm::distance(p, corners_[i]);
    p = corners_[i];
  }
  return total;
}

float NavMeshAgent::remainingDistance() const { return hasPath_ ? PathLength(transform()->position()) : 0.0f; }

bool NavMeshAgent::isOnNavMesh() const {
  const NavSurface* surface = NavSurface::Active();
  return surface && OnSurface(*surface, transform()->position());
}

Vector3 NavMeshAgent::Advance(Vector3 position, float distance) {
  while (distance > 0 && nextCorner_ < corners_.size()) {
    const Vector3& corner = corners_[nextCorner_];
    const float d = glm::distance(position, corner);
    if (d <= distance) {
      position = corner;
      distance -= d;
      ++nextCorner_;
    } else {
      position += (corner - position) * (distance / d);
      distance = 0;
    }
  }
  return position;
}

void NavMeshAgent::Move(float dt) {
  NavSurface* surface = NavSurface::Active();
  if (!surface) {
    currentSpeed_ = 0;
    velocity_ = {0, 0, 0};
    return;
  }
  const bool replan = surfaceId_ != surface->id() || transform()->position() != placed_;
  if (hasPath_ && replan && !SetDestination(destination_)) ResetPath();
  if (!hasPath_ || dt <= 0) {
    if (!hasPath_) velocity_ = {0, 0, 0};
    return;
  }

  Transform* t = transform();
  const Vector3 start = t->position();
  const float toStop = PathLength(start) - stoppingDistance;
  float wanted = isStopped ? 0.0f : speed;
  // Braking from v by a·dt a frame covers v²/2a + v·dt/2: aim for the speed that comes to rest
  // at the stop, so the last frames slow down smoothly instead of halting from speed.
  if (autoBraking && !isStopped) {
    const float a = acceleration, h = 0.5f * dt;
    wanted = std::min(wanted, a * (std::sqrt(h * h + 2 * std::max(0.0f, toStop) / std::max(a, 1e-6f)) - h));
  }
  currentSpeed_ = MoveTowards(currentSpeed_, std::max(0.0f, wanted), acceleration * dt);
  const float step = currentSpeed_ * dt;

  Vector3 position;
  bool arrived = false;
  if (!isStopped && toStop <= step + kArrivalEpsilon) {
    position = Advance(start, std::max(0.0f, toStop));
    arrived = true;
  } else {
    position = Advance(start, step);
    arrived = nextCorner_ >= corners_.size();
  }
  t->SetPosition(position);
  placed_ = t->position();

  const Vector3 moved = position - start;
  if (arrived) {
    corners_.clear();
    nextCorner_ = 0;
    hasPath_ = false;
    currentSpeed_ = 0;
    velocity_ = {0, 0, 0};
  } else {
    const Vector3 ahead = corners_[nextCorner_] - position;
    const float len = glm::length(ahead);
    velocity_ = len > 0 ? ahead / len * currentSpeed_ : Vector3(0, 0, 0);
  }

  // Face the way the agent went this frame (or is about to go), turning at most angularSpeed.
  Vector3 facing = glm::length(moved) > 1e-6f ? moved : velocity_;
  facing.y = 0;
  if (glm::length(facing) > 1e-6f)
    t->SetRotation(RotateTowards(t->rotation(), LookRotation(facing), std::max(0.0f, angularSpeed) * dt));
}

}  // namespace engine
