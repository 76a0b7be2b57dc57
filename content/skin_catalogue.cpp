/*
 * Reads the characters, bags and cars skin lists from JSON, checks them, and turns each list into
 * a Manager_Skin with one prefab per skin plus a female one where a female colour is given.
 * ReadSkinCatalogues runs ReadKind on each list and collects faults instead of stopping at the
 * first. InstallSkinCatalogues then hands each list to Install with its own builder: BuildThief,
 * BuildBag or BuildCar. Install checks nothing itself, so it should only be given data for which
 * the reader returned true. The shared variables it makes all go into one list for saving.
 */
#include "content/skin_catalogue.h"

#include <set>

#include "content/actor_templates.h"
#include "content/json_fields.h"
#include "game/actors/arrow_tuto_script.h"
#include "game/actors/player_control.h"
#include "platform/animation.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/physics.h"
#include "platform/render_data.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

namespace {

void ReadKind(JsonFields& f, const json& doc, const char* key, SkinKind& out, bool characters) {
  // Set before any early return, because Install builds the names of the unlocked flags from it.
  out.kind = key;
  const json* kind = f.Member(doc, "", key, true);
  if (!kind || !f.IsObject(*kind, key)) return;
  f.RejectUnknown(*kind, key, {"basePrice", "endPrice", "skins"});
  f.Integer(*kind, key, "basePrice", out.basePrice, true);
  f.Integer(*kind, key, "endPrice", out.endPrice, true);
  // Prices start at 0 in SkinKind, so a price left unset fails these checks too. Equal prices
  // pass: 100 and 100 is allowed, 100 and 90 is not.
  if (out.basePrice <= 0) f.Fault(JsonFields::Join(key, "basePrice"), "must be positive");
  if (out.endPrice < out.basePrice) f.Fault(JsonFields::Join(key, "endPrice"), "must not be below basePrice");
  const json* skins = f.Member(*kind, key, "skins", true);
  const std::string at = JsonFields::Join(key, "skins");
  if (!skins || !f.IsArray(*skins, at)) return;
  if (skins->empty()) f.Fault(at, "is empty; a catalogue needs at least the skin owned from the start");
  std::set<std::string> ids;
  for (size_t i = 0; i < skins->size(); ++i) {
    const std::string p = JsonFields::Index(at, i);
    const json& v = (*skins)[i];
    if (!f.IsObject(v, p)) continue;
    f.RejectUnknown(v, p, {"id", "name", "category", "cantBuyWithMoney", "body", "accent", "femaleBody"});
    SkinEntry s;
    // The id goes into the set only if it was read, so two entries without an id are not also
    // reported as duplicates. The set is local to this call, so a bag and a car may share an id.
    if (f.String(v, p, "id", s.id, true) && !ids.insert(s.id).second)
      f.Fault(JsonFields::Join(p, "id"), "\"" + s.id + "\" is used twice");
    f.String(v, p, "name", s.name, true);
    std::string category = "normal";
    // The category is optional: when absent it keeps "normal" and passes.
    if (f.String(v, p, "category", category, false) && category != "normal" && category != "rare")
      f.Fault(JsonFields::Join(p, "category"), "must be \"normal\" or \"rare\", got \"" + category + "\"");
    s.category = category == "rare" ? SkinCategory::rare : SkinCategory::normal;
    f.Bool(v, p, "cantBuyWithMoney", s.cantBuyWithMoney, false);
    f.Colour(v, p, "body", s.body, true);
    f.Colour(v, p, "accent", s.accent, true);
    // The result of reading the colour doubles as the flag, so hasFemale is true only when
    // femaleBody was really read.
    s.hasFemale = f.Colour(v, p, "femaleBody", s.femaleBody, false);
    if (s.hasFemale && !characters) f.Fault(JsonFields::Join(p, "femaleBody"), "only characters have female variants");
    // An entry with faults is still kept, so the checks after the loop and the special skin count
    // can see it; the recorded faults make the whole read fail.
    out.skins.push_back(s);
  }
  if (!out.skins.empty() && out.skins.front().cantBuyWithMoney)
    f.Fault(JsonFields::Index(at, 0) + ".cantBuyWithMoney",
            "the first skin is owned from the start; it cannot be the special one");
}

// A null parent makes the part a root object. The material takes the part's name and is created
// anew on each call, so parts do not share one.
GameObject* Part(const std::string& name, GameObject* parent, engine::PrimitiveType type, const Vector3& size,
                 const Vector3& position, const Color& color) {
  GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(position);
  go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(type, size);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, color));
  return go;
}

GameObject* Node(const std::string& name, GameObject* parent, const Vector3& position = {0, 0, 0}) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(position);
  return go;
}

using P = engine::PrimitiveType;

// A skin's look: the model `<kind>_<id>` from content/models, standing in a primitive box that
// gives its bounds; false (and the primitive look instead) when there is no such model.
bool Modelled(GameObject* part, const std::string& model) {
  // The part must come from Part, since its MeshFilter is used here. Only the model name is set;
  // the mesh keeps its primitive size and centre.
  if (!engine::Model::Exists(model)) return false;
  part->GetComponent<engine::MeshFilter>()->mesh.model = model;
  return true;
}

// The thief: body and head under "MeshParent/Hips", the bag mount on his back, the camera mount
// above and behind him, the tutorial arrow, and his detectable body on layer 12.
GameObject* BuildThief(const std::string& name, const Color& body, const Color& accent, const std::string& model) {
  GameObject* root = GameObject::Create(name);
  root->SetLayer(kThiefBodyLayer);
  root->AddComponent<engine::Animator>()->controller = "Thief";
  auto* collider = root->AddComponent<engine::BoxCollider>();
  // Centre 0.8 with height 1.6 spans 0 to 1.6, so the root's origin is at his feet. The "Figure"
  // box below has the same height and centre.
  collider->SetCenter({0, 0.8f, 0});
  collider->SetSize({0.6f, 1.6f, 0.6f});
  auto* control = root->AddComponent<Player_Control>();
  control->SetEnabled(false);  // the generator enables it on the thief of a level

  GameObject* visual = Node("MeshParent", root);
  GameObject* hips = Node("Hips", visual);
  if (engine::Model::Exists(model)) {
    Modelled(Part("Figure", hips, P::Box, {0.6f, 1.6f, 0.45f}, {0, 0.8f, 0}, body), model);
  } else {
    Part("Torso", hips, P::Capsule, {0.6f, 1.1f, 0.45f}, {0, 0.65f, 0}, body);
    Part("Head", hips, P::Sphere, {0.45f, 0.45f, 0.45f}, {0, 1.4f, 0}, Color(0.95f, 0.78f, 0.62f));
    Part("Mask", hips, P::Box, {0.47f, 0.12f, 0.2f}, {0, 1.45f, 0.14f}, accent);
  }
  // The mount hangs from "MeshParent", not "Hips", so it is there whichever look was built.
  control->selfBag = Node("BagMount", visual, {0, 0.9f, -0.35f});
  // Unturned, as the scene's mounts. He stands in the middle of the play area under the HUD's top
  // bar, so that the house he is in is centred; waiting by his car, he sees all of it ahead.
  GameObject* mount = Node("CameraMount", root, {0, 16, -8});
  control->cameraTransform = mount->transform();
  EquipThief(root);  // box, car sensor, tutorial arrow, bag burst
  return root;
}

GameObject* BuildBag(const std::string& name, const Color& body, const Color& accent, const std::string& model) {
  GameObject* root = GameObject::Create(name);
  // The model hangs from the mount at its origin, so its box is centred there.
  GameObject* bag = Part("Bag", root, P::Sphere, {0.6f, 0.7f, 0.5f}, {0, 0, 0}, body);
  if (Modelled(bag, model)) {
    // The box is 0.7 high, so a centre at 0.35 puts its bottom at 0, level with the mount, and 0.2
    // behind it.
    bag->GetComponent<engine::MeshFilter>()->mesh.center = {0, 0.35f, -0.2f};
    return root;
  }
  Part("Knot", root, P::Cylinder, {0.15f, 0.2f, 0.15f}, {0, 0.4f, 0}, accent);
  return root;
}

// The car, with the sensor trigger on layer 15 that the thief walks into to leave.
GameObject* BuildCar(const std::string& name, const Color& body, const Color& accent, const std::string& model) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<engine::Animator>()->controller = "Car";  // "Boing" and "Victory" as it leaves
  // This full-height box, 0 to 1.6, is the bounds for a model. Without one it is swapped for a
  // lower shell, from 0.25 to 1.05, and the cabin fills 1.05 to 1.65.
  GameObject* shell = Part("Body", root, P::Box, {2.0f, 1.6f, 3.8f}, {0, 0.8f, 0}, body);
  if (!Modelled(shell, model)) {
    shell->GetComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(P::Box, {2.0f, 0.8f, 3.8f});
    shell->transform()->SetLocalPosition({0, 0.65f, 0});
    Part("Cabin", root, P::Box, {1.8f, 0.6f, 2.0f}, {0, 1.35f, -0.3f}, accent);
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.2f, 1.2f}) {
        GameObject* wheel = Part("Wheel", root, P::Cylinder, {0.6f, 0.3f, 0.6f}, {x, 0.3f, z}, Color(0.1f, 0.1f, 0.1f));
        // A cylinder stands along y; the quarter turn about z lays its axis along x, giving a
        // wheel 0.6 across and 0.3 wide. Its centre at 0.3 makes it touch the ground.
        wheel->transform()->SetLocalRotation(engine::Euler(0, 0, 90));
      }
  }
  // The sensor is a node of its own so that its layer and trigger box stay apart from the root.
  GameObject* sensor = Node("Sensor", root);
  sensor->SetLayer(kCarTriggerLayer);
  auto* trigger = sensor->AddComponent<engine::BoxCollider>();
  trigger->SetTrigger(true);
  trigger->SetCenter({0, 1, 0});
  // Reaches 0.2 beyond the 2.0 by 3.8 body on each side.
  trigger->SetSize({2.4f, 2.0f, 4.2f});
  EquipCar(root);
  return root;
}

// V cannot be deduced from the arguments, so callers name it. Resources takes ownership; the
// returned pointer and the one in `made` do not own the variable.
template <class V>
V* Var(const std::string& name, decltype(V::InitValue) init, std::vector<Variables_Behaviour*>& made) {
  auto v = std::make_unique<V>();
  v->variableName = name;
  v->InitValue = init;
  V* raw = engine::Resources::Add(name, std::move(v));
  made.push_back(raw);
  return raw;
}

Manager_Skin* Install(const SkinKind& kind, const char* asset, const char* choice, const char* modelPrefix,
                      GameObject* (*build)(const std::string&, const Color&, const Color&, const std::string&),
                      std::vector<Variables_Behaviour*>& made) {
  auto catalogue = std::make_unique<Manager_Skin>();
  catalogue->playerSkinChoice = Var<Variable_Int>(choice, 0, made);
  catalogue->normalCategoryyBasePrice = kind.basePrice;
  catalogue->normalCategoryEndPrice = kind.endPrice;
  for (size_t i = 0; i < kind.skins.size(); ++i) {
    const SkinEntry& s = kind.skins[i];
    Skin_Data d;
    const std::string model = modelPrefix + s.id;
    // The lambda captures the entry, builder and model name by value, so the prefab does not
    // depend on the catalogue data staying alive.
    d.skin = engine::MakePrefab(s.name, [s, build, model] { return build(s.name, s.body, s.accent, model); });
    if (s.hasFemale)
      d.skinVariant = engine::MakePrefab(s.name + " (female)", [s, build, model] {
        // The female variant uses the same model name and accent; only its name and body colour
        // differ.
        return build(s.name + " (female)", s.femaleBody, s.accent, model);
      });
    // The flag is tied to the id, as in "Skin_bags_<id>", so renaming an id gives a different flag
    // while reordering does not. The worn choice is an index, so reordering changes which skin it
    // points to. Whatever is at index 0 starts unlocked.
    d.relatedVar = Var<Variable_Bool>("Skin_" + kind.kind + "_" + s.id, i == 0, made);
    d.currentCategory = s.category;
    d.cantBuyWithMoney = s.cantBuyWithMoney;
    catalogue->listOfAllSkins.push_back(std::move(d));
  }
  catalogue->playerSkinChoice->minValue = 0;
  // Three skins give a range of 0 to 2. An empty list would give -1, below the minimum, which is
  // why ReadKind faults it.
  catalogue->playerSkinChoice->maxValue = static_cast<int32_t>(catalogue->listOfAllSkins.size()) - 1;
  return engine::Resources::Add(asset, std::move(catalogue));
}

}  // namespace

bool ReadSkinCatalogues(const std::string& path, SkinCatalogueData& out, std::vector<ContentFault>& faults) {
  std::optional<nlohmann::json> parsed = ReadJsonFile(path, faults);
  if (!parsed) return false;
  const json doc = std::move(*parsed);
  JsonFields f(path, faults);
  if (!f.IsObject(doc, "(top level)")) return false;
  f.RejectUnknown(doc, "", {"characters", "bags", "cars"});
  ReadKind(f, doc, "characters", out.characters, true);
  ReadKind(f, doc, "bags", out.bags, false);
  ReadKind(f, doc, "cars", out.cars, false);
  int special = 0;
  // Each true adds 1. Only characters are counted; if none were read the total is 0 and the fault
  // below is added as well.
  for (const SkinEntry& s : out.characters.skins) special += s.cantBuyWithMoney;
  if (special != 1)
    f.Fault("characters.skins", "needs exactly one skin with \"cantBuyWithMoney\": true (the special skin), found " +
                                    std::to_string(special));
  // On false, `out` may be partly filled and should not be installed.
  return f.faultCount() == 0;
}

// All three calls append to the same list: for each kind the worn index first, then its flags in
// skin order.
SkinCatalogues InstallSkinCatalogues(const SkinCatalogueData& data) {
  SkinCatalogues c;
  c.characters = Install(data.characters, "CharacterSkins", "CharacterSkin", "character_", BuildThief, c.variables);
  c.bags = Install(data.bags, "BagSkins", "BagSkin", "bag_", BuildBag, c.variables);
  c.cars = Install(data.cars, "CarSkins", "CarSkin", "car_", BuildCar, c.variables);
  return c;
}
