#pragma once
// The object pool for short-lived scene objects, and an always-active host for routines.
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene.h"
#include "platform/world.h"

/// Class-wide pool of inactive copies, filed by template name ("(Clone)" removed); hands out
/// the copy returned earliest first.
class Manager_Storage : public engine::Behaviour {
 public:
  /// The "TMPObjects" node under which new copies go; created on first use.
  static engine::Transform* TMPObject();

  /// A pooled copy (activated, placement kept) or a new one under "TMPObjects" at the
  /// template's own local placement.
  static engine::GameObject* NewInstantiate(const engine::PrefabRef& _requestObject);
  /// A pooled copy moved to `_worldPos`, or a new one there with no rotation under "TMPObjects".
  static engine::GameObject* NewInstantiate(const engine::PrefabRef& _requestObject, const engine::Vector3& _worldPos);
  /// A pooled copy re-parented (keeping its world placement) and moved, or a new one there.
  static engine::GameObject* NewInstantiate(const engine::PrefabRef& _requestObject, const engine::Vector3& _worldPos,
                                            engine::Transform* _requestParent);
  /// Files the object under its name without "(Clone)" and deactivates it; parent and placement
  /// are kept. The pool does not check for an object returned twice.
  static void NewDestroy(engine::GameObject* _requestObject);

  /// Fills the pool of a template up to `_count` copies (new ones made under "TMPObjects"), with
  /// room to take back as many again, so that effects shown during play are never built then.
  static void Prewarm(const engine::PrefabRef& _requestObject, size_t _count);

  /// Pooled copies of a template name (tests, diagnostics).
  static size_t PooledCount(const std::string& _name);

 private:
  using Pool = std::vector<engine::Ref<engine::GameObject>>;
  static std::string StripClone(std::string _name);
  static Pool& CheckList(const std::string& _name);
  static bool ChildAvailable(const Pool& _toCheck);
  static engine::GameObject* PrivateNewInstantiate(const engine::PrefabRef& _requestObject);

  static engine::WorldStatic<std::map<std::string, Pool>> _storageDict;
  static engine::WorldStatic<engine::Ref<engine::GameObject>> tmpObject;
};

/// A host for routines that must outlive the object that starts them.
class InGame_CoroutineHolder : public engine::Behaviour {
 public:
  /// The holder in use; creates "CoroutineHolder" when there is none.
  static InGame_CoroutineHolder* Current();

 private:
  static engine::WorldStatic<engine::Ref<InGame_CoroutineHolder>> current;
};
