/*
 * Reuses scene objects instead of building a new one for each request. NewDestroy deactivates an
 * object and files it under its name without "(Clone)"; NewInstantiate looks under the template's
 * name, stripped the same way, and builds a new object only when no live copy waits there. Prewarm
 * fills a pool ahead of time and returns its copies through NewDestroy as well. A separate holder
 * object for routines is created on demand.
 */
#include "game/state/storage.h"

engine::WorldStatic<std::map<std::string, Manager_Storage::Pool>> Manager_Storage::_storageDict;
engine::WorldStatic<engine::Ref<engine::GameObject>> Manager_Storage::tmpObject;
engine::WorldStatic<engine::Ref<InGame_CoroutineHolder>> InGame_CoroutineHolder::current;

using engine::GameObject;

std::string Manager_Storage::StripClone(std::string _name) {
  static const std::string kClone = "(Clone)";
  // Repeats until no suffix is left, so "Crate(Clone)(Clone)" becomes "Crate".
  for (size_t at = _name.find(kClone); at != std::string::npos; at = _name.find(kClone)) _name.erase(at, kClone.size());
  return _name;
}

engine::Transform* Manager_Storage::TMPObject() {
  // Also makes a new node when the former one has been destroyed.
  if (!*tmpObject) *tmpObject = GameObject::Create("TMPObjects");
  return (*tmpObject)->transform();
}

// An unknown name gets an empty pool. Adding map entries does not move existing ones, so a Pool
// reference held by a caller stays valid.
Manager_Storage::Pool& Manager_Storage::CheckList(const std::string& _name) { return (*_storageDict)[_name]; }

bool Manager_Storage::ChildAvailable(const Pool& _toCheck) { return !_toCheck.empty(); }

GameObject* Manager_Storage::PrivateNewInstantiate(const engine::PrefabRef& _requestObject) {
  Pool& list = CheckList(StripClone(_requestObject->name()));
  // A pooled copy destroyed behind the pool's back (a scene reload) is dropped, not handed out.
  while (ChildAvailable(list)) {
    engine::Ref<GameObject> first = list.front();
    list.erase(list.begin());
    if (first) return first.get();
  }
  return nullptr;
}

GameObject* Manager_Storage::NewInstantiate(const engine::PrefabRef& _requestObject) {
  if (!_requestObject) return nullptr;
  if (GameObject* pooled = PrivateNewInstantiate(_requestObject)) {
    pooled->SetActive(true);
    return pooled;
  }
  return engine::Instantiate(*_requestObject, TMPObject());
}

GameObject* Manager_Storage::NewInstantiate(const engine::PrefabRef& _requestObject, const engine::Vector3& _worldPos) {
  if (!_requestObject) return nullptr;
  if (GameObject* pooled = PrivateNewInstantiate(_requestObject)) {
    // Moved while still inactive, so the copy is already in place when it becomes active. Only the
    // position is set: a reused copy keeps its earlier rotation.
    pooled->transform()->SetPosition(_worldPos);
    pooled->SetActive(true);
    return pooled;
  }
  return engine::Instantiate(*_requestObject, _worldPos, engine::IdentityRotation(), TMPObject());
}

GameObject* Manager_Storage::NewInstantiate(const engine::PrefabRef& _requestObject, const engine::Vector3& _worldPos,
                                            engine::Transform* _requestParent) {
  if (!_requestObject) return nullptr;
  if (GameObject* pooled = PrivateNewInstantiate(_requestObject)) {
    pooled->transform()->SetParent(_requestParent, true);
    pooled->transform()->SetPosition(_worldPos);
    pooled->SetActive(true);
    return pooled;
  }
  return engine::Instantiate(*_requestObject, _worldPos, engine::IdentityRotation(), _requestParent);
}

void Manager_Storage::NewDestroy(GameObject* _requestObject) {
  if (!_requestObject) return;
  // Renamed only once: a copy coming back again keeps its stripped name (and no string is made).
  if (_requestObject->name.find("(Clone)") != std::string::npos)
    _requestObject->name = StripClone(_requestObject->name);
  // The object's current name picks the pool, so a copy renamed during play is not found again
  // under its template.
  CheckList(_requestObject->name).emplace_back(_requestObject);
  _requestObject->SetActive(false);
}

void Manager_Storage::Prewarm(const engine::PrefabRef& _requestObject, size_t _count) {
  if (!_requestObject) return;
  Pool& list = CheckList(StripClone(_requestObject->name()));
  if (list.capacity() < 2 * _count) list.reserve(2 * _count);
  // Dead references must go first, or they would count towards _count below.
  std::erase_if(list, [](const engine::Ref<GameObject>& pooled) { return !pooled; });
  // All the missing copies are alive together before they go back, as they can be in play: the
  // engine's lists of enabled components (texts, particles) then have room for all of them.
  std::vector<GameObject*> made;
  made.reserve(_count);
  // With _count 8 and 3 live copies pooled, this makes 5; the pool itself does not grow until the
  // loop is over.
  while (list.size() + made.size() < _count) {
    GameObject* copy = engine::Instantiate(*_requestObject, TMPObject());
    // A failed build would otherwise repeat without end.
    if (!copy) break;
    made.push_back(copy);
  }
  for (GameObject* copy : made) NewDestroy(copy);
}

size_t Manager_Storage::PooledCount(const std::string& _name) {
  // Uses find rather than CheckList so that a query adds no empty pool.
  auto it = _storageDict->find(_name);
  return it == _storageDict->end() ? 0 : it->second.size();
}

InGame_CoroutineHolder* InGame_CoroutineHolder::Current() {
  if (!*current) {
    GameObject* holder = GameObject::Create("CoroutineHolder");
    *current = holder->AddComponent<InGame_CoroutineHolder>();
  }
  return current->get();
}
