#pragma once
// The actors' templates, written as plainly as a scene file: the parts a thief and a car model
// need (box, car sensor, tutorial arrow, bag burst; the car's body), the policeman (with his cone, lamp, bubble and
// path line), the key, the floating score text, the golden sparkle, the bag burst, the camera rig, and the parts a
// house adds to its security cameras and police vehicle. Models are primitive meshes with colours.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"

class Manager_Generator;
class Manager_Main;
class Variable_Bool;

/// Physics layers of the actors. The code fixes two of them (the thief's body and the car's
/// trigger); the others only need to differ.
namespace ActorLayers {
constexpr int kThiefBody = 12;    // tested by cones and beams, takes loot
constexpr int kThiefSensor = 13;  // the thief's car sensor
constexpr int kLoot = 14;         // loot and keys
constexpr int kCarTrigger = 15;   // the car's trigger, met by the car sensor
constexpr int kPoliceCone = 16;
constexpr int kCameraBeam = 17;
constexpr int kCar = 18;  // the car's body, which ends a chase
}  // namespace ActorLayers

/// The layer matrix of the game scene: loot, cones and beams meet only the thief's body, the car
/// sensor only the car's trigger. Set once per world, when the scene is built.
void SetUpActorLayers();

/// Gives a thief model (a root with `Player_Control`, its visual first) what the actor needs:
/// the body layer, the cardboard box, the car sensor, the tutorial arrow if it has none, the bag
/// burst and the layers that block walking.
void EquipThief(engine::GameObject* _root);
/// The arrow that points from the thief to his car (a child of every thief).
engine::PrefabRef BuildTutorialArrowTemplate();
engine::PrefabRef BuildPolicemanTemplate();
engine::PrefabRef BuildKeyTemplate();
/// Returns itself to the object pool a second after each use.
engine::PrefabRef BuildScoreTextTemplate();
/// The golden loot's sparkle; the item makes it emit from its own mesh.
engine::PrefabRef BuildSparkleTemplate();
engine::PrefabRef BuildBagBurstTemplate();
/// Gives a car model its body on the car layer, which ends a chase.
void EquipCar(engine::GameObject* _root);
/// The camera rig looking down on the house, with its `CameraScript`.
engine::GameObject* BuildCameraRig();

/// Makes a security camera node of a house work: its beam's trigger and relay, a lamp, and the
/// start of its sweep with the level. `_pivot` carries the `PoliceCameraScript`, its first child
/// is the head and its second the beam.
void DressSecurityCamera(engine::GameObject* _pivot);
/// The police vehicle's siren and its animator with the trigger "Police".
void DressPoliceVehicle(engine::GameObject* _vehicle);

/// What the game scene sets on its controller and generator for the actors: the layer matrix,
/// the haptic switch, the policeman, key, sparkle and score-text templates, the golden material
/// and the score-text colours.
void InstallActorTemplates(Manager_Main& _main, Manager_Generator& _generator, Variable_Bool* _hapticSwitch);
