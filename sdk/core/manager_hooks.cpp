/*
 * Holds the slots through which the SDK core finds the analytics, ads and A/B test managers. A
 * later registration simply replaces an earlier one. The cohort event has its own slot, so
 * releasing the A/B test manager leaves its listeners in place.
 */
#include "sdk/core/manager_hooks.h"

#include "platform/world.h"

namespace VeltoInternal {
namespace {

engine::WorldStatic<engine::Ref<AnalyticsManagerHooks>> g_analytics;
engine::WorldStatic<engine::Ref<AdsManagerHooks>> g_ads;
engine::WorldStatic<engine::Ref<ABTestManagerHooks>> g_abTest;
engine::WorldStatic<engine::Event<const Velto::Cohort&>> g_onCohortSet;

// Clears the slot only if it still holds `self`, so an object that never registered can't remove
// the current manager.
template <class T>
void Release(engine::Ref<T>& slot, T* self) {
  if (slot.get() == self) slot.reset();
}

}  // namespace

AnalyticsManagerHooks* AnalyticsManagerHooks::Current() { return g_analytics->get(); }
void AnalyticsManagerHooks::RegisterAsCurrent() { *g_analytics = this; }
void AnalyticsManagerHooks::ReleaseCurrent() { Release(*g_analytics, this); }

AdsManagerHooks* AdsManagerHooks::Current() { return g_ads->get(); }
void AdsManagerHooks::RegisterAsCurrent() { *g_ads = this; }
void AdsManagerHooks::ReleaseCurrent() { Release(*g_ads, this); }

ABTestManagerHooks* ABTestManagerHooks::Current() { return g_abTest->get(); }
engine::Event<const Velto::Cohort&>& ABTestManagerHooks::onCohortSet() { return *g_onCohortSet; }
void ABTestManagerHooks::RegisterAsCurrent() { *g_abTest = this; }
void ABTestManagerHooks::ReleaseCurrent() { Release(*g_abTest, this); }

}  // namespace VeltoInternal
