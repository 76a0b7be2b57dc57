/*
 * Puts taken loot back into a room. At start, SetupFunction lists the loot below this object and
 * stores for each item a spare copy plus its world position and rotation. Recreate, run by the
 * space key, clones the spare of each item that is gone. unitList and propList run in parallel:
 * index i means the same item in both.
 */
#include "game/level/room_regen.h"

#include "game/actors/prop_script.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/scene.h"

using engine::GameObject;

engine::WorldStatic<engine::Ref<Room_Regen>> Room_Regen::instance;

void Room_Regen::Awake() {
  // The newest component wins: an older one is destroyed before the static is pointed at this one.
  if (Room_Regen* old = instance->get(); old && old != this) engine::Destroy(old);
  *instance = this;
}

void Room_Regen::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) Recreate();
}

void Room_Regen::SetupFunction() {
  propList.clear();
  unitList.clear();
  // The items are gathered before the first spare is made, because spares carry a PropScript too
  // and could otherwise be listed as loot.
  for (PropScript* unit : gameObject()->GetComponentsInChildren<PropScript>()) unitList.emplace_back(unit);
  unitParent = unitList.empty() ? nullptr : unitList.front()->transform()->parent();
  for (const auto& unit : unitList) {
    GameObject* spare = CloneLootItem(unit->gameObject(), unitParent);
    spare->transform()->SetPosition({0, -50, 0});
    propList.push_back({spare, unit->transform()->position(), unit->transform()->rotation()});
  }
}

void Room_Regen::Recreate() {
  for (size_t i = 0; i < unitList.size() && i < propList.size(); ++i) {
    // With three items of which only the second was taken, index 1 alone gets past this test.
    if (unitList[i] || !propList[i].correspondingObj) continue;
    GameObject* copy = CloneLootItem(propList[i].correspondingObj.get(), unitParent);
    // CopyParts gave the clone the spare's position down at -50, so the stored place must be set
    // afterwards.
    copy->transform()->SetPositionAndRotation(propList[i].objPos, propList[i].objRotation);
    // Tracking the new copy stops the next key press from adding another one.
    unitList[i] = copy->GetComponent<PropScript>();
  }
}

namespace {

// Copies only the component kinds named here, then recurses into the children; loot that gains
// another kind needs a branch here.
void CopyParts(const GameObject* from, GameObject* to) {
  to->SetLayer(from->layer());
  to->tag = from->tag;
  to->transform()->SetLocalPosition(from->transform()->localPosition());
  to->transform()->SetLocalRotation(from->transform()->localRotation());
  to->transform()->SetLocalScale(from->transform()->localScale());
  if (auto* f = from->GetComponent<engine::MeshFilter>()) to->AddComponent<engine::MeshFilter>()->mesh = f->mesh;
  if (auto* r = from->GetComponent<engine::MeshRenderer>()) {
    auto* copy = to->AddComponent<engine::MeshRenderer>();
    copy->SetSharedMaterial(r->sharedMaterial());
    copy->SetEnabled(r->enabled());
  }
  if (auto* c = from->GetComponent<engine::BoxCollider>()) {
    auto* copy = to->AddComponent<engine::BoxCollider>();
    copy->SetCenter(c->center());
    copy->SetSize(c->size());
    copy->SetTrigger(c->isTrigger());
    copy->SetEnabled(c->enabled());
  }
  if (auto* p = from->GetComponent<PropScript>()) {
    auto* copy = to->AddComponent<PropScript>();
    copy->isSpecial = p->isSpecial;
    copy->hasPoppedUp = p->hasPoppedUp;
    copy->initScale = p->initScale;
  }
  for (engine::Transform* child : from->transform()->children())
    CopyParts(child->gameObject(), GameObject::Create(child->gameObject()->name, to->transform()));
}

}  // namespace

GameObject* CloneLootItem(const GameObject* _item, engine::Transform* _parent) {
  GameObject* copy = nullptr;
  engine::BuildHierarchy([&] {
    copy = GameObject::Create(_item->name, _parent);
    CopyParts(_item, copy);
  });
  copy->SetActive(_item->activeSelf());
  return copy;
}
