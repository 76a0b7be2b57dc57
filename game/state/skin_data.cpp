#include "game/state/skin_data.h"

#include "game/level/manager_main.h"
#include "platform/log.h"

engine::PrefabRef Skin_Data::Skin() const {
  if (!skinVariant) return skin;
  // Without a controller (a shop preview, a test) the gender choice reads as male.
  Manager_Main* main = engine::Instance<Manager_Main>();
  const bool isMale = !main || !main->isMale || main->isMale->runtimeValue;
  if (isMale) {
    engine::Log::Info("ISMALE");
    return skin;
  }
  engine::Log::Info("VARIANT");
  return skinVariant;
}
