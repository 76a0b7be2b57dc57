#pragma once
// The SDK managers' singleton convention: the first instance keeps the slot, a later copy
// destroys its own scene object.
#include "platform/game_object.h"
#include "platform/object.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {

inline constexpr const char* kSingletonWarning = "A singleton can only be instantiated once!";

/// Silent variant. Returns false when `self` was a duplicate (its object is being destroyed).
template <class T, class U>
bool RegisterSingletonSilent(engine::Ref<T>& slot, U* self) {
  if (slot && slot.get() != self) {
    engine::Destroy(self->gameObject());
    return false;
  }
  slot = self;
  return true;
}

/// Warning variant: a duplicate logs the warning before it destroys its object.
template <class T, class U>
bool RegisterSingletonWithWarning(engine::Ref<T>& slot, U* self) {
  if (slot && slot.get() != self) {
    VeltoSDKLog::LogWarning(kSingletonWarning);
    engine::Destroy(self->gameObject());
    return false;
  }
  slot = self;
  return true;
}

/// Clears the slot if it still points at `self`.
template <class T, class U>
void ReleaseSingleton(engine::Ref<T>& slot, U* self) {
  if (slot.get() == self) slot.reset();
}

}  // namespace VeltoInternal
