/*
 * Builds what the actors of a level are made of, in three ways. The Build functions wrap a
 * function that makes an object tree in a prefab (the camera rig is returned as a plain object),
 * while the Equip and Dress functions add parts to an object that already exists and expect
 * certain components or children on it. InstallActorTemplates sets the layer rules and hands the
 * policeman, key, sparkle and score text prefabs to the generator and the main manager. Node,
 * Shape, Box and Paint do the common work underneath, and Paint's material table, one per world,
 * is the state they share.
 */
#include "content/actor_templates.h"

#include <algorithm>
#include <map>

#include "content/level_template.h"
#include "game/actors/actor_haptics.h"
#include "game/actors/arrow_tuto_script.h"
#include "game/actors/camera_script.h"
#include "game/actors/chase_alarm.h"
#include "game/actors/child_collider.h"
#include "game/actors/compo_timed_destroy.h"
#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "game/actors/policeman_cone_script.h"
#include "game/actors/prop_script.h"
#include "game/actors/sight_fan.h"
#include "game/actors/vehicle_motion.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/line_renderer.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/navigation.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/text3d.h"
#include "platform/time.h"
#include "platform/world.h"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

engine::WorldStatic<std::map<std::string, engine::MaterialPtr>> actorMaterials;

// One shared material per name and world, as a template's copies share theirs.
engine::MaterialPtr Paint(const std::string& _name, const Color& _color) {
  auto& made = *actorMaterials;
  // The name alone is the key, so the first colour given for a name wins and a later, different
  // one is ignored. Two looks need two names.
  if (auto it = made.find(_name); it != made.end()) return it->second;
  engine::MaterialPtr m = engine::Material::Create(_name, _color);
  // Derived from the alpha once, at creation: the path line at 0.6 becomes transparent, the
  // uniform at full alpha stays opaque.
  m->transparent = _color.a < 1;
  made[_name] = m;
  return m;
}

// The position is local to the parent; with no parent it is a world position.
GameObject* Node(const std::string& _name, GameObject* _parent, const Vector3& _position = {0, 0, 0}) {
  GameObject* go = GameObject::Create(_name, _parent ? _parent->transform() : nullptr);
  go->transform()->SetLocalPosition(_position);
  return go;
}

// The size goes into the mesh and not into the transform, so the scale stays 1. Children are
// therefore not stretched by it, and a part set to scale 0 reaches its intended size when it is
// scaled back to 1.
GameObject* Shape(const std::string& _name, GameObject* _parent, PrimitiveType _type, const Vector3& _size,
                  const Vector3& _position, engine::MaterialPtr _material) {
  GameObject* go = Node(_name, _parent, _position);
  go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(_type, _size);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(_material));
  return go;
}

// Draws the shape as a model from content/models when there is one; false keeps the primitive.
bool Modelled(GameObject* _shape, const std::string& _model) {
  // Needs a shape that already has its MeshFilter, as Shape gives it. The result tells the caller
  // whether to build the rest of a primitive figure.
  if (!engine::Model::Exists(_model)) return false;
  _shape->GetComponent<engine::MeshFilter>()->mesh.model = _model;
  return true;
}

engine::BoxCollider* Box(GameObject* _on, const Vector3& _center, const Vector3& _size, bool _trigger) {
  auto* box = _on->AddComponent<engine::BoxCollider>();
  box->SetCenter(_center);
  box->SetSize(_size);
  box->SetTrigger(_trigger);
  return box;
}

engine::Animator* AnimatorWith(GameObject* _on, const std::string& _controller,
                               std::initializer_list<std::pair<const char*, engine::AnimatorParameterType>> _params) {
  auto* animator = _on->AddComponent<engine::Animator>();
  animator->controller = _controller;
  for (const auto& [name, type] : _params) animator->AddParameter(name, type);
  return animator;
}

// A floating value ("+ $ 5"): rises from where the item was and fades out over its life, from
// the start again each time the pool hands it out.
class FloatAndFade final : public engine::Behaviour {
 public:
  float rise = 1.6f;      // world units over its life
  float lifetime = 1.0f;  // seconds; the removal timer's

  // The age and the started flag go back, but placed_ does not: the label's resting position is
  // taken once in the object's life. Taken again on reuse, it would be the raised end of the last
  // flight, and each use would begin higher than the one before.
  void OnEnable() override {
    age_ = 0;
    started_ = false;
  }
  void Update() override {
    // It is the first child that moves and scales, never the root, so whoever places the root at
    // an item keeps control of that position. Without a child that carries a text nothing happens
    // and no time is counted.
    engine::Transform* label = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    auto* text = label ? label->gameObject()->GetComponent<engine::TextMesh>() : nullptr;
    if (!text) return;
    if (!started_) {  // the controller sets the text and its colour after the copy is enabled
      if (!placed_) {
        rest_ = label->localPosition();
        placed_ = true;
      }
      // The alpha is kept apart because the fade below overwrites the text's own; multiplying that
      // one frame after frame would compound the fade.
      alpha_ = text->color.a;
      started_ = true;
    }
    age_ += engine::Time::deltaTime();
    // The floor of 0.01 keeps a zero lifetime from dividing by zero, and the clamp holds the last
    // pose if removal comes a little late.
    const float f = std::clamp(age_ / std::max(lifetime, 0.01f), 0.0f, 1.0f);
    // Rises fast and then slows down: halfway through the life eased is 0.75, so a rise of 1.6 has
    // already covered 1.2.
    const float eased = 1 - (1 - f) * (1 - f);
    label->SetLocalPosition(rest_ + Vector3(0, rise * eased, 0));
    // Fully visible for the first 45 % of the life, then down in a straight line to nothing at its
    // end: at f = 0.725 half of the alpha is left.
    const float fade = f < 0.45f ? 1.0f : 1.0f - (f - 0.45f) / 0.55f;
    text->color.a = alpha_ * fade;
    // A little pop as it appears.
    const float pop = f < 0.15f ? 0.6f + f / 0.15f * 0.5f : 1.1f - std::min(0.1f, (f - 0.15f));
    label->SetLocalScale(Vector3(pop));
  }

 private:
  float age_ = 0, alpha_ = 1;
  bool started_ = false, placed_ = false;
  // Means nothing until placed_ is true.
  Vector3 rest_{0, 0, 0};
};

const Color kSkin(0.96f, 0.80f, 0.65f);
const Color kCardboard(0.72f, 0.55f, 0.33f);
const Color kGold(1.0f, 0.80f, 0.15f);

}  // namespace

// The thief's body is the partner of three layers, so it has no call of its own: onlyWith would
// leave it a single partner. A new trigger layer needs a line here, or it keeps whatever pairs it
// has by default.
void SetUpActorLayers() {
  using namespace ActorLayers;
  const auto onlyWith = [](int _layer, int _partner) {
    // Goes through all 32 layers, so the layer's own pair with itself is ignored too: two pieces
    // of loot do not trigger each other.
    for (int other = 0; other < 32; ++other) engine::Physics::IgnoreLayerCollision(_layer, other, other != _partner);
  };
  onlyWith(kLoot, kThiefBody);
  onlyWith(kPoliceCone, kThiefBody);
  onlyWith(kCameraBeam, kThiefBody);
  onlyWith(kThiefSensor, kCarTrigger);
  onlyWith(kCarTrigger, kThiefSensor);
}

engine::PrefabRef BuildTutorialArrowTemplate() {
  return engine::MakePrefab("TutoArrow", [] {
    GameObject* arrow = Node("TutoArrow", nullptr, {0, 0.15f, 0});
    // The arrow looks away from the car, so its model points back along -z, at the car.
    GameObject* model = Node("ArrowModel", arrow, {0, 0, -1.4f});
    GameObject* tip = Shape("Tip", model, PrimitiveType::Cone, {0.6f, 0.6f, 0.6f}, {0, 0, -0.3f},
                            Paint("ArrowGreen", {0.2f, 0.9f, 0.3f}));
    // Turning by -90 degrees about x carries the y axis onto -z, the way the arrow's model has to
    // point.
    tip->transform()->SetLocalRotation(engine::Euler(-90, 0, 0));
    // The empty colour is never used: the tip, made just before, has already created this material
    // in green. Built the other way round, both would get the empty colour.
    Shape("Shaft", model, PrimitiveType::Box, {0.2f, 0.05f, 0.6f}, {0, 0, 0.3f}, Paint("ArrowGreen", {}));
    arrow->AddComponent<ArrowTutoScript>();
    return arrow;
  });
}

engine::PrefabRef BuildBagBurstTemplate() {
  return engine::MakePrefab("BagBurst", [] {
    GameObject* root = Node("BagBurst", nullptr);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    ps->rateOverTime = 0;
    // With a rate of zero, this burst at the start is all that is ever emitted.
    ps->bursts = {{0, 40}};
    ps->shape = engine::ParticleShape::Sphere;
    ps->radius = 0.3f;
    ps->startSpeed = {3, 6};
    ps->startLifetime = {0.8f, 1.2f};
    ps->startSize = {0.15f, 0.25f};
    ps->startColor = {0.3f, 0.8f, 0.35f};  // banknotes
    ps->gravityModifier = 1;
    ps->simulationSpace = engine::SimulationSpace::World;
    auto* removal = root->AddComponent<Compo_TimedDestroy>();
    removal->destroyType = DestroyType::total;
    // Longer than the longest particle life of 1.2 s, so the last banknote is gone before the
    // object is.
    removal->timer = 2;
    return root;
  });
}

// Does nothing to an object without a Player_Control. Meant to run once per thief: only the arrow
// is looked for before it is added, so a second run would add another box and another sensor.
void EquipThief(GameObject* _root) {
  auto* control = _root->GetComponent<Player_Control>();
  if (!control) return;
  _root->SetLayer(ActorLayers::kThiefBody);

  GameObject* box =
      Shape("CardBoard", _root, PrimitiveType::Box, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, Paint("Cardboard", kCardboard));
  // Half of the 0.8 height, which puts the underside at the node's origin; scaling happens about
  // that point.
  box->GetComponent<engine::MeshFilter>()->mesh.center = {0, 0.4f, 0};  // grows from the floor
  Modelled(box, "box");
  box->transform()->SetLocalScale({0, 0, 0});

  // A separate node because an object has one layer: the body's meets loot, cones and beams, the
  // sensor's meets the car trigger alone.
  GameObject* sensor = Node("CarSensor", _root);
  sensor->SetLayer(ActorLayers::kThiefSensor);
  Box(sensor, {0, 0.5f, 0}, {0.6f, 1.0f, 0.6f}, true);
  sensor->AddComponent<ChildCollider>();

  // The search takes in inactive children, so an arrow that is merely hidden is not added twice.
  if (!_root->GetComponentInChildren<ArrowTutoScript>(true))
    engine::Instantiate(BuildTutorialArrowTemplate(), _root->transform())->name = "TutoArrow";

  control->cardBoard = box;
  control->bagExplodePS = BuildBagBurstTemplate();
  // Furniture counts here as well as walls, unlike in the sight masks of the policeman and the
  // security camera, which hold walls alone.
  control->rayLayer = engine::LayerBit(kLevelWallLayer) | engine::LayerBit(kLevelFurnitureLayer);
}

engine::PrefabRef BuildPolicemanTemplate() {
  return engine::MakePrefab("Policeman", [] {
    GameObject* root = Node("Policeman", nullptr);
    auto* agent = root->AddComponent<engine::NavMeshAgent>();
    // At this acceleration he reaches full speed in about 0.3 s, and a half turn takes him 0.5 s.
    agent->speed = 3.5f;
    agent->angularSpeed = 360;
    agent->acceleration = 12;
    AnimatorWith(root, "Police",
                 {{"Walk", engine::AnimatorParameterType::Bool},
                  {"Run", engine::AnimatorParameterType::Bool},
                  {"Nani", engine::AnimatorParameterType::Trigger},
                  {"Stop", engine::AnimatorParameterType::Trigger}});

    GameObject* visual = Node("Visual", root);  // first child: the chase's car test looks along it
    const engine::MaterialPtr uniform = Paint("PoliceUniform", {0.12f, 0.2f, 0.55f});
    // The body is made as a box first and keeps that form if a model exists. Otherwise its mesh is
    // replaced by a capsule, and a head and cap are added. Child 0 is the body because nothing
    // else hangs under the visual yet, so keep this ahead of the lamp.
    if (!Modelled(Shape("Body", visual, PrimitiveType::Box, {0.7f, 1.7f, 0.5f}, {0, 0.85f, 0}, uniform), "police")) {
      visual->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshFilter>()->mesh =
          engine::Mesh::Primitive(PrimitiveType::Capsule, {0.75f, 1.15f, 0.75f});
      visual->transform()->GetChild(0)->SetLocalPosition({0, 0.78f, 0});
      Shape("Head", visual, PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, {0, 1.6f, 0}, Paint("PoliceSkin", kSkin));
      Shape("Cap", visual, PrimitiveType::Cylinder, {0.55f, 0.15f, 0.55f}, {0, 1.85f, 0}, uniform);
    }
    GameObject* lamp = Node("Lamp", visual, {0.3f, 1.1f, 0.4f});
    GameObject* lampSprite = Node("LampSprite", lamp);
    auto* sprite = lampSprite->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Lamp";
    sprite->color = {1, 0.95f, 0.6f};
    sprite->size = {0.4f, 0.4f};
    sprite->billboard = true;
    GameObject* lampLight = Node("LampLight", lamp);
    auto* light = lampLight->AddComponent<engine::Light>();
    light->type = engine::LightType::Spot;
    light->color = {1, 0.95f, 0.6f};
    light->range = 6;
    light->spotAngle = 50;

    GameObject* bubble =
        Shape("Nani", root, PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, {0, 2.5f, 0}, Paint("Bubble", Color::White()));
    Shape("Mark", bubble, PrimitiveType::Box, {0.08f, 0.3f, 0.08f}, {0, 0.05f, -0.26f},
          Paint("BubbleMark", {0.9f, 0.1f, 0.1f}));
    // Hidden by scale and not by being inactive, mark included, since the mark is its child.
    bubble->transform()->SetLocalScale({0, 0, 0});

    GameObject* line = Node("PathLine", root);
    auto* path = line->AddComponent<engine::LineRenderer>();
    path->SetWidth(0.08f);
    path->SetColor({1, 1, 1, 0.6f});
    path->SetSharedMaterial(Paint("PathLine", {1, 1, 1, 0.6f}));
    const engine::MaterialPtr marker = Paint("PathMarker", {1, 1, 1, 0.8f});
    Shape("PathStart", line, PrimitiveType::Cylinder, {0.35f, 0.02f, 0.35f}, {0, 0, 0}, marker);
    Shape("PathEnd", line, PrimitiveType::Cylinder, {0.35f, 0.02f, 0.35f}, {0, 0, 0}, marker);

    // What he sees is the cone's footprint less what the walls hide; the fan draws exactly that.
    GameObject* cone = Node("Cone", root, {0, 0.05f, 2.9f});
    // The box that follows is 5 long around a node 2.9 ahead, so it covers 0.4 to 5.4 units in
    // front of him and 1.5 to either side.
    cone->SetLayer(ActorLayers::kPoliceCone);
    engine::BoxCollider* coneBox = Box(cone, {0, 1.0f, 0}, {3.0f, 2.0f, 5.0f}, true);

    // The chase's "!" and the siren on his cap, shown while he is after the thief.
    GameObject* alarm = Node("ChaseMark", root, {0, 2.9f, 0});
    // Set back by 0.02 so that the backing and the mark do not share a plane.
    auto* backing = Node("Backing", alarm, {0, 0, 0.02f})->AddComponent<engine::SpriteRenderer>();
    backing->sprite = "Bubble";
    backing->color = Color::White();
    backing->size = {1.1f, 1.1f};
    auto* mark = Node("Mark", alarm, {0, 0, 0})->AddComponent<engine::TextMesh>();
    mark->text = "!";
    mark->fontSize = 10;
    mark->bold = true;
    mark->color = {0.9f, 0.1f, 0.1f, 1};
    mark->anchor = engine::TextAnchor::MiddleCenter;
    mark->alignment = engine::TextAlignment::Center;
    alarm->SetActive(false);
    GameObject* siren = Node("Siren", root, {0, 2.05f, 0});
    auto* flash = siren->AddComponent<engine::SpriteRenderer>();
    flash->sprite = "Lamp";
    flash->size = {0.55f, 0.55f};
    flash->billboard = true;
    siren->SetActive(false);

    // Added after the parts it points to, and before the cone, fan and chase components, which all
    // hold a pointer to it.
    auto* officer = root->AddComponent<Policeman>();
    officer->nani = bubble;
    officer->lampSprite = lampSprite;
    officer->lampLight = lampLight;
    officer->carLayer = engine::LayerBit(ActorLayers::kCar);
    auto* sight = cone->AddComponent<Policeman_ConeScript>();
    sight->selfPoliceMan = officer;
    sight->checkRaycastLayer = engine::LayerBit(kLevelWallLayer);
    auto* fan = cone->AddComponent<SightFan>();
    fan->eye = root->transform();
    fan->eyeLift = 0.2f;  // the height his sight is tested at
    fan->area = coneBox;
    // Copied from the sight test so that the drawn area and the tested one stop at the same walls.
    // The mask must be set before this line; a later change to one does not reach the other.
    fan->blockers = sight->checkRaycastLayer;
    fan->officer = officer;
    // Sits on the root because the mark and the siren start inactive, and a behaviour on an
    // inactive object gets no updates with which to switch itself on.
    auto* chase = root->AddComponent<ChaseMarker>();
    chase->officer = officer;
    chase->marker = alarm;
    chase->siren = siren;
    return root;
  });
}

engine::PrefabRef BuildKeyTemplate() {
  return engine::MakePrefab("Key", [] {
    GameObject* root = Node("Key", nullptr);
    root->SetLayer(ActorLayers::kLoot);
    // Far larger than the key: the thief picks it up from up to 1.5 units away along either floor
    // axis, measured to his own collider.
    Box(root, {0, 0.5f, 0}, {3, 3, 3}, true);
    const engine::MaterialPtr gold = Paint("KeyGold", kGold);
    GameObject* model = Node("Model", root, {0, 0.6f, 0});
    // Drawn twice its size: the one key of a level must be seen across the house.
    if (engine::Model::Exists("key")) {
      GameObject* drawn = Shape("Key", model, PrimitiveType::Box, {0.45f, 0.75f, 0.12f}, {0, -0.35f, 0}, gold);
      // Half of the 0.75 height, so the doubling below stretches the shape upwards from its foot:
      // it stands 1.5 tall, from 0.25 to 1.75 above the root.
      drawn->GetComponent<engine::MeshFilter>()->mesh.center = {0, 0.375f, 0};
      drawn->transform()->SetLocalScale({2, 2, 2});
      Modelled(drawn, "key");
    } else {
      GameObject* ring = Shape("Ring", model, PrimitiveType::Cylinder, {0.5f, 0.1f, 0.5f}, {0, 0.3f, 0}, gold);
      ring->transform()->SetLocalRotation(engine::Euler(90, 0, 0));
      Shape("Shaft", model, PrimitiveType::Box, {0.12f, 0.6f, 0.1f}, {0, -0.15f, 0}, gold);
      Shape("Bit", model, PrimitiveType::Box, {0.2f, 0.1f, 0.1f}, {0.1f, -0.35f, 0}, gold);
    }
    root->AddComponent<KeyScript>();
    return root;
  });
}

engine::PrefabRef BuildScoreTextTemplate() {
  return engine::MakePrefab("ScoreText", [] {
    GameObject* root = Node("ScoreText", nullptr);
    // Must be the root's first child, since that is the one FloatAndFade looks for and animates.
    GameObject* label = Node("Text", root, {0, 1.5f, 0});
    label->transform()->SetLocalRotation(engine::Euler(55, 0, 0));  // faces the camera rig
    auto* text = label->AddComponent<engine::TextMesh>();
    text->fontSize = 5;
    text->bold = true;
    auto* removal = root->AddComponent<Compo_TimedDestroy>();
    removal->destroyType = DestroyType::newDestroy;
    removal->timer = 1;
    // Taken from the timer so that the fade ends when the removal is due; change the timer and the
    // animation follows.
    root->AddComponent<FloatAndFade>()->lifetime = removal->timer;
    return root;
  });
}

engine::PrefabRef BuildSparkleTemplate() {
  return engine::MakePrefab("GoldenSparkle", [] {
    GameObject* root = Node("GoldenSparkle", nullptr);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    // With lives of 0.6 to 1 s, about five sparkles are alive at a time.
    ps->rateOverTime = 6;
    ps->startLifetime = {0.6f, 1.0f};
    ps->startSpeed = {0.1f, 0.4f};
    ps->startSize = {0.06f, 0.12f};
    ps->startColor = {1, 0.95f, 0.5f};
    ps->fadeColor = true;
    ps->endColor = {1, 0.9f, 0.3f, 0};
    ps->shape = engine::ParticleShape::Mesh;
    return root;
  });
}

void EquipCar(GameObject* _root) {
  // Its body, on the car layer, is what a chasing policeman runs into.
  _root->SetLayer(ActorLayers::kCar);
  // Solid, not a trigger, and 3.6 long, so it ends 1.8 behind the centre; the exhaust at -2.0 lies
  // just outside it.
  Box(_root, {0, 0.6f, 0}, {1.8f, 1.0f, 3.6f}, false);
  // Puffs of exhaust as it pulls away, left behind in the street.
  GameObject* exhaust = Node("Exhaust", _root, {0.5f, 0.35f, -2.0f});
  auto* smoke = exhaust->AddComponent<engine::ParticleSystem>();
  // With no loop, no play on awake and a zero rate, the system emits nothing by itself; the puffs
  // have to be called for.
  smoke->loop = false;
  smoke->playOnAwake = false;
  smoke->rateOverTime = 0;
  smoke->shape = engine::ParticleShape::Sphere;
  smoke->radius = 0.25f;
  smoke->startSpeed = {0.3f, 1.0f};
  smoke->startLifetime = {0.6f, 1.0f};
  smoke->startSize = {0.5f, 0.8f};
  smoke->endSizeFactor = 2.2f;
  smoke->startColor = {0.92f, 0.92f, 0.95f, 0.85f};
  smoke->fadeColor = true;
  smoke->endColor = {0.85f, 0.85f, 0.9f, 0};
  // Negative, so the smoke drifts slowly upwards.
  smoke->gravityModifier = -0.05f;
  smoke->simulationSpace = engine::SimulationSpace::World;
  _root->AddComponent<VehicleMotion>();
}

GameObject* BuildCameraRig() {
  GameObject* rig = Node("CameraRig", nullptr, {0, 12, -10});
  // From a height of 12 this pitch meets the floor about 8.4 units ahead, near z = -1.6. The score
  // text is tilted by the same 55 degrees to face it, so change both together.
  rig->transform()->SetLocalRotation(engine::Euler(55, 0, 0));
  rig->AddComponent<CameraScript>();
  // The rig carries the main camera: what the window and screenshots show.
  rig->tag = "MainCamera";
  // The rig looks from well above the house: a near plane out at 1 unit keeps the depth fine
  // enough for floors that lie a few hundredths apart.
  rig->AddComponent<engine::Camera>()->nearClipPlane = 1.0f;
  rig->AddComponent<ChaseAlarm>()->depth = 1.2f;
  return rig;
}

void DressSecurityCamera(GameObject* _pivot) {
  auto* camera = _pivot->GetComponent<PoliceCameraScript>();
  engine::Transform* t = _pivot->transform();
  // Relies on the order of the pivot's children, head first and beam second. A pivot with fewer
  // children, or without the camera script, is left as it was.
  if (!camera || t->childCount() < 2) return;
  GameObject* head = t->GetChild(0)->gameObject();
  GameObject* beam = t->GetChild(1)->gameObject();
  GameObject* lamp = Node("Lamp", head, {0, 0.15f, 0.2f});
  auto* sprite = lamp->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = "Lamp";
  sprite->color = {0.4f, 1, 0.4f};
  sprite->size = {0.2f, 0.2f};
  sprite->billboard = true;
  auto* light = lamp->AddComponent<engine::Light>();
  light->color = {0.4f, 1, 0.4f};
  light->range = 3;
  beam->SetLayer(ActorLayers::kCameraBeam);
  // The beam reaches from just in front of the camera to 4 units out along the floor; its
  // trigger stands up through the thief's height. Walls hide what lies behind them.
  engine::BoxCollider* area = Box(beam, {0, 0.5f, 0}, {1.6f, 2.0f, 4.0f}, true);
  beam->AddComponent<ChildColliderCamera>();
  camera->initializeOnStart = true;
  camera->sightBlockers = engine::LayerBit(kLevelWallLayer);
  auto* fan = beam->AddComponent<SightFan>();
  // The pivot is the eye, so the fan starts at the camera's own turning point and not at the
  // beam's centre.
  fan->eye = t;
  fan->area = area;
  // Read after the mask is set above, so the drawn beam and the camera's sight are cut by the same
  // walls.
  fan->blockers = camera->sightBlockers;
  fan->camera = camera;
}

// A vehicle without an animator still gets its light.
void DressPoliceVehicle(GameObject* _vehicle) {
  // The trigger "Police" is declared on whichever animator the house gave it.
  if (auto* animator = _vehicle->GetComponentInChildren<engine::Animator>(true))
    animator->AddParameter("Police", engine::AnimatorParameterType::Trigger);
  GameObject* siren = Node("SirenLight", _vehicle, {0, 1.9f, -0.2f});
  auto* light = siren->AddComponent<engine::Light>();
  light->color = {0.2f, 0.4f, 1};
  light->range = 8;
}

// Call it in each world before a level is generated there: the materials belong to the world, and
// the generator has no policeman or key to copy until this has run.
void InstallActorTemplates(Manager_Main& _main, Manager_Generator& _generator, Variable_Bool* _hapticSwitch) {
  SetUpActorLayers();
  *ActorHaptics::hapticBool = _hapticSwitch;
  _generator.policeman = BuildPolicemanTemplate();
  _generator.key = BuildKeyTemplate();
  _generator.psGolden = BuildSparkleTemplate();
  _generator.goldenMat = Paint("GoldenLoot", kGold);
  // The material is shared by name, so this changes it for everything painted as golden loot.
  _generator.goldenMat->SetFloat("_ModelTint", 0.85f);  // a golden item's model turns gold
  _generator.normalColorText = Color::White();
  _generator.goldenColorText = {1, 0.84f, 0.1f, 1};
  _generator.specialColorText = {1, 0.35f, 0.9f, 1};
  _main.scoreObjectInGame = BuildScoreTextTemplate();
}
