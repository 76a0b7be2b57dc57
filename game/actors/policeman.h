#pragma once
// A policeman: walks his patrol path back and forth (or round a loop), and once alerted freezes,
// then runs after the thief; within 1 unit the thief is busted.
#include <array>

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

 private:
  void StopChase();
};
