#pragma once
// The SDK bootstrap: put in the first scene, it survives scene loads and creates the SDK managers
// as its children, in a fixed order, from the templates set on it.
#include "platform/component.h"
#include "platform/scene.h"

namespace VeltoInternal {

class VeltoSDKManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoSDKManager";

  /// The first bootstrap, or null.
  static VeltoSDKManager* instance();

  // One template per manager, each holding the manager component of its class.
  engine::PrefabRef privacyManager;
  engine::PrefabRef analyticsManager;
  engine::PrefabRef adsManager;
  engine::PrefabRef abTestManager;
  engine::PrefabRef ratingManager;

  /// Registers (a later copy destroys itself), survives scene loads, creates the managers.
  void Awake() override;
};

}  // namespace VeltoInternal
