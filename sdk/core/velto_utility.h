#pragma once
// Creating SDK managers and back-ends as child objects named after their class. A class states
// its name in `static constexpr const char* kClassName`.
#include "platform/game_object.h"
#include "platform/scene.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {

class VeltoUtility {
 public:
  /// A new object named T::kClassName under `parentTransform` (keeping its local placement) with a
  /// new T on it. The object wakes (Awake, OnEnable) before this returns.
  template <class T>
  static T* CreateSubManager(engine::Transform* parentTransform) {
    engine::GameObject* go = engine::GameObject::Create(T::kClassName, parentTransform);
    return go->AddComponent<T>();
  }

  /// A copy of `componentPrefab` under `parentTransform`, its object named T::kClassName; the T
  /// found on the copy's root. Null (with an error line) when the template is missing or holds
  /// no T.
  template <class T>
  static T* CreateSubManager(engine::Transform* parentTransform, const engine::PrefabRef& componentPrefab) {
    if (!componentPrefab) {
      VeltoSDKLog::LogError(std::string("VeltoUtility : CreateSubManager : no template for ") + T::kClassName);
      return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(componentPrefab, parentTransform);
    if (!go) return nullptr;
    go->name = T::kClassName;
    T* component = go->GetComponent<T>();
    if (!component)
      VeltoSDKLog::LogError(std::string("VeltoUtility : CreateSubManager : template '") + componentPrefab->name() +
                            "' holds no " + T::kClassName);
    return component;
  }
};

}  // namespace VeltoInternal
