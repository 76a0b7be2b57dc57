/*
 * Keeps a process-wide table of scene builders by name, loads scenes into the current world and
 * instantiates prefabs there. A load request only checks and stores the name, while an immediate
 * load tears down the old roots and runs the builder. Builds run between BeginBuild and EndBuild,
 * so parenting and placement are done before the new objects wake.
 */
#include "platform/scene.h"

#include <map>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {
struct SceneRegistry {
  std::map<std::string, SceneManager::Builder> builders;
};
SceneRegistry& Scenes() {
  static SceneRegistry r;
  return r;
}
}  // namespace

void World::RequestSceneLoad(const std::string& name) {
  if (!Scenes().builders.count(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return;
  }
  // A later request overwrites an earlier one still waiting; an unknown name leaves the earlier
  // one in place.
  pendingScene_ = name;
}

void World::LoadSceneNow(const std::string& name) {
  auto it = Scenes().builders.find(name);
  if (it == Scenes().builders.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return;
  }
  // Walks a copy, so that destroying a root may change roots_ during the loop.
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots)
    if (!t->gameObject()->dontDestroyOnLoad_) DestroyGameObjectNow(t->gameObject());
  // Set before the build, so builder code that asks for the active scene gets the new name.
  activeScene_ = name;
  BuildHierarchy(it->second);
}

void SceneManager::Register(const std::string& name, Builder builder) { Scenes().builders[name] = std::move(builder); }
bool SceneManager::Exists(const std::string& name) { return Scenes().builders.count(name) > 0; }
void SceneManager::LoadScene(const std::string& name) { World::Current().RequestSceneLoad(name); }
void SceneManager::LoadSceneImmediate(const std::string& name) { World::Current().LoadSceneNow(name); }
const std::string& SceneManager::ActiveSceneName() { return World::Current().activeScene(); }

void BuildHierarchy(const std::function<void()>& build) {
  World& w = World::Current();
  w.BeginBuild();
  build();
  w.EndBuild();
}

namespace {
GameObject* BuildPrefab(const Prefab& prefab) {
  GameObject* root = prefab.Build();
  if (root) root->name = prefab.name() + "(Clone)";
  return root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  World& w = World::Current();
  w.BeginBuild();
  GameObject* root = BuildPrefab(prefab);
  if (root && parent) root->transform()->SetParent(parent, false);
  w.EndBuild();
  return root;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  World& w = World::Current();
  w.BeginBuild();
  GameObject* root = BuildPrefab(prefab);
  if (root) {
    if (parent) root->transform()->SetParent(parent, false);
    // Must follow SetParent: under an unrotated, unscaled parent at x = 10, a requested world x of
    // 12 stays 12 instead of becoming 22.
    root->transform()->SetPositionAndRotation(position, rotation);
  }
  w.EndBuild();
  return root;
}

// ---------------------------------------------------------------- time

}  // namespace engine
