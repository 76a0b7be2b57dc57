#include "content/surroundings.h"

#include <cmath>
#include <map>

#include "game/actors/vehicle_motion.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/render_data.h"
#include "platform/world.h"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::WorldStatic<std::map<std::string, engine::MaterialPtr>> sceneryMaterials;

// The scenery's colours: saturated but a step calmer than the house and its loot, so the play
// area reads first.
struct Tone {
  const char* name;
  Color color;
};
const Tone kLawn[] = {{"LawnA", {0.42f, 0.70f, 0.33f}}, {"LawnB", {0.38f, 0.65f, 0.30f}},
                      {"LawnC", {0.47f, 0.74f, 0.36f}}, {"LawnD", {0.35f, 0.61f, 0.31f}},
                      {"LawnE", {0.44f, 0.67f, 0.28f}}, {"LawnF", {0.40f, 0.72f, 0.38f}}};
const Tone kMeadow{"Meadow", {0.33f, 0.57f, 0.29f}};
const Tone kPaving[] = {
    {"PavingA", {0.78f, 0.75f, 0.70f}}, {"PavingB", {0.72f, 0.70f, 0.67f}}, {"PavingC", {0.83f, 0.79f, 0.72f}}};
const Tone kWallTone[] = {{"HouseCream", {0.96f, 0.90f, 0.76f}},
                          {"HouseBlue", {0.62f, 0.78f, 0.92f}},
                          {"HouseRose", {0.94f, 0.70f, 0.66f}},
                          {"HouseMint", {0.70f, 0.88f, 0.76f}},
                          {"HouseSand", {0.90f, 0.78f, 0.58f}}};
const Tone kRoofTone[] = {
    {"RoofRed", {0.78f, 0.30f, 0.24f}}, {"RoofSlateBlue", {0.32f, 0.38f, 0.52f}}, {"RoofBrown", {0.50f, 0.32f, 0.22f}}};
const Tone kShopTone[] = {{"ShopTeal", {0.20f, 0.62f, 0.64f}},
                          {"ShopBrick", {0.72f, 0.36f, 0.28f}},
                          {"ShopMustard", {0.90f, 0.70f, 0.25f}},
                          {"ShopPlum", {0.55f, 0.36f, 0.58f}},
                          {"ShopGrey", {0.62f, 0.64f, 0.68f}}};
const Tone kAwning[] = {{"AwningRed", {0.90f, 0.25f, 0.25f}},
                        {"AwningGreen", {0.25f, 0.70f, 0.40f}},
                        {"AwningBlue", {0.25f, 0.50f, 0.90f}}};
const Tone kAsphalt{"Asphalt", {0.30f, 0.31f, 0.35f}};
// The two pavements, each in slabs of two shades.
const Tone kSidewalk[2][2] = {{{"SidewalkNearA", {0.80f, 0.77f, 0.73f}}, {"SidewalkNearB", {0.74f, 0.72f, 0.70f}}},
                              {{"SidewalkFarA", {0.84f, 0.80f, 0.74f}}, {"SidewalkFarB", {0.77f, 0.74f, 0.68f}}}};
const Tone kAsphaltWorn{"AsphaltWorn", {0.34f, 0.35f, 0.39f}};
const Tone kAsphaltPatched{"AsphaltPatched", {0.27f, 0.28f, 0.32f}};
const Tone kAsphaltParking{"AsphaltParking", {0.40f, 0.40f, 0.43f}};
const Tone kMowed[] = {
    {"MowedA", {0.40f, 0.68f, 0.31f}}, {"MowedB", {0.45f, 0.72f, 0.34f}}, {"MowedC", {0.37f, 0.64f, 0.30f}}};
const Tone kKerb{"Kerb", {0.86f, 0.85f, 0.82f}};
const Tone kLine{"RoadLine", {0.98f, 0.92f, 0.55f}};
const Tone kHedge{"Hedge", {0.20f, 0.48f, 0.24f}};
const Tone kLeaves[] = {
    {"LeavesA", {0.24f, 0.58f, 0.28f}}, {"LeavesB", {0.33f, 0.66f, 0.26f}}, {"LeavesC", {0.20f, 0.50f, 0.32f}}};
const Tone kTrunk{"Trunk", {0.48f, 0.32f, 0.20f}};
const Tone kFence{"PicketFence", {0.97f, 0.96f, 0.92f}};
const Tone kWindow{"WindowGlass", {0.45f, 0.70f, 0.90f}};
const Tone kDoor{"FrontDoor", {0.45f, 0.28f, 0.20f}};
const Tone kLampPost{"LampPost", {0.22f, 0.24f, 0.28f}};
const Tone kLampGlow{"LampGlow", {1.0f, 0.93f, 0.60f}};
const Tone kFlowers[] = {{"FlowerPink", {0.98f, 0.50f, 0.70f}},
                         {"FlowerYellow", {1.0f, 0.85f, 0.30f}},
                         {"FlowerWhite", {0.98f, 0.97f, 0.95f}}};
const Tone kSoil{"Soil", {0.45f, 0.32f, 0.22f}};
const Tone kWater{"Pond", {0.35f, 0.65f, 0.90f}};

engine::MaterialPtr Paint(const Tone& tone) {
  auto& made = *sceneryMaterials;
  if (auto it = made.find(tone.name); it != made.end()) return it->second;
  engine::MaterialPtr m = engine::Material::Create(tone.name, tone.color);
  made[tone.name] = m;
  return m;
}

// A small, stable hash: the same house always gets the same neighbours.
uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

template <size_t N>
const Tone& Pick(const Tone (&tones)[N], uint32_t h) {
  return tones[h % N];
}

class Scenery {
 public:
  Scenery(GameObject* root, const LevelData& level) : root_(root), level_(level) {
    lotMin_ = level.floor.center - level.floor.size * 0.5f;
    lotMax_ = level.floor.center + level.floor.size * 0.5f;
    street_ = StreetOf(level);
    seed_ = 0;
    for (char c : level.name) seed_ = Mix(seed_, static_cast<uint32_t>(c));
  }

  void Build(const std::string& theme) {
    const bool city = theme == "city";
    const bool garden = theme == "garden";
    const float reach = 70;
    // Everything under the lots: a wide ground so no camera looks past it.
    Box("Ground", {0, -0.16f, lotMax_.y + 20}, {2 * reach + 40, 0.1f, 2 * reach}, city ? kPaving[1] : kMeadow);
    Street();
    // Neighbour lots left and right of the house, then rows behind and across the street, as
    // far out as the widening view can reach from any of the cameras.
    const float lotW = city ? 9.0f : 12.0f;
    const float halfHouse = (lotMax_.x - lotMin_.x) * 0.5f;
    int k = 0;
    auto seen = [&](const Vector2& mid, float ahead) { return std::abs(mid.x) < halfHouse + 16 + ahead * 0.7f; };
    for (float x = lotMax_.x; x < reach; x += lotW, ++k)
      if (seen({x + lotW * 0.5f, 0}, 0)) Lot({x, lotMin_.y}, {x + lotW, lotMax_.y}, theme, k, true);
    for (float x = lotMin_.x; x > -reach; x -= lotW, ++k)
      if (seen({x - lotW * 0.5f, 0}, 0)) Lot({x - lotW, lotMin_.y}, {x, lotMax_.y}, theme, k, true);
    const float rowDepth = city ? 12.0f : 14.0f;
    for (float z = lotMax_.y; z < lotMax_.y + 4 * rowDepth; z += rowDepth)
      for (float x = -lotW * 0.5f - lotW * 7; x < reach; x += lotW, ++k)
        if (seen({x + lotW * 0.5f, 0}, z - lotMax_.y + rowDepth))
          Lot({x, z}, {x + lotW, z + rowDepth}, theme, k, false);
    const float acrossTop = street_.middleZ - street_.halfWidth - 1.6f;
    for (float x = -lotW * 0.5f - lotW * 4; x < reach; x += lotW, ++k)
      if (seen({x + lotW * 0.5f, 0}, -8))
        Lot({x, acrossTop - rowDepth}, {x + lotW, acrossTop}, theme, k, true, /*facesAway=*/true);
    // The house's lawn, mowed in stripes, round the rooms (a stripe under a floor would show
    // through it from afar).
    Vector2 roomsMin(1e9f), roomsMax(-1e9f);
    for (const LevelRoom& r : level_.rooms) {
      roomsMin = glm::min(roomsMin, glm::min(r.min, r.max));
      roomsMax = glm::max(roomsMax, glm::max(r.min, r.max));
    }
    if (level_.rooms.empty()) roomsMin = roomsMax = (lotMin_ + lotMax_) * 0.5f;
    const Vector2 bands[4][2] = {{lotMin_, {lotMax_.x, roomsMin.y}},
                                 {{lotMin_.x, roomsMax.y}, lotMax_},
                                 {{lotMin_.x, roomsMin.y}, {roomsMin.x, roomsMax.y}},
                                 {{roomsMax.x, roomsMin.y}, {lotMax_.x, roomsMax.y}}};
    for (const auto& band : bands) {
      const Vector2 lo = band[0], hi = band[1];
      if (hi.x - lo.x < 0.3f || hi.y - lo.y < 0.3f) continue;
      int n = static_cast<int>(std::floor((lo.x - lotMin_.x) / 1.5f));
      for (float x = lotMin_.x + static_cast<float>(n) * 1.5f; x < hi.x - 0.01f; x += 1.5f, ++n) {
        const float x0 = std::max(x, lo.x), x1 = std::min(x + 1.5f, hi.x);
        if (x1 - x0 < 0.05f) continue;
        Box("LawnStripe", {(x0 + x1) * 0.5f, 0.01f, (lo.y + hi.y) * 0.5f}, {x1 - x0, 0.02f, hi.y - lo.y},
            kMowed[n % 3]);
      }
    }
    // The house's own lot gets a boundary that suits it.
    if (garden)
      GardenEdge();
    else if (!city)
      FenceAround();
  }

 private:
  GameObject* Shape(const char* name, PrimitiveType type, const Vector3& at, const Vector3& size, const Tone& tone,
                    float yaw = 0) {
    GameObject* go = GameObject::Create(name, root_->transform());
    go->transform()->SetLocalPositionAndRotation(at, engine::Euler(0, yaw, 0));
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(type, size);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(tone));
    return go;
  }
  GameObject* Box(const char* name, const Vector3& at, const Vector3& size, const Tone& tone, float yaw = 0) {
    return Shape(name, PrimitiveType::Box, at, size, tone, yaw);
  }

  // A model of the scenery standing at `at` (on the ground) in a box of `size`, or null when the
  // content has no such model (the primitives stand in).
  GameObject* Prop(const char* model, const Vector3& at, const Vector3& size, float yaw = 0,
                   const Vector3& scale = Vector3(1)) {
    if (!engine::Model::Exists(model)) return nullptr;
    GameObject* go = Box(model, at + Vector3(0, size.y * 0.5f, 0), size, kTrunk, yaw);
    go->GetComponent<engine::MeshFilter>()->mesh.model = model;
    go->transform()->SetLocalScale(scale);
    return go;
  }

  void Street() {
    const float z = street_.middleZ, h = street_.halfWidth, len = 220;
    // Two lanes of a slightly different wear, a dashed line between them, and a strip for
    // parking along the far kerb.
    const float park = h * 0.5f;
    Box("Road", {0, -0.09f, z - h * 0.75f}, {len, 0.06f, h * 0.5f}, kAsphalt);
    Box("Road", {0, -0.09f, z - h * 0.25f}, {len, 0.06f, h * 0.5f}, kAsphaltPatched);
    Box("Road", {0, -0.09f, z + (h - park) * 0.5f}, {len, 0.06f, h - park}, kAsphaltWorn);
    Box("ParkingStrip", {0, -0.09f, z + h - park * 0.5f}, {len, 0.06f, park}, kAsphaltParking);
    // A zebra crossing in front of the house and drains along the kerb.
    for (int i = -3; i <= 3; ++i)
      Box("Crossing", {lotMin_.x - 2.0f, -0.055f, z + static_cast<float>(i) * 0.75f}, {2.6f, 0.01f, 0.4f}, kKerb);
    for (float x = -30; x <= 30; x += 10) Box("Drain", {x + 3, -0.055f, z - h + 0.35f}, {0.8f, 0.01f, 0.4f}, kLampPost);
    // The pavements in slabs of two shades where the camera sees them close.
    for (float x = -36; x < 36; x += 3.2f)
      for (float s : {-1.0f, 1.0f})
        Box("PavingSlab", {x + 0.8f, -0.065f, z + s * (h + 0.8f)}, {1.6f, 0.1f, 1.6f}, kSidewalk[s < 0 ? 0 : 1][1]);
    for (float s : {-1.0f, 1.0f}) {
      Box("Pavement", {0, -0.07f, z + s * (h + 0.8f)}, {len, 0.1f, 1.6f}, kSidewalk[s < 0 ? 0 : 1][0]);
      Box("Kerb", {0, -0.05f, z + s * (h + 0.05f)}, {len, 0.12f, 0.12f}, kKerb);
    }
    // Dashes down the middle, only where they can be seen well.
    for (float x = -40; x <= 40; x += 4) Box("RoadDash", {x, -0.055f, z}, {2.0f, 0.01f, 0.18f}, kLine);
    // Street lights along the near pavement, between the lots.
    for (float x = -36; x <= 36; x += 18) {
      const float pz = z - h - 1.2f;
      if (Prop("prop_streetlight", {x + 5, 0, pz}, {0.6f, 3.6f, 0.6f})) continue;
      Shape("LampPost", PrimitiveType::Cylinder, {x + 5, 1.6f, pz}, {0.14f, 3.2f, 0.14f}, kLampPost);
      Shape("LampHead", PrimitiveType::Sphere, {x + 5, 3.3f, pz}, {0.45f, 0.45f, 0.45f}, kLampGlow);
    }
  }

  void Tree(const Vector3& at, float size, uint32_t h) {
    if (Prop("prop_tree", at, Vector3(2.2f, 3.3f, 2.2f) * size, static_cast<float>(h % 360), Vector3(size))) return;
    Shape("TreeTrunk", PrimitiveType::Cylinder, at + Vector3(0, 0.6f * size, 0),
          {0.3f * size, 1.2f * size, 0.3f * size}, kTrunk);
    Shape("TreeCrown", PrimitiveType::Sphere, at + Vector3(0, 1.8f * size, 0), {1.9f * size, 1.7f * size, 1.9f * size},
          Pick(kLeaves, h));
  }

  void House(const Vector2& min, const Vector2& max, uint32_t h, bool facesAway) {
    const Vector2 size = max - min, mid = (min + max) * 0.5f;
    const float bw = std::min(size.x - 3.0f, 7.0f), bd = std::min(size.y - 5.0f, 6.0f);
    if (bw < 2 || bd < 2) return;
    const float front = facesAway ? max.y - 2.0f - bd * 0.5f : min.y + 3.0f + bd * 0.5f;
    const float x = mid.x + (static_cast<float>(h % 3) - 1.0f) * 0.6f;
    const float wallH = 2.6f + static_cast<float>((h >> 3) % 2) * 1.2f;
    // The model's door looks along +z: turned round, it faces the street in front of the houses.
    if (Prop("prop_house_far", {x, 0, front}, {6.4f, 5.0f, 5.4f}, facesAway ? 0.0f : 180.0f)) return;
    Box("NeighbourHouse", {x, wallH * 0.5f, front}, {bw, wallH, bd}, Pick(kWallTone, h >> 4));
    // A pitched roof from two tilted slabs meeting over the ridge.
    const Tone& roof = Pick(kRoofTone, h >> 7);
    for (float s : {-1.0f, 1.0f}) {
      GameObject* slab =
          Box("NeighbourRoof", {x, wallH + 0.55f, front + s * bd * 0.25f}, {bw + 0.5f, 0.18f, bd * 0.58f}, roof);
      slab->transform()->SetLocalRotation(engine::Euler(s * -22.0f, 0, 0));
    }
    const float face = facesAway ? front + bd * 0.5f + 0.03f : front - bd * 0.5f - 0.03f;
    Box("NeighbourDoor", {x, 0.8f, face}, {0.9f, 1.6f, 0.06f}, kDoor);
    for (float s : {-1.0f, 1.0f}) Box("NeighbourWindow", {x + s * bw * 0.3f, 1.5f, face}, {1.0f, 0.8f, 0.06f}, kWindow);
  }

  void Shop(const Vector2& min, const Vector2& max, uint32_t h, bool facesAway) {
    const Vector2 size = max - min, mid = (min + max) * 0.5f;
    const float bw = size.x - 0.4f, bd = std::min(size.y - 3.0f, 8.0f);
    const float height = 3.5f + static_cast<float>(h % 4) * 1.3f;
    const float z = facesAway ? max.y - bd * 0.5f : min.y + 1.0f + bd * 0.5f;
    if (Prop("prop_shopfront", {mid.x, 0, z}, {bw, 4.2f, 3.2f}, facesAway ? 0.0f : 180.0f,
             {bw / 6.2f, 1.0f + static_cast<float>(h % 3) * 0.25f, 1.0f}))
      return;
    Box("Shopfront", {mid.x, height * 0.5f, z}, {bw, height, bd}, Pick(kShopTone, h >> 2));
    const float face = facesAway ? z + bd * 0.5f : z - bd * 0.5f;
    const float out = facesAway ? 0.6f : -0.6f;
    Box("ShopWindow", {mid.x, 1.2f, face + out * 0.05f}, {bw * 0.7f, 1.4f, 0.08f}, kWindow);
    GameObject* awning = Box("Awning", {mid.x, 2.3f, face + out}, {bw * 0.8f, 0.12f, 1.3f}, Pick(kAwning, h >> 5));
    awning->transform()->SetLocalRotation(engine::Euler(facesAway ? -12.0f : 12.0f, 0, 0));
    Box("ShopSign", {mid.x, height - 0.6f, face + out * 0.05f}, {bw * 0.5f, 0.6f, 0.1f}, kLampGlow);
  }

  void Lot(const Vector2& min, const Vector2& max, const std::string& theme, int index, bool beside,
           bool facesAway = false) {
    const uint32_t h = Mix(seed_, static_cast<uint32_t>(index));
    const Vector2 size = max - min, mid = (min + max) * 0.5f;
    const bool city = theme == "city";
    const float distance = std::abs(mid.x) + std::abs(mid.y - lotMax_.y) * 0.5f;
    const Tone& ground = city ? Pick(kPaving, h) : Pick(kLawn, h);
    if (facesAway || distance < 45) {
      // Near the camera a lot is big on the screen: a lawn mowed in stripes of two shades, or
      // paving laid in bands.
      const Tone& other = city ? Pick(kPaving, h + 1) : Pick(kLawn, h + 1);
      const int stripes = 4;
      for (int i = 0; i < stripes; ++i) {
        const float w = (size.x - 0.1f) / stripes;
        Box("Lot", {min.x + 0.05f + w * (static_cast<float>(i) + 0.5f), -0.12f, mid.y}, {w, 0.04f, size.y - 0.1f},
            i % 2 ? other : ground);
      }
    } else {
      Box("Lot", {mid.x, -0.12f, mid.y}, {size.x - 0.1f, 0.04f, size.y - 0.1f}, ground);
    }
    if (facesAway) {
      // Across the street, right under the camera: only low things, so nothing tall stands in
      // front of the house in the picture.
      AcrossTheStreet(min, max, h, city);
      return;
    }
    if (city) {
      Shop(min, max, h, facesAway);
      if (beside && distance < 40) {
        const float z = facesAway ? max.y - 0.5f : min.y + 0.6f;
        Shape("Planter", PrimitiveType::Cylinder, {mid.x, 0.25f, z}, {0.9f, 0.5f, 0.9f}, kSoil);
        Shape("PlanterBush", PrimitiveType::Sphere, {mid.x, 0.75f, z}, {1.0f, 0.8f, 1.0f}, Pick(kLeaves, h >> 3));
      }
      return;
    }
    if (theme == "garden" && (h >> 9) % 3 == 0 && distance < 50) {
      // An open garden: a pond ringed by flower beds, a tree or two.
      Shape("Pond", PrimitiveType::Cylinder, {mid.x, -0.07f, mid.y}, {size.x * 0.45f, 0.05f, size.y * 0.35f}, kWater);
      for (int i = 0; i < 3; ++i)
        Shape("FlowerBed", PrimitiveType::Sphere,
              {mid.x - size.x * 0.3f + static_cast<float>(i) * size.x * 0.3f, 0.15f, mid.y + size.y * 0.32f},
              {1.2f, 0.4f, 0.8f}, Pick(kFlowers, h >> (11 + i)));
    } else {
      House(min, max, h, facesAway);
    }
    // The lot's boundary towards its neighbour: a hedge, and trees at the back.
    Box("Hedge", {max.x - 0.35f, 0.45f, mid.y}, {0.6f, 0.9f, size.y - 1.0f}, kHedge);
    if (distance < 60) {
      const float back = facesAway ? min.y + 1.6f : max.y - 1.6f;
      Tree({min.x + 2.0f, 0, back}, 1.0f + static_cast<float>((h >> 13) % 3) * 0.2f, h >> 2);
      if ((h >> 17) % 2 == 0) Tree({max.x - 2.5f, 0, back - 0.5f}, 0.9f, h >> 5);
    }
    if (beside && distance < 35) {
      const float front = facesAway ? max.y - 0.4f : min.y + 0.4f;
      Box("PicketFence", {mid.x, 0.35f, front}, {size.x - 0.6f, 0.7f, 0.08f}, kFence);
      Shape("Bush", PrimitiveType::Sphere, {mid.x + size.x * 0.3f, 0.4f, front + (facesAway ? -1.0f : 1.0f)},
            {1.1f, 0.8f, 1.1f}, Pick(kLeaves, h >> 19));
    }
  }

  void AcrossTheStreet(const Vector2& min, const Vector2& max, uint32_t h, bool city) {
    const Vector2 size = max - min, mid = (min + max) * 0.5f;
    const float edge = max.y - 0.5f;  // along the pavement
    if (city) {
      // A little square: a bench, planters, a kiosk.
      if (!Prop("prop_bench", {mid.x - 1.5f, 0, edge - 0.4f}, {1.8f, 0.9f, 0.6f}))
        Box("Bench", {mid.x - 1.5f, 0.25f, edge - 0.4f}, {1.8f, 0.5f, 0.5f}, kTrunk);
      Shape("Planter", PrimitiveType::Cylinder, {mid.x + 2.2f, 0.3f, edge - 0.6f}, {1.0f, 0.6f, 1.0f}, kSoil);
      Shape("PlanterBush", PrimitiveType::Sphere, {mid.x + 2.2f, 0.8f, edge - 0.6f}, {1.1f, 0.9f, 1.1f},
            Pick(kLeaves, h >> 3));
      if ((h >> 6) % 2 == 0) Box("Kiosk", {mid.x, 0.7f, mid.y}, {2.2f, 1.4f, 1.6f}, Pick(kAwning, h >> 8));
      Tree({min.x + 1.5f, 0, mid.y - 1.0f}, 0.9f, h >> 4);
      return;
    }
    // Front yards: a hedge or a fence along the pavement, flower beds, a bush, a tree.
    if ((h >> 4) % 2 == 0)
      Box("Hedge", {mid.x, 0.4f, edge}, {size.x - 0.8f, 0.8f, 0.6f}, kHedge);
    else
      Box("PicketFence", {mid.x, 0.35f, edge}, {size.x - 0.8f, 0.7f, 0.08f}, kFence);
    for (int i = 0; i < 3; ++i)
      Shape("FlowerBed", PrimitiveType::Sphere, {min.x + 2.0f + static_cast<float>(i) * 3.5f, 0.15f, edge - 1.6f},
            {1.3f, 0.35f, 0.9f}, Pick(kFlowers, h >> (9 + i)));
    if (!Prop("prop_bush", {max.x - 1.5f, 0, mid.y}, {1.3f, 0.9f, 1.3f}, 0, Vector3(1.3f)))
      Shape("Bush", PrimitiveType::Sphere, {max.x - 1.5f, 0.45f, mid.y}, {1.3f, 0.9f, 1.3f}, Pick(kLeaves, h >> 12));
    Tree({min.x + 2.0f, 0, mid.y - 2.0f}, 1.0f, h >> 14);
  }

  void FenceAround() {
    // A low picket fence along the street, with the gap of the drive, and hedges at the sides.
    const float z = lotMin_.y + 0.2f, gap = 3.4f, car = level_.carSpot.position.x;
    const float left = car - gap * 0.5f, right = car + gap * 0.5f;
    if (left > lotMin_.x + 0.5f)
      Box("PicketFence", {(lotMin_.x + left) * 0.5f, 0.35f, z}, {left - lotMin_.x, 0.7f, 0.08f}, kFence);
    if (right < lotMax_.x - 0.5f)
      Box("PicketFence", {(lotMax_.x + right) * 0.5f, 0.35f, z}, {lotMax_.x - right, 0.7f, 0.08f}, kFence);
    Box("Drive", {car, -0.02f, (lotMin_.y + level_.carSpot.position.z) * 0.5f},
        {gap - 0.2f, 0.04f, level_.carSpot.position.z - lotMin_.y + 2.5f}, kPaving[2]);
  }

  void GardenEdge() {
    // Clipped hedges along the street either side of the gate, and a tree at each corner.
    const float z = lotMin_.y + 0.3f, car = level_.carSpot.position.x, gap = 3.6f;
    const float left = car - gap * 0.5f, right = car + gap * 0.5f;
    if (left > lotMin_.x + 0.5f)
      Box("Hedge", {(lotMin_.x + left) * 0.5f, 0.4f, z}, {left - lotMin_.x, 0.8f, 0.5f}, kHedge);
    if (right < lotMax_.x - 0.5f)
      Box("Hedge", {(lotMax_.x + right) * 0.5f, 0.4f, z}, {lotMax_.x - right, 0.8f, 0.5f}, kHedge);
    Tree({lotMin_.x + 0.8f, 0, lotMin_.y + 0.8f}, 1.1f, seed_);
    Tree({lotMax_.x - 0.8f, 0, lotMin_.y + 0.8f}, 1.1f, seed_ >> 3);
  }

  GameObject* root_;
  const LevelData& level_;
  Vector2 lotMin_, lotMax_;
  ::Street street_;
  uint32_t seed_;
};

}  // namespace

std::string SurroundingsTheme(const LevelData& level) {
  // Shops, galleries, museums, banks and flats stand on a city street among shops; mansions in
  // gardens; the rest in a suburb.
  const std::string& t = level.theme;
  for (const char* city : {"shop", "gallery", "museum", "bank", "apartment", "city", "studio"})
    if (t == city) return "city";
  for (const char* garden : {"mansion", "villa", "garden"})
    if (t == garden) return "garden";
  return "suburb";
}

void DressRoomFloor(GameObject* parent, const LevelRoom& room, const Color& c) {
  const Vector2 lo = glm::min(room.min, room.max), hi = glm::max(room.min, room.max), size = hi - lo;
  if (size.x < 1 || size.y < 1) return;
  auto& made = *sceneryMaterials;
  auto tone = [&](const std::string& name, float k) {
    const std::string key = room.floorMaterial + name;
    if (auto it = made.find(key); it != made.end()) return it->second;
    engine::MaterialPtr m = engine::Material::Create(key, Color(c.r * k, c.g * k, c.b * k, 1));
    made[key] = m;
    return m;
  };
  auto lay = [&](const char* name, const Vector2& at, const Vector2& extent, const engine::MaterialPtr& m) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition({at.x, 0.022f, at.y});
    go->AddComponent<engine::MeshFilter>()->mesh =
        engine::Mesh::Primitive(PrimitiveType::Box, {extent.x, 0.004f, extent.y});
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  };
  const std::string& kind = room.floorMaterial;
  if (kind.find("Wood") != std::string::npos) {
    // Boards along z in three shades.
    const float board = 0.6f;
    const engine::MaterialPtr shades[2] = {tone("Board", 0.9f), tone("BoardLight", 1.07f)};
    int n = 0;
    for (float x = lo.x; x < hi.x - 0.05f; x += board, ++n) {
      if (n % 3 == 0) continue;  // the floor's own colour
      const float x1 = std::min(x + board, hi.x);
      lay("FloorBoard", {(x + x1) * 0.5f, (lo.y + hi.y) * 0.5f}, {x1 - x, size.y}, shades[n % 3 - 1]);
    }
  } else if (kind.find("Carpet") != std::string::npos) {
    // A rug with a border.
    const Vector2 mid = (lo + hi) * 0.5f;
    lay("Rug", mid, size * 0.62f, tone("Rug", 1.18f));
    lay("RugMiddle", mid, size * 0.38f, tone("RugMiddle", 0.88f));
  } else {
    // Tiles: rows in three shades, with grout lines across.
    const float tile = kind.find("Marble") != std::string::npos ? 1.5f : 1.0f;
    const engine::MaterialPtr shades[2] = {tone("Tile", 0.93f), tone("TileDark", 0.87f)};
    const engine::MaterialPtr grout = tone("Grout", 0.8f);
    int row = 0;
    for (float z = lo.y; z < hi.y - 0.05f; z += tile, ++row) {
      if (row % 3 == 0) continue;  // the floor's own colour
      const float z1 = std::min(z + tile, hi.y);
      lay("FloorTile", {(lo.x + hi.x) * 0.5f, (z + z1) * 0.5f}, {size.x, z1 - z}, shades[row % 3 - 1]);
    }
    for (float x = lo.x + tile; x < hi.x - 0.05f; x += tile)
      lay("Grout", {x, (lo.y + hi.y) * 0.5f}, {0.05f, size.y}, grout);
  }
}

Street StreetOf(const LevelData& level) {
  const float front = level.floor.center.y - level.floor.size.y * 0.5f;
  return {front - 1.6f - 2.8f, 2.8f};
}

void BuildSurroundings(GameObject* parent, const LevelData& level) {
  GameObject* root = GameObject::Create("Surroundings", parent->transform());
  root->AddComponent<StreetLine>()->middleZ = StreetOf(level).middleZ;
  Scenery(root, level).Build(SurroundingsTheme(level));
}
