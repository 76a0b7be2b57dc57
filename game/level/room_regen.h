#pragma once
// Development aid: remembers the loot of a room and, on a press of the space key, puts back
// every item that has been taken, so a designer can try a room again without restarting.
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/world.h"

class PropScript;

struct Prop {
  engine::Ref<engine::GameObject> correspondingObj;  // a spare copy, kept out of sight
  engine::Vector3 objPos{0, 0, 0};
  engine::Quaternion objRotation = engine::IdentityRotation();
};

class Room_Regen : public engine::Behaviour {
 public:
  static engine::WorldStatic<engine::Ref<Room_Regen>> instance;
  std::vector<Prop> propList;
  std::vector<engine::Ref<PropScript>> unitList;
  engine::Transform* unitParent = nullptr;

  void Awake() override;
  void Start() override { SetupFunction(); }
  void Update() override;

  void SetupFunction();
  void Recreate();
};

/// A copy of a loot item as the generator left it (meshes, materials, colliders, the item's
/// script and its fields, children), for tools that put items back.
engine::GameObject* CloneLootItem(const engine::GameObject* _item, engine::Transform* _parent);
