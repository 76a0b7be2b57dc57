/*
 * Starts a countdown on each enable and, when it runs out, destroys the object, hands it to the
 * storage manager or merely deactivates it.
 */
#include "game/actors/compo_timed_destroy.h"

#include "game/state/storage.h"
#include "platform/game_object.h"

void Compo_TimedDestroy::OnEnable() { StartRoutine(TimedRemoval()); }

engine::Routine Compo_TimedDestroy::TimedRemoval() {
  co_await engine::WaitSeconds{timer};
  switch (destroyType) {
    case DestroyType::total: engine::Destroy(gameObject()); break;
    case DestroyType::newDestroy: Manager_Storage::NewDestroy(gameObject()); break;
    case DestroyType::disable: gameObject()->SetActive(false); break;
  }
}
