/*
 * Walks an officer along points sampled from his path, then hands him to a chase routine once he
 * is alerted. InitPoliceman resets his state and has to succeed before Update does anything; from
 * then on Update feeds the agent through SetNextPatrolPoint. hasNani ends that patrol, so it no
 * longer overwrites the destinations set by Nani. Chasers share isBusted: the one who reaches the
 * thief sets it, and the others read it at their next frame and stop.
 */
#include "game/actors/policeman.h"

#include <algorithm>
#include <vector>

#include "game/actors/actor_sounds.h"
#include "game/actors/player_control.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "platform/frame_loop.h"
#include "platform/line_renderer.h"
#include "platform/path.h"
#include "platform/render_data.h"

engine::WorldStatic<bool> Policeman::isBusted;

namespace {
const engine::Color kAlertRed(1, 0, 0, 1);

// One phase of the bubble; t grows by the frame time before each scale.
engine::Routine ScaleBetween(engine::Transform* _node, engine::Vector3 _from, engine::Vector3 _to, float _duration) {
  // Time is added before the scale is written and the share is clamped, so the last pass lands
  // exactly on _to: with 0.04 s frames and a duration of 0.1 s, the shares are 0.4, 0.8 and 1.
  for (float t = 0; t < _duration;) {
    t += engine::Time::deltaTime();
    _node->SetLocalScale(glm::mix(_from, _to, engine::Clamp01(t / _duration)));
    co_await engine::NextFrame{};
  }
}
}  // namespace

void Policeman::Awake() {
  selfTransform = transform();
  selfChild = selfTransform->childCount() > 0 ? selfTransform->GetChild(0) : nullptr;
  selfAnimator = GetComponent<engine::Animator>();
  selfAgent = GetComponent<engine::NavMeshAgent>();
  hashWalk = engine::Animator::StringToHash("Walk");
}

void Policeman::InitPoliceman(int _splineIndex) {
  splineIndex = _splineIndex;
  StopAllRoutines();
  Manager_Main* main = engine::Instance<Manager_Main>();
  // A bad index leaves him with his old routines stopped and initiated unchanged, so a new officer
  // gets no patrol.
  if (!main || _splineIndex < 0 || _splineIndex >= static_cast<int>(main->currentSplines.size())) return;
  const engine::Path& path = *main->currentSplines[static_cast<size_t>(_splineIndex)];

  const engine::OrientedPoint start = path.GetPointAtIndex(0);
  // Without a surface he still stands at his start, facing along the path.
  if (!selfAgent || !selfAgent->Warp(start.position)) selfTransform->SetPosition(start.position);
  selfTransform->SetRotation(start.rotation);
  loop = path.isLoop();
  if (selfAnimator) selfAnimator->SetBool(hashWalk, true);
  if (nani) nani->transform()->SetLocalScale({0, 0, 0});
  *isBusted = false;

  std::vector<engine::Vector3> line(kLinePoints);
  for (int k = 0; k < kLinePoints; ++k)
    line[static_cast<size_t>(k)] = path.GetPoint(k * 0.02f).position + engine::Vector3(0, 0.12f, 0);
  if (auto* lineRenderer = GetComponentInChildren<engine::LineRenderer>(true)) {
    lineRenderer->SetPositions(line);
    engine::Transform* lineNode = lineRenderer->transform();
    // The start and end markers stay on the floor of the house while he walks.
    Manager_Generator* generator = engine::Instance<Manager_Generator>();
    engine::GameObject* level = generator ? generator->GetCurrentLevel() : nullptr;
    const int markers = std::min(2, lineNode->childCount());
    std::vector<engine::Transform*> ends;
    // The children are collected first, because reparenting takes them out of lineNode and would
    // shift the indexes still to be read.
    for (int i = 0; i < markers; ++i) ends.push_back(lineNode->GetChild(i));
    for (size_t i = 0; i < ends.size(); ++i) {
      ends[i]->SetParent(level ? level->transform() : nullptr, true);
      ends[i]->SetPosition(i == 0 ? line.front() : line.back());
    }
  }

  for (int i = 0; i < kPatrolPoints; ++i)
    arrayOfPatrolPoints[static_cast<size_t>(i)] = path.GetPoint(static_cast<float>(i) / (kPatrolPoints - 1)).position;
  patrolIndex = 0;
  // StopAllRoutines may have cut off a wait before it cleared this flag; left true, it would make
  // SetNextPatrolPoint return at once.
  waitRoutineRunning = false;
  hasNani = false;
  if (selfAgent) selfAgent->autoBraking = false;
  initiated = true;
  SetNextPatrolPoint();
}

void Policeman::SetNextPatrolPoint() {
  if (waitRoutineRunning) return;
  if (selfAgent) selfAgent->SetDestination(arrayOfPatrolPoints[static_cast<size_t>(patrolIndex)]);
  // The index moves on after the point is sent. On an open path the twentieth point brings it to
  // 20: it returns to 0, the array is reversed, and the wait starts as he is sent to that end, not
  // when he arrives. After the wait the first point sent is that same end, then the one before it.
  ++patrolIndex;
  if (patrolIndex < kPatrolPoints) return;
  patrolIndex = 0;
  if (loop) return;
  std::reverse(arrayOfPatrolPoints.begin(), arrayOfPatrolPoints.end());
  StartRoutine(WaitRoutine());
}

void Policeman::Update() {
  if (!initiated || hasNani || !selfAgent) return;
  if (selfAgent->remainingDistance() < 0.4f) SetNextPatrolPoint();
  const engine::Vector3 v = selfAgent->velocity();
  if (selfAnimator) selfAnimator->SetBool(hashWalk, glm::dot(v, v) > 1.0f);
}

void Policeman::ReserveRoutineFrames(size_t _officers, size_t _alerts) {
  using engine::Routine;
  // Example: 3 officers with 6 alerts give 18 chases, so 3 waits and 18 each of the chase, the
  // bubble and its scaling: 57 frames, the same as 3 times RoutinesAtOnce(6).
  const size_t chases = _officers * _alerts;
  Routine::ReserveFrames({
      {Routine::FrameBytesOf([this] { return WaitRoutine(); }), _officers},
      {Routine::FrameBytesOf([this] { return Nani(); }), chases},
      {Routine::FrameBytesOf([this] { return NaniPoint(); }), chases},
      {Routine::FrameBytesOf([] { return ScaleBetween(nullptr, {}, {}, 0); }), chases},
  });
}

engine::Routine Policeman::WaitRoutine() {
  waitRoutineRunning = true;
  // Braking is on only for the stop at the end of the path; between patrol points it stays off so
  // he does not slow at each one.
  if (selfAgent) selfAgent->autoBraking = true;
  co_await engine::WaitSeconds{1.5f};
  waitRoutineRunning = false;
  if (selfAgent) selfAgent->autoBraking = false;
}

void Policeman::CallPlayerChase() {
  hasNani = true;
  StartRoutine(Nani());
}

engine::Routine Policeman::Nani() {
  // The bubble runs beside the chase: its phases take about 1.1 s, longer than the 0.75 s freeze,
  // and waiting for them here would delay the run.
  StartRoutine(NaniPoint());
  if (selfAnimator) selfAnimator->SetTrigger("Nani");
  ActorSounds::onSpotted->Invoke();
  if (selfAgent) {
    selfAgent->speed = kChaseSpeed;
    selfAgent->angularSpeed = kChaseAngularSpeed;
    selfAgent->acceleration = kChaseAcceleration;
    selfAgent->Stop();
  }
  if (lampSprite)
    if (auto* sprite = lampSprite->GetComponentInChildren<engine::SpriteRenderer>(true)) sprite->color = kAlertRed;
  if (lampLight)
    if (auto* light = lampLight->GetComponentInChildren<engine::Light>(true)) light->color = kAlertRed;
  co_await engine::WaitSeconds{0.75f};

  if (selfAgent) selfAgent->Resume();
  if (selfAnimator) selfAnimator->SetBool("Run", true);
  Manager_Main* main = engine::Instance<Manager_Main>();
  const engine::Ref<engine::GameObject> thief = main ? main->playerInstance : nullptr;
  for (;;) {
    if (*isBusted) {
      StopChase();
      if (thief && thief->activeInHierarchy())
        if (auto* control = thief->GetComponent<Player_Control>()) control->CallBagExplode();
      co_return;
    }
    const engine::Vector3 forward = selfChild ? selfChild->forward() : selfTransform->forward();
    if (engine::Physics::Raycast(selfTransform->position() + engine::Vector3(0, 0.5f, 0), forward, 1.0f, carLayer,
                                 &rayInfo)) {
      StopChase();  // he reached the thief's car
      co_return;
    }
    if (!thief) {
      StopChase();  // the level was rebuilt under him
      co_return;
    }
    engine::Transform* target = thief->transform();
    // He heads for a spot 0.8 ahead of the thief, still within the catching distance of 1, while
    // the catch below is measured to the thief himself.
    if (selfAgent && selfAgent->isOnNavMesh()) selfAgent->SetDestination(target->position() + target->forward() * 0.8f);
    if (glm::distance(target->position(), selfTransform->position()) < 1.0f) {
      StopChase();
      // Once he is in the car (or busted by another) reaching his spot busts no one. Otherwise
      // the bust happens in the frame he is reached, so the car cannot take him a frame later.
      auto* control = thief->GetComponent<Player_Control>();
      if (thief->activeInHierarchy() && !(control && control->HasEnded())) {
        *isBusted = true;
        if (control) control->CallBagExplode();
      }
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

// Leaves hasNani set, so he stays where the chase ended instead of going back to his patrol.
void Policeman::StopChase() {
  if (selfAnimator) {
    selfAnimator->SetBool(hashWalk, false);
    selfAnimator->SetBool("Run", false);
    selfAnimator->SetTrigger("Stop");
  }
  if (selfAgent) selfAgent->Stop();
}

engine::Routine Policeman::NaniPoint() {
  if (!nani) co_return;
  engine::Transform* bubble = nani->transform();
  co_await ScaleBetween(bubble, engine::Vector3(0), engine::Vector3(2), 0.1f);
  co_await ScaleBetween(bubble, engine::Vector3(2), engine::Vector3(1.5f), 0.1f);
  co_await engine::WaitSeconds{0.8f};
  co_await ScaleBetween(bubble, engine::Vector3(1.5f), engine::Vector3(0), 0.1f);
}
