#pragma once
// Templates (prefabs), instantiation and scenes.
#include <functional>
#include <memory>
#include <string>

#include "platform/game_object.h"

namespace engine {

/// A named builder of a hierarchy with its field values. The builder creates and returns the
/// root; while it runs, no life-cycle call is made, so fields can be set before Awake.
class Prefab {
 public:
  using Builder = std::function<GameObject*()>;
  Prefab(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
  const std::string& name() const { return name_; }
  /// Runs the builder (used by Instantiate; the result is not yet awake).
  GameObject* Build() const { return builder_(); }

 private:
  std::string name_;
  Builder builder_;
};
using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef MakePrefab(std::string name, Prefab::Builder builder) {
  return std::make_shared<const Prefab>(std::move(name), std::move(builder));
}

/// A fresh copy named "<name>(Clone)" with the template's own local placement under `parent`
/// (null: a root). Awake/OnEnable run before it returns.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// The same, placed at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
inline GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr) {
  return prefab ? Instantiate(*prefab, parent) : nullptr;
}
inline GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
  return prefab ? Instantiate(*prefab, position, rotation, parent) : nullptr;
}

/// Runs `build` with the life cycle held back, then wakes every object it created, in creation
/// order. Scene builders and templates use it; nesting is allowed.
void BuildHierarchy(const std::function<void()>& build);

/// Scenes are registered builders, loaded by name.
class SceneManager {
 public:
  using Builder = std::function<void()>;
  /// Process-wide: content registers its scenes once.
  static void Register(const std::string& name, Builder builder);
  static bool Exists(const std::string& name);
  /// At the end of the frame, destroys every root not kept across scene loads and builds the
  /// named scene. An unknown name logs an error and changes nothing.
  static void LoadScene(const std::string& name);
  /// Builds the scene now (for the first scene at start-up and for tests).
  static void LoadSceneImmediate(const std::string& name);
  static const std::string& ActiveSceneName();
};

}  // namespace engine
