#pragma once
// A policeman: walks his patrol path back and forth (or round a loop), and once alerted freezes,
// then runs after the thief; within 1 unit the thief is busted.
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/world.h"

class Policeman : public engine::Behaviour {
 public:
  static constexpr int kPatrolPoints = 20;
  static constexpr int kLinePoints = 50;
  /// Chase tuning; the patrol's own tuning is authored on the template's agent.
  static constexpr float kChaseSpeed = 9, kChaseAngularSpeed = 1000, kChaseAcceleration = 30;

  /// The thief has been caught in this level; every chaser stops at his next frame.
  static engine::WorldStatic<bool> isBusted;

  // Set with the template.
  engine::GameObject* nani = nullptr;        // the surprise bubble; scale 0 when not shown
  engine::GameObject* lampSprite = nullptr;  // turned red when alerted
  engine::GameObject* lampLight = nullptr;   // turned red when alerted
  engine::LayerMask carLayer = 0;            // the layer of the thief's car

  bool loop = false;
  engine::Transform* selfTransform = nullptr;
  engine::Transform* selfChild = nullptr;  // the car test of the chase looks along its forward
  engine::Animator* selfAnimator = nullptr;
  int splineIndex = -1;
  int hashWalk = 0;
  bool hasNani = false;  // alerted: he never patrols again in this level
  engine::RaycastHit rayInfo;
  engine::NavMeshAgent* selfAgent = nullptr;
  bool initiated = false;
  std::array<engine::Vector3, kPatrolPoints> arrayOfPatrolPoints{};
  int patrolIndex = 0;
  bool waitRoutineRunning = false;

  void Awake() override;
  void Update() override;

  /// Set-up on the controller's path `_splineIndex`: stands at its start, draws it, starts walking.
  void InitPoliceman(int _splineIndex);
  void SetNextPatrolPoint();
  /// The vision cone saw him: alert and chase.
  void CallPlayerChase();
  engine::Routine Nani();
  engine::Routine NaniPoint();
  engine::Routine WaitRoutine();

  /// Alerts a policeman may take in one level, each a chase of its own that runs until the level
  /// ends: his own sighting and one from each camera that sees the thief (a camera alerts every
  /// officer, chasing or not). Counted up to kAlertsReserved, one more than the cameras of the
  /// best-watched authored house: a larger (tiled) house takes memory on its later alerts.
  static constexpr size_t kAlertsReserved = 6;
  static size_t AlertsIn(size_t _cameras) { return 1 + std::min(_cameras, kAlertsReserved - 1); }
  /// Routines one policeman runs at once at most with `_alerts` alerts: the wait at a patrol end,
  /// and for each alert the chase, its bubble and the bubble's scaling.
  static size_t RoutinesAtOnce(size_t _alerts) { return 1 + 3 * _alerts; }
  /// Makes the frames of those routines for `_officers` policemen now, on the calling thread, so
  /// that in play their waits and chases take no memory. Any policeman measures them: a frame's
  /// size is its routine's, not its officer's.
  void ReserveRoutineFrames(size_t _officers, size_t _alerts);

 private:
  void StopChase();
};
