/*
 * Sets up the SDK's root object once: the first instance claims the slot, leaves its parent and
 * stays across scene loads, then builds its manager children.
 */
#include "sdk/core/velto_sdk_manager.h"

#include "platform/game_object.h"
#include "platform/world.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_singleton.h"
#include "sdk/core/velto_utility.h"
#include "sdk/privacy/velto_privacy_manager.h"
#include "sdk/rating/velto_rating_manager.h"

namespace VeltoInternal {
namespace {
engine::WorldStatic<engine::Ref<VeltoSDKManager>> g_instance;
}

VeltoSDKManager* VeltoSDKManager::instance() { return g_instance->get(); }

void VeltoSDKManager::Awake() {
  // A duplicate must stop here, or it would build a second set of managers before its object goes.
  if (!RegisterSingletonSilent(*g_instance, this)) return;
  // The engine's lines carry no stack traces, so there is nothing to switch off here.
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
  engine::Transform* own = transform();
  // A missing template logs an error and gives null, and the calls after it still run.
  VeltoUtility::CreateSubManager<VeltoPrivacyManager>(own, privacyManager);
  VeltoUtility::CreateSubManager<AnalyticsManagerHooks>(own, analyticsManager);
  VeltoUtility::CreateSubManager<AdsManagerHooks>(own, adsManager);
  VeltoUtility::CreateSubManager<ABTestManagerHooks>(own, abTestManager);
  VeltoUtility::CreateSubManager<VeltoRatingManager>(own, ratingManager);
}

}  // namespace VeltoInternal
