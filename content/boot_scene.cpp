/*
 * Builds the start-up scene from two objects: one holds the SDK manager with its five manager
 * templates assigned, the other asks for the game scene from its Start. The templates are assigned
 * straight after the component is added, so all five are in place before the loader object exists.
 */
#include "content/scenes.h"
#include "content/sdk_templates.h"
#include "platform/engine.h"
#include "sdk/ab_test/velto_ab_test_manager.h"
#include "sdk/ads/velto_ads_manager.h"
#include "sdk/analytics/velto_analytics_manager.h"
#include "sdk/core/velto_sdk_manager.h"

namespace heist::content {
namespace {

using engine::GameObject;

template <class T>
engine::PrefabRef ManagerTemplate() {
  // The class name serves twice: it names the template and the object the lambda creates, to which
  // T is the one component added.
  return engine::MakePrefab(T::kClassName, [] {
    GameObject* go = GameObject::Create(T::kClassName);
    go->AddComponent<T>();
    return go;
  });
}

// Moves on to the game scene once the bootstrap has made its managers.
class BootLoader : public engine::Behaviour {
 public:
  void Start() override { engine::SceneManager::LoadScene(kGameScene); }
};

}  // namespace

GameObject* AddSdkBootstrap() {
  GameObject* bootstrap = GameObject::Create("VeltoSDKManager");
  auto* sdk = bootstrap->AddComponent<VeltoInternal::VeltoSDKManager>();
  sdk->privacyManager = MakeVeltoPrivacyManagerTemplate();
  sdk->analyticsManager = ManagerTemplate<VeltoInternal::VeltoAnalyticsManager>();
  sdk->adsManager = ManagerTemplate<VeltoInternal::VeltoAdsManager>();
  sdk->abTestManager = ManagerTemplate<VeltoInternal::VeltoABTestManager>();
  sdk->ratingManager = MakeVeltoRatingManagerTemplate();
  return bootstrap;
}

void BuildBootScene() {
  AddSdkBootstrap();
  GameObject::Create("SceneLoader")->AddComponent<BootLoader>();
}

}  // namespace heist::content
