/*
 * Runs the thief from his entrance to his end. InitFunction must come first: it sets him up and
 * starts the walk in, and Update does nothing until then. After that a press or drag steers him
 * through ConstantMove, and letting go hides him under the box, both just while the controller's
 * playerCanMove flag is set. Two routines shrink and grow the box, and each is stopped before the
 * other starts because they write the same scales. He ends either by car, through a trigger
 * contact, or by a bust; both check HasEnded first.
 */
#include "game/actors/player_control.h"

#include "game/actors/actor_haptics.h"
#include "game/actors/actor_sounds.h"
#include "game/actors/camera_script.h"
#include "game/actors/manager_player_input.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_main_scene.h"
#include "platform/frame_loop.h"
#include "platform/input.h"

namespace {

constexpr int kCarTriggerLayer = 15;

bool CanMove() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  return main && main->playerCanMove && main->playerCanMove->runtimeValue;
}

// The first node of that name in the hierarchy, depth first.
engine::Transform* FindDeep(engine::Transform* _from, const std::string& _name) {
  for (engine::Transform* child : _from->children()) {
    if (child->gameObject()->name == _name) return child;
    if (engine::Transform* found = FindDeep(child, _name)) return found;
  }
  return nullptr;
}

void SetScale(engine::GameObject* _object, const engine::Vector3& _scale) {
  if (_object) _object->transform()->SetLocalScale(_scale);
}

// The box routines' per-frame blend, kept out of line: inlined into them, GCC 12 at -O2 built the
// blended scale from registers it had filled before the routine's last suspension, which hold
// whatever the resuming caller left there (the box read back as garbage in optimised builds).
[[gnu::noinline]] void BlendScales(engine::GameObject* _box, const engine::Vector3& _boxFrom,
                                   const engine::Vector3& _boxTo, engine::Transform* _body,
                                   const engine::Vector3& _bodyFrom, const engine::Vector3& _bodyTo, float _f) {
  SetScale(_box, glm::mix(_boxFrom, _boxTo, _f));
  if (_body) _body->SetLocalScale(glm::mix(_bodyFrom, _bodyTo, _f));
}

}  // namespace

void Player_Control::InitFunction(const engine::Vector3& _initPos) {
  selfTransform = transform();
  selfChild = selfTransform->childCount() > 0 ? selfTransform->GetChild(0) : nullptr;
  selfAnim = GetComponent<engine::Animator>();
  selfCollider = gameObject()->GetComponentInChildren<engine::Collider>(true);
  initPos = _initPos;
  selfTransform->SetPosition(_initPos);
  prevPos = _initPos;
  if (selfChild) selfChild->SetLocalRotation(engine::IdentityRotation());
  // Off during the entrance; ConstantMove switches it on once the player steers.
  if (selfCollider) selfCollider->SetEnabled(false);
  isWalking = isGameOver = false;
  engine::Transform* meshParent = FindDeep(selfTransform, "MeshParent");
  model = meshParent ? meshParent->Find("Hips") : nullptr;
  // Remembered as his full size. The box routines halve it and return to it, so it has to be read
  // while he stands at his normal scale.
  if (model) bodyScale = model->localScale();
  // The camera rig is mounted on him once he has walked in, in play.
  if (cameraTransform) cameraTransform->ReserveChildren(cameraTransform->childCount() + 1);
  StartRoutine(IntroMovement());
}

engine::Routine Player_Control::IntroMovement() {
  const engine::Vector3 start = initPos, target = initPos + engine::Vector3(0, 0, 1.5f);
  for (float t = 0; t < 0.4f;) {
    // Time is added before the blend, so the last pass runs with f clamped to 1.
    t += engine::Time::deltaTime();
    const float f = engine::Clamp01(t / 0.4f);
    selfTransform->SetPosition(glm::mix(start, target, f));
    selfTransform->SetLocalScale(glm::mix(engine::Vector3(0), engine::Vector3(1), f));
    co_await engine::NextFrame{};
  }
  selfTransform->SetLocalScale({1, 1, 1});
  selfTransform->SetPosition(target);
  // A thief replaced during his entrance (Back rebuilds him twice) is on his way out: the rig
  // must not ride on him.
  Manager_Main* main = engine::Instance<Manager_Main>();
  const bool current = !main || main->GetPlayer() == gameObject();
  if (CameraScript* rig = engine::Instance<CameraScript>(); rig && current) rig->SetTargetTransform(cameraTransform);
  if (selfAnim) selfAnim->SetTrigger("Stop");
  if (UI_MainScene* menu = engine::Instance<UI_MainScene>()) {
    menu->CallTutoMove();
    menu->EnableButtons();
  }
}

void Player_Control::Update() {
  if (!selfTransform) return;  // not set up yet
  const bool down = engine::Input::GetMouseButtonDown(0);
  const bool held = engine::Input::GetMouseButton(0);
  const bool up = engine::Input::GetMouseButtonUp(0);
  const engine::Vector3 pointer = engine::Input::touchCount() > 0
                                      ? engine::Vector3(engine::Input::GetTouch(0).position, 0)
                                      : engine::Input::mousePosition();

  // A press that begins on a widget is ignored until it is released, even if the finger slides off
  // the widget meanwhile.
  if (down && Manager_PlayerInput::IsPointerOverUIObject()) notEnabled = true;
  if (!hasOpenedCanvas && (down || held) && !notEnabled) {
    hasOpenedCanvas = true;
    if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->inGameScene)
      main->inGameScene->OpenScene();
  }
  if (!notEnabled) {
    ConstantMove(pointer, down, held);
    if (up && CanMove()) {
      joyDelta = {0, 0, 0};
      HideInCardBoard();
    }
  }
  // Cleared last, so that the release of such a press does not send him into the box above.
  if (up) notEnabled = false;
}

// Also called on frames without a press, so that the second half can see he has stopped and end
// the run animation.
void Player_Control::ConstantMove(const engine::Vector3& _pointer, bool _down, bool _held) {
  const bool canMove = CanMove();
  if (_down && canMove) {
    if (selfAnim) selfAnim->SetBool("Crouch", false);
    // A quick tap can leave either routine half way, and two at once would overwrite each other's
    // scales.
    StopRoutine(growRoutine_);
    StopRoutine(shrinkRoutine_);
    shrinkRoutine_ = StartRoutine(CardBoardScaleDown());
    initialP = Manager_PlayerInput::MouseToRatio(_pointer);
  }
  if ((_down || _held) && canMove) {
    // A press held since before he could move did not start CardBoardScaleDown, so the collider
    // may still be off here.
    if (selfCollider && !selfCollider->enabled()) selfCollider->SetEnabled(true);
    const engine::Vector3 finger = Manager_PlayerInput::MouseToRatio(_pointer);
    joyDelta = finger - initialP;
    const float length = glm::length(joyDelta);
    // Compares squares: 0.01 stands for a drag of a tenth of the screen's height. Beyond that the
    // stick's origin is pulled along, kJoystickRadius behind the finger, so that reversing takes
    // effect without first travelling all the way back.
    if (glm::dot(joyDelta, joyDelta) > 0.010000001f) initialP = finger - joyDelta / length * kJoystickRadius;
    // Just the direction counts, so he moves at one speed however long the drag is. A finger that
    // has not moved gives zero instead of a division by zero.
    joyDelta = length > 0 ? joyDelta / length : engine::Vector3(0);

    const engine::Vector3 step = engine::Vector3(joyDelta.x, 0, joyDelta.y) * engine::Time::deltaTime() * kSpeed;
    const float sx = step.x, sz = step.z;
    engine::Vector3 position = selfTransform->position();
    const engine::Vector3 origin = position + engine::Vector3(0, 0.2f, 0);
    // Each axis has its own ray, so a diagonal push against a wall still slides him along it. The
    // rays look 0.1 past the step: a step of 0.05 is refused when something on rayLayer lies
    // within 0.15.
    const bool hitX = engine::Physics::Raycast(origin, {sx, 0, 0}, std::abs(sx) + 0.1f, rayLayer, &rayInfo);
    const bool hitZ = engine::Physics::Raycast(origin, {0, 0, sz}, std::abs(sz) + 0.1f, rayLayer, &rayInfo);
    if (!hitX) position.x += sx;
    if (!hitZ) position.z += sz;
    // The ray starts 0.2 above his position and is 0.5 long, so while he is upright it finds
    // ground down to 0.3 below him. With no hit he keeps his height.
    if (engine::Physics::Raycast(origin, -selfTransform->up(), 0.5f, engine::Physics::kAllLayers, &rayInfo))
      position.y = rayInfo.point.y;
    selfTransform->SetPosition(position);
  }

  const engine::Vector3 position = selfTransform->position();
  // Judged by where he really got to, not by the input: pushing straight into a wall does not make
  // him run.
  if (position != prevPos) {
    if (!isWalking && selfAnim) selfAnim->SetBool("Run", true);
    isWalking = true;
  } else {
    if (isWalking && selfAnim) selfAnim->SetBool("Run", false);
    isWalking = false;
  }
  const engine::Vector3 moved = position - prevPos;
  // The square of about 0.03 units. Smaller moves do not turn him, and a zero move, which has no
  // direction to normalise, is kept out.
  if (selfChild && glm::dot(moved, moved) > 0.001f) {
    const engine::Quaternion look = engine::LookRotation(glm::normalize(moved), selfTransform->up());
    // Turns by a share of the remaining angle: a fifth in a frame of 0.02 seconds. The clamp stops
    // frames longer than 0.1 seconds from overshooting.
    selfChild->SetLocalRotation(glm::slerp(selfChild->localRotation(), look, engine::Clamp01(engine::Time::deltaTime() * 10.0f)));
  }
  prevPos = position;
}

void Player_Control::HideInCardBoard() {
  if (selfAnim) selfAnim->SetBool("Crouch", true);
  StopRoutine(shrinkRoutine_);
  StopRoutine(growRoutine_);
  growRoutine_ = StartRoutine(CardBoardScaleUp());
}

engine::Routine Player_Control::CardBoardScaleUp() {
  // Stays off while he is in the box; the next steering press brings it back.
  if (selfCollider) selfCollider->SetEnabled(false);
  // The box pops up to 1.2 times its size and then settles, while the body shrinks towards half
  // during the first stage.
  const engine::Vector3 big(kBoxScale * 1.2f), full(kBoxScale);
  for (float t = 0; t < 0.15f; t += engine::Time::deltaTime()) {
    BlendScales(cardBoard, engine::Vector3(0), big, model, bodyScale, bodyScale * 0.5f, t / 0.15f);
    co_await engine::NextFrame{};
  }
  for (float t = 0; t < 0.1f; t += engine::Time::deltaTime()) {
    // No body is passed here, so it keeps the scale the first stage left it with.
    BlendScales(cardBoard, big, full, nullptr, bodyScale, bodyScale, t / 0.1f);
    co_await engine::NextFrame{};
  }
}

engine::Routine Player_Control::CardBoardScaleDown() {
  if (selfCollider) selfCollider->SetEnabled(true);
  // Starts from the scales as they are now, so a press while the box is still growing reverses it
  // without a jump.
  const engine::Vector3 box = cardBoard ? cardBoard->transform()->localScale() : engine::Vector3(0);
  const engine::Vector3 body = model ? model->localScale() : bodyScale;
  for (float t = 0; t < 0.2f; t += engine::Time::deltaTime()) {
    BlendScales(cardBoard, box, engine::Vector3(0), model, body, bodyScale, t / 0.2f);
    co_await engine::NextFrame{};
  }
}

// Receives the contacts that ChildCollider passes up. Those off the car's layer are ignored, and
// so is the car itself while tmpItemCount is 0.
void Player_Control::ManualTriggerEnter(engine::Collider* _col) {
  if (!_col || _col->gameObject()->layer() != kCarTriggerLayer) return;
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (main && main->tmpItemCount > 0) ManualCarDeparture();
}

void Player_Control::ManualCarDeparture() {
  if (HasEnded()) return;
  hasLeft = true;
  selfTransform->SetPosition(initPos);
  ActorSounds::onCarDeparture->Invoke();
  // Started on the controller, so it does not depend on the thief's own routines going on.
  if (Manager_Main* main = engine::Instance<Manager_Main>()) main->StartRoutine(main->CarDepartureRoutine());
}

void Player_Control::CallBagExplode() {
  if (HasEnded()) return;
  bagExplRunning = true;
  ActorSounds::onBust->Invoke();
  // Everything he was doing (the entrance, the box) ends with the bust.
  StopAllRoutines();
  // Has to follow the stop above, which would otherwise end this routine as well.
  StartRoutine(BagExplode());
}

engine::Routine Player_Control::BagExplode() {
  // The bust may have cut a box routine short or caught him crouched at half size, so the body is
  // put back to full size here and the box is scaled away below.
  if (model) model->SetLocalScale(bodyScale);
  ActorHaptics::Trigger(engine::HapticType::Failure);
  isGameOver = true;
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (UI_InGame* hud = engine::Instance<UI_InGame>()) hud->CallEndText(true);
  // CanMove reads this value, so from here on a press neither steers nor hides him.
  if (main && main->playerCanMove) main->playerCanMove->runtimeValue = false;
  if (selfBag) {
    if (bagExplodePS) engine::Instantiate(bagExplodePS, selfBag->transform()->position(), engine::IdentityRotation());
    selfBag->SetActive(false);
  }
  SetScale(cardBoard, {0, 0, 0});
  if (selfAnim) selfAnim->SetTrigger("Hit");
  // A routine of its own, so that its wait does not hold up the police car.
  StartRoutine(DelayedGameOver());
  if (main) main->CallPoliceCar();
  // Nothing is left to do after this frame; the await is what makes the function a coroutine.
  co_await engine::NextFrame{};
}

engine::Routine Player_Control::DelayedGameOver() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (CameraScript* rig = engine::Instance<CameraScript>(); rig && main)
    rig->SetTargetTransform(main->cameraTransformBase.get());
  co_await engine::WaitSeconds{1.5f};
  // Looked up again, since the controller found before the wait may be gone by now.
  if (Manager_Main* m = engine::Instance<Manager_Main>()) m->CallGameOver(true);
}
