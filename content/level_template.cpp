/*
 * Turns level data into prefabs that build a whole house as a tree of game objects.
 * BuildLevelTemplates sorts the levels and passes each to BuildLevelTemplate, which wraps copies
 * of the data in a function that runs a HouseBuilder. Build creates the parts group by group and
 * records in the root's Global_Level the ones that other code needs to find. Wall and furniture
 * colliders and the navigation obstacles all derive from LevelSolids, and the materials named by
 * the level come from one cache shared between houses.
 */
#include "content/level_template.h"

#include <algorithm>
#include <map>
#include <memory>

#include "content/actor_templates.h"
#include "content/level_navigation.h"
#include "content/surroundings.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/vehicle_motion.h"
#include "game/actors/wall_cutaway.h"
#include "game/actors/wall_roof_disappear.h"
#include "game/level/global_level.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/path.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/world.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Materials already made, keyed by name alone: whichever library first supplies a name decides the
// object that later lookups get.
engine::WorldStatic<std::map<std::string, engine::MaterialPtr>> madeMaterials;

// Maps an authored mesh name to a primitive; any name not listed here, "box" included, becomes a
// box.
engine::PrimitiveType Primitive(const std::string& mesh) {
  if (mesh == "cylinder") return engine::PrimitiveType::Cylinder;
  if (mesh == "sphere") return engine::PrimitiveType::Sphere;
  if (mesh == "capsule") return engine::PrimitiveType::Capsule;
  if (mesh == "cone") return engine::PrimitiveType::Cone;
  if (mesh == "quad") return engine::PrimitiveType::Quad;
  return engine::PrimitiveType::Box;
}

// The model a piece of loot is drawn with when its level names none: by what it is called.
std::string LootModel(const LevelPiece& piece) {
  // A model named in the level wins over the table.
  if (!piece.model.empty()) return piece.model;
  static const std::map<std::string, std::string> byName = {{"TV", "loot_tv"},
                                                            {"Laptop", "loot_laptop"},
                                                            {"Vase", "loot_vase"},
                                                            {"Painting", "loot_painting"},
                                                            {"Gold bar", "loot_gold_bars"},
                                                            {"Cash bundle", "loot_cash"},
                                                            {"Game console", "loot_console"},
                                                            {"Guitar", "loot_guitar"},
                                                            {"Statue", "loot_statue"},
                                                            {"Gold watch", "loot_watch"},
                                                            {"Trophy", "loot_trophy"},
                                                            {"Diamond", "loot_diamond"},
                                                            {"Phone", "loot_phone"},
                                                            {"Headphones", "loot_headphones"},
                                                            {"Crown", "loot_crown"},
                                                            {"Books", "loot_books"},
                                                            {"Lamp", "loot_lamp"},
                                                            {"Radio", "loot_radio"},
                                                            {"Plates", "loot_plates"},
                                                            {"Clock", "loot_clock"},
                                                            {"Wine bottle", "loot_wine"},
                                                            {"Teddy bear", "loot_teddy"},
                                                            {"Cooking pot", "loot_pot"},
                                                            {"Chair", "furn_chair"},
                                                            {"Topaz", "loot_gem"},
                                                            {"Sapphire", "loot_gem"},
                                                            {"Ruby ring", "loot_ring"},
                                                            {"Pearl necklace", "loot_necklace"},
                                                            {"Pearl earrings", "loot_jewellery"},
                                                            {"Emerald brooch", "loot_jewellery"},
                                                            {"Cash register", "loot_cash_register"},
                                                            {"Jewellery", "loot_jewellery"}};
  // The match is exact, capitals and spaces included, and several names may share a model, as
  // Topaz and Sapphire do. An unlisted name yields an empty model name.
  auto it = byName.find(piece.name);
  return it == byName.end() ? std::string() : it->second;
}

// Builds one house from borrowed data. The level, materials and themes are held by reference or
// pointer, so they must outlive the builder; the theme library may be null, and then furniture
// falls back to wooden boxes.
class HouseBuilder {
 public:
  HouseBuilder(const LevelData& level, const MaterialLibrary& materials, const ThemeLibrary* themes)
      : level_(level), materials_(materials), themes_(themes) {}

  // Creates the tree from the root down and returns the root. Order matters in places: the
  // furniture shapes must exist before the solids loop gives them colliders, and the roof node
  // before WallCutaway is pointed at it.
  GameObject* Build() {
    GameObject* root = GameObject::Create(level_.name);
    auto* global = root->AddComponent<Global_Level>();

    GameObject* ground = Node("Ground", root);
    // Floors are solid so that the thief's feet find them.
    // What never moves (floors, walls, furniture, the surroundings) is marked static, for the
    // renderer to draw from merged buffers; the walls that sink switch it off while they move.
    GameObject* floor = Shape("Floor", ground, "box", {level_.floor.size.x, 0.1f, level_.floor.size.y},
                              {level_.floor.center.x, -0.05f, level_.floor.center.y}, 0, level_.floor.material);
    floor->GetComponent<engine::MeshRenderer>()->isStatic = true;
    floor->AddComponent<engine::BoxCollider>()->FitToMesh();
    // Room floors are slabs 0.02 thick centred at 0.01, so they rest on the main floor, whose top
    // is at 0. A room from (0, 0) to (4, 6) gets a 4 by 6 slab centred on (2, 3).
    for (const LevelRoom& room : level_.rooms) {
      const engine::Vector2 size = room.max - room.min, mid = (room.min + room.max) * 0.5f;
      GameObject* roomFloor =
          Shape(room.name, ground, "box", {size.x, 0.02f, size.y}, {mid.x, 0.01f, mid.y}, 0, room.floorMaterial);
      roomFloor->GetComponent<engine::MeshRenderer>()->isStatic = true;
      roomFloor->AddComponent<engine::BoxCollider>()->FitToMesh();
      // Dressing needs the floor's colour, so a room whose material is unknown keeps a bare slab.
      if (const engine::MaterialPtr floor = Material(room.floorMaterial)) DressRoomFloor(ground, room, floor->color);
    }

    // Walls and solid furniture come from one computation, which the navigation surface shares.
    GameObject* walls = Node("Walls", root);
    GameObject* furniture = Node("Furniture", root);
    // Holds one slot for each entry of level_.furniture, in the same order, so that a solid's
    // furniture index finds its object directly.
    std::vector<GameObject*> pieces(level_.furniture.size(), nullptr);
    for (size_t i = 0; i < level_.furniture.size(); ++i) {
      const LevelFurniture& f = level_.furniture[i];
      // Without a theme library or a known kind, the piece is a box of "Wood" at the authored
      // size.
      const ModelKind* kind = themes_ ? themes_->Furniture(f.model) : nullptr;
      pieces[i] = Shape(f.model, furniture, kind ? kind->mesh : "box", f.size,
                        {f.position.x, f.size.y / 2, f.position.z}, f.rotationY, kind ? kind->material : "Wood");
      pieces[i]->GetComponent<engine::MeshFilter>()->mesh.model = f.model;  // drawn in the box's place
      pieces[i]->GetComponent<engine::MeshRenderer>()->isStatic = true;
    }
    // Walls are created here, one object for each span between doors. Furniture already exists
    // from the loop above and is only given its layer and collider; pieces that are not solid
    // never appear in this list, so they are drawn but get no collider here.
    for (const LevelSolid& s : LevelSolids(level_)) {
      GameObject* piece = nullptr;
      if (s.wall >= 0) {
        piece = Shape("Wall", walls, "box", s.size, s.center, s.yawDegrees,
                      level_.walls[static_cast<size_t>(s.wall)].material);
      } else {
        piece = pieces[static_cast<size_t>(s.furniture)];
      }
      // Walls and furniture get separate layers, so code that filters by layer can tell them
      // apart.
      piece->SetLayer(s.wall >= 0 ? kLevelWallLayer : kLevelFurnitureLayer);
      if (s.wall >= 0) piece->GetComponent<engine::MeshRenderer>()->isStatic = true;
      // The collider takes its extent from the mesh, so it has to be added after Shape has set
      // one.
      piece->AddComponent<engine::BoxCollider>()->FitToMesh();
    }

    GameObject* roof = Node("RoofAndWalls", root);
    // Each roof or upper wall piece carries its own WallRoofDisappear, while the node above them
    // switches the whole group on or off.
    for (const LevelPiece& p : level_.roofAndWalls)
      Shape(p.name, roof, p.mesh, p.size, p.position, p.rotationY, p.material)->AddComponent<WallRoofDisappear>();
    roof->SetActive(false);  // shown when the level is set up
    global->roofAndWallsParents = roof;
    walls->AddComponent<WallCutaway>()->roofAndWalls = roof;

    global->propsParents = Node("Props", root);
    // Shared by ordinary and special loot, so both get the same layer and choice of model. Shape
    // first builds the primitive at the authored size, and the model name is then set on that
    // mesh.
    auto loot = [&](const LevelPiece& p, GameObject* parent) {
      GameObject* item = Shape(p.name, parent, p.mesh, p.size, p.position, p.rotationY, p.material);
      item->SetLayer(ActorLayers::kLoot);
      item->GetComponent<engine::MeshFilter>()->mesh.model = LootModel(p);
    };
    for (const LevelPiece& p : level_.loot) loot(p, global->propsParents);
    // The SpecialProps node is made only for a level that has special loot; otherwise
    // specialPropsParents is not assigned here.
    if (level_.specialLoot) {
      global->specialPropsParents = Node("SpecialProps", root);
      for (const LevelPiece& p : *level_.specialLoot) loot(p, global->specialPropsParents);
    }
    global->theme = level_.theme;

    // The splines keep the authored order of the paths, so an index into one list also fits the
    // other.
    for (const LevelPath& path : level_.policePaths) global->policeSplines.push_back(MakePath(path));

    GameObject* spots = Node("KeySpots", root);
    for (size_t i = 0; i < level_.keySpots.size(); ++i) {
      GameObject* spot = Node("KeySpot" + std::to_string(i), spots);
      spot->transform()->SetLocalPosition(level_.keySpots[i].position);
      auto* marker = spot->AddComponent<engine::SpriteRenderer>();
      marker->sprite = "KeyMarker";
      marker->SetSharedMaterial(Material(level_.keySpots[i].marker));
      marker->size = {0.8f, 0.8f};
      // Pushed in authored order, so entry i of keyTransform belongs to key spot i.
      global->keyTransform.push_back(spot->transform());
    }

    GameObject* cameras = Node("SecurityCameras", root);
    for (size_t i = 0; i < level_.cameras.size(); ++i) {
      const LevelCamera& c = level_.cameras[i];
      GameObject* mount = Node("SecurityCamera" + std::to_string(i), cameras);
      mount->transform()->SetLocalPositionAndRotation(c.position, engine::Euler(0, c.rotationY, 0));
      // The camera sweeps about its own pivot, so the mount keeps the authored placement.
      GameObject* cam = Node("Pivot", mount);
      // The sweep limit goes on the pivot, and the head and beam hang below it, so they turn
      // together while the mount stays still.
      cam->AddComponent<PoliceCameraScript>()->maxAngle = c.maxAngle;
      GameObject* head = Shape("Head", cam, "box", {0.3f, 0.25f, 0.5f}, {0, 0, 0}, 0, "Metal");
      if (engine::Model::Exists("camera")) {
        engine::MeshFilter* filter = head->GetComponent<engine::MeshFilter>();
        filter->mesh.model = "camera";
        filter->mesh.center = {0, 0.125f, 0};  // the bracket's mount on the pivot
      }
      // Subtracting the mount's height puts the beam 0.5 above the house's zero level whatever
      // height the camera hangs at: for a camera at 3 the local y is -2.5. It lies 2.6 ahead of
      // the pivot.
      Node("Beam", cam)->transform()->SetLocalPosition({0, 0.5f - c.position.y, 2.6f});
      DressSecurityCamera(cam);
    }

    GameObject* police = Node("PoliceVehicle", root);
    police->transform()->SetLocalPositionAndRotation(level_.policeVehicle.position,
                                                     engine::Euler(0, level_.policeVehicle.rotationY, 0));
    // The animated parts hang under their own node, so the Animator works below the authored
    // placement, which stays on the PoliceVehicle node.
    GameObject* body = Node("Model", police);
    body->AddComponent<engine::Animator>()->controller = "PoliceCar";  // "Police" drives it up at a bust
    // When the model is missing, three boxes stand in for it, stacked without gaps: the body spans
    // 0.2 to 1.0 in height, the cabin 1.0 to 1.6 and the siren 1.6 to 1.8.
    if (engine::Model::Exists("police_car")) {
      Shape("Body", body, "box", {1.8f, 1.6f, 4.2f}, {0, 0.8f, 0}, 0, "BluePlastic")
          ->GetComponent<engine::MeshFilter>()
          ->mesh.model = "police_car";
    } else {
      Shape("Body", body, "box", {1.8f, 0.8f, 3.6f}, {0, 0.6f, 0}, 0, "BluePlastic");
      Shape("Cabin", body, "box", {1.6f, 0.6f, 1.8f}, {0, 1.3f, -0.2f}, 0, "Ceramic");
      Shape("Siren", body, "box", {0.8f, 0.2f, 0.3f}, {0, 1.7f, -0.2f}, 0, "Plastic");
    }
    DressPoliceVehicle(police);
    police->AddComponent<VehicleMotion>()->role = VehicleMotion::Role::Police;
    global->policeVehicle = police;

    // Only a marker: the house holds the place and heading for the player's car, not the car
    // itself.
    GameObject* car = Node("CarSpot", root);
    car->transform()->SetLocalPositionAndRotation(level_.carSpot.position,
                                                  engine::Euler(0, level_.carSpot.rotationY, 0));
    global->playerCarInitPosition = car->transform();

    // Both the library and the named theme may be absent; BuildSurroundings is then called with
    // null.
    const ThemeData* theme = themes_ ? themes_->Theme(level_.theme) : nullptr;
    BuildSurroundings(root, level_, theme ? &theme->surroundings : nullptr);

    // Computed from the same level as the colliders above, so the police's navigation surface
    // matches what was built. The lists are moved out because this local copy is not used again.
    LevelNavGeometry nav = NavGeometryOf(level_);
    global->navFloors = std::move(nav.floors);
    global->navObstacles = std::move(nav.obstacles);
    return root;
  }

 private:
  // The parent is dereferenced, so it must not be null; the root is therefore created directly in
  // Build.
  static GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::Create(name, parent->transform());
  }

  // Null when the library has no such name.
  engine::MaterialPtr Material(const std::string& name) const { return LevelMaterial(materials_, name); }

  // Makes a drawn object without a collider; callers add one where the thing should be solid.
  // Position and yaw are relative to the parent, and the size goes into the mesh itself rather
  // than into the transform's scale, so children are not stretched by it.
  GameObject* Shape(const std::string& name, GameObject* parent, const std::string& mesh, const Vector3& size,
                    const Vector3& position, float yaw, const std::string& material) const {
    GameObject* go = Node(name, parent);
    go->transform()->SetLocalPositionAndRotation(position, engine::Euler(0, yaw, 0));
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(Primitive(mesh), size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Material(material));
    return go;
  }

  // Each point faces the next one (the last faces on from the one before).
  static std::shared_ptr<engine::Path> MakePath(const LevelPath& path) {
    std::vector<engine::OrientedPoint> points;
    const size_t n = path.points.size();
    for (size_t i = 0; i < n; ++i) {
      // For an open path A, B, C the last point has no successor, so `next` stays C and `from`
      // steps back to B, which repeats the heading from B to C. In a loop, C faces A instead.
      const Vector3 next = i + 1 < n ? path.points[i + 1] : (path.loop ? path.points[0] : path.points[i]);
      const Vector3 from = i + 1 < n || path.loop ? path.points[i] : (n > 1 ? path.points[i - 1] : path.points[i]);
      Vector3 forward = next - from;
      // Height is dropped so that a path with uneven points still gives level headings.
      forward.y = 0;
      // Coinciding points, or a path of a single point, leave no direction to normalize, so the
      // point gets the identity rotation.
      const engine::Quaternion facing =
          glm::length(forward) > 1e-4f ? engine::LookRotation(glm::normalize(forward)) : engine::IdentityRotation();
      points.push_back({path.points[i], facing});
    }
    return std::make_shared<engine::Path>(std::move(points), path.loop);
  }

  const LevelData& level_;
  const MaterialLibrary& materials_;
  const ThemeLibrary* themes_;
};

}  // namespace

// Looks in the cache first and makes the material on the first request for its name. A name
// missing from the library gives null and is not remembered, so a later call with a library that
// has it still succeeds.
engine::MaterialPtr LevelMaterial(const MaterialLibrary& materials, const std::string& name) {
  auto& made = *madeMaterials;
  if (auto it = made.find(name); it != made.end()) return it->second;
  auto entry = materials.entries().find(name);
  if (entry == materials.entries().end()) return nullptr;
  engine::MaterialPtr m = engine::Material::Create(name, entry->second.color);
  // Any alpha below 1 marks the material as transparent, so 0.99 already counts.
  m->transparent = entry->second.color.a < 1;
  made[name] = m;
  return m;
}

// Builds no objects itself: the house is made inside the function handed to MakePrefab. A null
// theme library is allowed and stays null inside that function.
engine::PrefabRef BuildLevelTemplate(const LevelData& level, const MaterialLibrary& materials,
                                     const ThemeLibrary* themes) {
  // The template keeps its own copies: it outlives the data it was read from.
  std::shared_ptr<const ThemeLibrary> kept = themes ? std::make_shared<ThemeLibrary>(*themes) : nullptr;
  // The level and materials are captured by value and the themes through a shared pointer, so
  // copies of this function share one theme library. The HouseBuilder lives only for the one call,
  // within the life of the captured data it refers to.
  return engine::MakePrefab(level.name,
                            [level, materials, kept] { return HouseBuilder(level, materials, kept.get()).Build(); });
}

// Sorts the levels by their `order` and files each prefab under its kind, so the regular and boss
// lists come out in playing order whatever order the levels were read in.
LevelTemplates BuildLevelTemplates(const std::vector<LevelData>& levels, const MaterialLibrary& materials,
                                   const ThemeLibrary* themes) {
  // Pointers are sorted instead of the levels, which avoids copying them and leaves the caller's
  // vector as it was. They stay valid because that vector is not changed here.
  std::vector<const LevelData*> sorted;
  for (const LevelData& l : levels) sorted.push_back(&l);
  // The sort is stable, so levels with equal `order` keep the sequence they came in; orders 2, 1,
  // 1 put the two 1s first, in their original sequence.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LevelData* a, const LevelData* b) { return a->order < b->order; });
  LevelTemplates t;
  for (const LevelData* l : sorted) {
    engine::PrefabRef prefab = BuildLevelTemplate(*l, materials, themes);
    switch (l->kind) {
      case LevelKind::Tutorial:
        // Only one tutorial is kept, the one that sorts first; later ones do not replace it.
        if (!t.tutorial) t.tutorial = prefab;
        break;
      case LevelKind::Regular: t.regular.push_back(prefab); break;
      case LevelKind::Boss: t.boss.push_back(prefab); break;
    }
  }
  return t;
}
