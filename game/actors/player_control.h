#pragma once
// The thief: his entrance from the car, steering with a floating joystick under the finger,
// sliding along walls and following the floor, hiding in a cardboard box whenever the finger is
// lifted, the departure in the car and the bust.
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"

class Player_Control : public engine::Behaviour {
 public:
  /// Fixed walking speed, units a second.
  static constexpr float kSpeed = 8.7f;
  /// The anchor never trails the finger by more than this, in screen heights.
  static constexpr float kJoystickRadius = 0.1f;
  /// The box's size when he hides.
  static constexpr float kBoxScale = 1.55f;

  // Set with the template.
  engine::GameObject* cardBoard = nullptr;       // scaled to 0 when not hiding
  engine::PrefabRef bagExplodePS;                // the burst of the bag at a bust
  engine::GameObject* selfBag = nullptr;         // the bag mount; the bag skin is its child
  engine::Transform* cameraTransform = nullptr;  // the camera mount while he is played
  engine::LayerMask rayLayer = 0;                // what blocks walking

  // Found at set-up.
  engine::Transform* selfTransform = nullptr;
  engine::Transform* selfChild = nullptr;    // the visual that turns towards the walking direction
  engine::Transform* model = nullptr;        // "MeshParent/Hips": the body that shrinks in the box
  engine::Animator* selfAnim = nullptr;      // on his root
  engine::Collider* selfCollider = nullptr;  // his detectable body; on only while he walks

  engine::Vector3 initPos{0, 0, 0};
  engine::Vector3 bodyScale{1, 1, 1};
  bool isWalking = false;
  bool isGameOver = false;
  bool notEnabled = false;            // the current touch began over a widget
  bool hasOpenedCanvas = false;       // the first touch on the level opened the in-game screen
  engine::Vector3 initialP{0, 0, 0};  // the joystick anchor, in screen heights
  engine::Vector3 joyDelta{0, 0, 0};
  engine::Vector3 prevPos{0, 0, 0};
  engine::RaycastHit rayInfo;
  bool bagExplRunning = false;
  bool hasLeft = false;  // the departure has begun: no bust from now on

  /// Sets him up at the car spot and starts the entrance.
  void InitFunction(const engine::Vector3& _initPos);
  void Update() override;

  /// Crouch and grow the box.
  void HideInCardBoard();
  engine::Routine CardBoardScaleUp();
  engine::Routine CardBoardScaleDown();
  /// A contact of the car sensor (forwarded by ChildCollider): with loot, the departure.
  /// A level ends once: the departure and the bust each refuse once the other has begun, so in
  /// one frame the car's contact (the physics step) wins over a policeman's reach (his routine).
  void ManualTriggerEnter(engine::Collider* _col);
  void ManualCarDeparture();
  /// The bust, once; none after the departure has begun.
  void CallBagExplode();
  /// True once the level's end is decided for him: busted or gone in the car.
  bool HasEnded() const { return bagExplRunning || hasLeft; }
  engine::Routine DelayedGameOver();
  engine::Routine IntroMovement();
  engine::Transform* SelfTransform() const { return transform(); }

 private:
  void ConstantMove(const engine::Vector3& _pointer, bool _down, bool _held);
  engine::Routine BagExplode();

  engine::RoutineHandle growRoutine_, shrinkRoutine_;
};
