/*
 * Starts an officer's chase when the thief's body enters his cone, unless he is already alerted or
 * walls block the line.
 */
#include "game/actors/policeman_cone_script.h"

#include "game/actors/policeman.h"
#include "game/actors/sight.h"
#include "platform/game_object.h"

namespace {
constexpr int kThiefBodyLayer = 12;
}

void Policeman_ConeScript::Awake() { sight::PrepareCanSee(); }

void Policeman_ConeScript::OnTriggerEnter(engine::Collider* other) {
  Policeman* officer = selfPoliceMan.get();
  if (!officer || officer->hasNani || !other || other->gameObject()->layer() != kThiefBodyLayer) return;
  // The 0.2 added below sets the height at which walls are gathered; the line itself is tested on
  // the floor plan.
  const engine::Vector3 from = officer->transform()->position();
  const engine::Vector3 to = other->transform()->position();
  // The walls between him and the thief, as the drawn cone shows them.
  if (sight::CanSee(from + engine::Vector3(0, 0.2f, 0), to, checkRaycastLayer)) officer->CallPlayerChase();
}
