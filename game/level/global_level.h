#pragma once
// The root component of every level template: where the generator finds the parts of the house.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/navigation.h"
#include "platform/path.h"

class Global_Level : public engine::Behaviour {
 public:
  // Handles, not pointers: a reset may destroy the police vehicle before the level goes.
  engine::Ref<engine::GameObject> roofAndWallsParents;  // activated when the level is set up
  engine::Ref<engine::GameObject> propsParents;         // each direct child: one ordinary loot item
  engine::Ref<engine::GameObject> specialPropsParents;  // each direct child: one special item; may be null
  /// Shared with the controller and the policemen for as long as any of them needs them.
  std::vector<std::shared_ptr<engine::Path>> policeSplines;
  std::vector<engine::Transform*> keyTransform;        // candidate key spots, each with a sprite marker
  engine::GameObject* policeVehicle = nullptr;         // its animator (in its children) gets "Police" at a bust
  engine::Transform* playerCarInitPosition = nullptr;  // the car spot

  /// The walkable floor and the solid walls, in the template's space, for the police's
  /// navigation surface.
  std::vector<engine::NavFloorRect> navFloors;
  std::vector<engine::NavObstacle> navObstacles;
  /// The house's theme (content/catalogues/themes.json), which its surroundings follow.
  std::string theme;
};
