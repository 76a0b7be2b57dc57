#include "content/surroundings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <map>
#include <vector>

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
const Tone kBin{"LitterBin", {0.18f, 0.42f, 0.30f}};
const Tone kTyre{"Tyre", {0.16f, 0.16f, 0.19f}};
const Tone kInkTone{"Saddle", {0.12f, 0.12f, 0.15f}};
const Tone kBikeTone[] = {{"BikeRed", {0.90f, 0.28f, 0.25f}},
                          {"BikeBlue", {0.25f, 0.50f, 0.90f}},
                          {"BikeYellow", {0.98f, 0.78f, 0.22f}},
                          {"BikeMint", {0.35f, 0.80f, 0.65f}}};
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


// Holds a model made in code for as long as the object that draws it lives.
class HeldModel : public engine::Component {
 public:
  std::shared_ptr<const engine::Model> model;
};

// The flat scenery and the small street fittings of a neighbourhood, laid as one model of
// coloured triangles: every paving slab, lawn stripe, road marking, bin and bollard together
// cost one draw, where a box each would cost a draw each.
class Cover {
 public:
  // A flat rectangle facing up, its top at height y.
  void Quad(const Vector2& lo, const Vector2& hi, float y, const Color& c) {
    Face({lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, c);
  }
  // A box standing on its bottom at `at` (the bottom is never seen and is left out).
  void Block(const Vector3& at, const Vector3& size, const Color& c) {
    const Vector3 lo = at - Vector3(size.x * 0.5f, 0, size.z * 0.5f), hi = lo + size;
    Face({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, c);
    Face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, c);
    Face({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, c);
    Face({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, c);
    Face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, c);
  }
  // A flat disc facing up (a manhole cover, a drain).
  void Disc(const Vector2& at, float radius, float y, const Color& c, int segments = 10) {
    for (int i = 0; i < segments; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
      Triangle({at.x, y, at.y}, {at.x + radius * std::cos(a1), y, at.y + radius * std::sin(a1)},
               {at.x + radius * std::cos(a0), y, at.y + radius * std::sin(a0)}, c);
    }
  }
  bool empty() const { return node_.positions.empty(); }

  // One object under `parent` that draws all of it, at the parent's origin.
  GameObject* Place(GameObject* parent, const char* name) {
    // The model is named after what it holds: the same house makes the same name, another one
    // a new name, so a renderer that has drawn one never draws the other in its place.
    uint32_t h = 2166136261u;
    for (const Vector3& p : node_.positions)
      for (float f : {p.x, p.y, p.z}) h = (h ^ static_cast<uint32_t>(std::lround(f * 100))) * 16777619u;
    for (const Color& c : node_.colors) h = (h ^ static_cast<uint32_t>(std::lround(c.r * 1000 + c.g * 100 + c.b * 10))) * 16777619u;
    auto model = std::make_shared<engine::Model>();
    char id[64];
    std::snprintf(id, sizeof id, "scenery_%s_%08x_%zu", name, h, node_.positions.size());
    model->name = id;
    node_.name = name;
    model->nodes.push_back(std::move(node_));
    node_ = {};
    std::shared_ptr<const engine::Model> kept = engine::Model::Keep(std::move(model));
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<HeldModel>()->model = kept;
    // The model's origin sits on the middle of the box's bottom face: the box is centred over
    // the parent's origin so that the model lies where it was laid.
    engine::Mesh mesh = engine::Mesh::Primitive(PrimitiveType::Box, {0.1f, 0.1f, 0.1f}, {0, 0.05f, 0});
    mesh.model = kept->name;
    go->AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(Paint({"Scenery", {1, 1, 1}}));
    renderer->isStatic = true;
    return go;
  }

 private:
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& colour) {
    const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const Vector3& p : {a, b, c}) {
      node_.positions.push_back(p);
      node_.normals.push_back(n);
      node_.colors.push_back(colour);
    }
  }
  // Corners counter-clockwise seen from the side the face looks to.
  void Face(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& colour) {
    Triangle(a, b, c, colour);
    Triangle(a, c, d, colour);
  }
  engine::ModelNode node_;
};

// A tone a step lighter or darker, as slabs and mowing stripes of one surface differ.
Color Shade(const Tone& tone, float k) { return {tone.color.r * k, tone.color.g * k, tone.color.b * k, 1}; }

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
    Beyond(city, {-reach - 20, lotMax_.y + 20 - reach}, {reach + 20, lotMax_.y + 20 + reach});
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
        cover_.Quad({x0, lo.y}, {x1, hi.y}, 0.02f, kMowed[n % 3].color);
      }
    }
    // The house's own lot gets a boundary that suits it.
    if (garden)
      GardenEdge();
    else if (!city)
      FenceAround();
    cover_.Place(root_, "GroundCover");
  }

 private:
  GameObject* Shape(const char* name, PrimitiveType type, const Vector3& at, const Vector3& size, const Tone& tone,
                    float yaw = 0) {
    GameObject* go = GameObject::Create(name, root_->transform());
    go->transform()->SetLocalPositionAndRotation(at, engine::Euler(0, yaw, 0));
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(type, size);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(Paint(tone));
    renderer->isStatic = true;  // scenery never moves: drawn from the renderer's merged buffers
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
    Cover& c = cover_;
    // Two lanes of a slightly different wear, a dashed line between them, and a strip for
    // parking along the far kerb, marked in bays.
    const float park = h * 0.5f, top = -0.06f, paint = -0.05f;
    c.Quad({-len * 0.5f, z - h}, {len * 0.5f, z - h * 0.5f}, top, kAsphalt.color);
    c.Quad({-len * 0.5f, z - h * 0.5f}, {len * 0.5f, z}, top, kAsphaltPatched.color);
    c.Quad({-len * 0.5f, z}, {len * 0.5f, z + h - park}, top, kAsphaltWorn.color);
    c.Quad({-len * 0.5f, z + h - park}, {len * 0.5f, z + h}, top, kAsphaltParking.color);
    for (float x = -52; x <= 52; x += 5.2f) c.Quad({x, z + h - park}, {x + 0.12f, z + h}, paint, kKerb.color);
    c.Quad({-len * 0.5f, z + h - park - 0.06f}, {len * 0.5f, z + h - park + 0.06f}, paint, kKerb.color);
    // Patches where the road was dug up and mended, a zebra crossing in front of the house,
    // drains along the kerbs and manhole covers in the lanes.
    for (float x = -48; x <= 48; x += 16) {
      const uint32_t k = Mix(seed_, static_cast<uint32_t>(x + 100));
      const float w = 1.4f + static_cast<float>(k % 4) * 0.6f, side = (k >> 2) % 2 ? -0.8f : -2.0f;
      c.Quad({x + 3, z + side * h * 0.4f}, {x + 3 + w, z + side * h * 0.4f + 0.9f}, top + 0.004f,
             Shade(kAsphaltPatched, 0.9f));
    }
    for (int i = -3; i <= 3; ++i) {
      const float cz = z + static_cast<float>(i) * 0.75f;
      c.Quad({lotMin_.x - 3.3f, cz - 0.2f}, {lotMin_.x - 0.7f, cz + 0.2f}, paint, kKerb.color);
    }
    for (float x = -50; x <= 50; x += 10)
      for (float side : {-1.0f, 1.0f}) {
        const float dz = z + side * (h - 0.3f);
        c.Quad({x + 3 - 0.4f, dz - 0.2f}, {x + 3 + 0.4f, dz + 0.2f}, paint, kLampPost.color);
        for (int bar = 0; bar < 3; ++bar)
          c.Quad({x + 2.7f + static_cast<float>(bar) * 0.25f, dz - 0.15f},
                 {x + 2.8f + static_cast<float>(bar) * 0.25f, dz + 0.15f}, paint + 0.002f, kAsphalt.color);
      }
    for (float x = -45; x <= 45; x += 13) c.Disc({x + 6.5f, z - h * 0.25f}, 0.45f, paint, Shade(kLampPost, 1.5f));
    // Dashes down the middle.
    for (float x = -56; x <= 56; x += 4) c.Quad({x - 1.0f, z - 0.09f}, {x + 1.0f, z + 0.09f}, paint, kLine.color);
    // The pavements: slabs in two rows, each a shade of its own, over the joints, and a raised
    // kerb along the road.
    for (float s : {-1.0f, 1.0f}) {
      const float z0 = s < 0 ? z - h - 1.6f : z + h, z1 = z0 + 1.6f;
      const Tone* tones = kSidewalk[s < 0 ? 0 : 1];
      c.Quad({-len * 0.5f, z0}, {len * 0.5f, z1}, -0.025f, Shade(tones[1], 0.86f));
      int n = 0;
      for (float x = -60; x < 60; x += 1.6f)
        for (float row : {0.0f, 0.8f}) {
          const uint32_t k = Mix(seed_ + (s < 0 ? 7u : 0u), static_cast<uint32_t>(n++));
          c.Quad({x + 0.04f, z0 + row + 0.04f}, {x + 1.56f, z0 + row + 0.76f}, -0.02f,
                 Shade(tones[k % 2], 0.95f + 0.025f * static_cast<float>((k >> 1) % 4)));
        }
      c.Block({0, -0.11f, s < 0 ? z - h - 0.06f : z + h + 0.06f}, {len, 0.12f, 0.12f}, kKerb.color);
    }
    // Along the pavements, between the street lights: litter bins, bollards and bicycles
    // parked at a stand.
    for (float x = -45; x <= 45; x += 9) {
      const uint32_t k = Mix(seed_ + 31u, static_cast<uint32_t>(x + 100));
      const float near = z - h - 0.45f, far = z + h + 0.45f;
      const float pz = (k >> 4) % 2 ? near : far;
      switch (k % 3) {
        case 0:
          c.Block({x, -0.02f, pz}, {0.5f, 0.85f, 0.5f}, kBin.color);
          c.Block({x, 0.83f, pz}, {0.56f, 0.08f, 0.56f}, Shade(kBin, 1.3f));
          break;
        case 1:
          for (float dx : {-0.9f, 0.0f, 0.9f}) c.Block({x + dx, -0.02f, pz}, {0.18f, 0.7f, 0.18f}, kLampPost.color);
          break;
        default:
          for (float dx : {-0.5f, 0.5f}) Bike(c, {x + dx, pz}, Pick(kBikeTone, k >> (6 + (dx > 0 ? 2 : 0))));
          break;
      }
    }
    // Street lights along the near pavement, between the lots.
    for (float x = -36; x <= 36; x += 18) {
      const float pz = z - h - 1.2f;
      if (Prop("prop_streetlight", {x + 5, 0, pz}, {0.6f, 3.6f, 0.6f})) continue;
      Shape("LampPost", PrimitiveType::Cylinder, {x + 5, 1.6f, pz}, {0.14f, 3.2f, 0.14f}, kLampPost);
      Shape("LampHead", PrimitiveType::Sphere, {x + 5, 3.3f, pz}, {0.45f, 0.45f, 0.45f}, kLampGlow);
    }
  }

  // A bicycle parked across the pavement: two wheels, a frame, a saddle and handlebars.
  static void Bike(Cover& c, const Vector2& at, const Tone& frame) {
    for (float dz : {-0.55f, 0.55f}) c.Block({at.x, -0.02f, at.y + dz}, {0.06f, 0.66f, 0.62f}, kTyre.color);
    c.Block({at.x, 0.42f, at.y}, {0.07f, 0.1f, 1.1f}, frame.color);
    c.Block({at.x, 0.42f, at.y - 0.25f}, {0.07f, 0.4f, 0.08f}, frame.color);
    c.Block({at.x, 0.8f, at.y - 0.3f}, {0.16f, 0.06f, 0.28f}, kInkTone.color);
    c.Block({at.x, 0.82f, at.y + 0.5f}, {0.55f, 0.05f, 0.06f}, kLampPost.color);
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
    const Tone& other = city ? Pick(kPaving, h + 1) : Pick(kLawn, h + 1);
    const Vector2 lo = min + Vector2(0.05f), hi = max - Vector2(0.05f);
    lots_.push_back({min, max});
    if (city) {
      // Paving slabs in the lot's two stones, each a shade of its own, over the joints' grey.
      cover_.Quad(lo, hi, -0.1f, Shade(kAsphaltWorn, 1.35f));
      const float slab = distance < 45 ? 1.5f : 3.0f;
      int n = 0;
      for (float x = lo.x; x < hi.x - 0.1f; x += slab)
        for (float z = lo.y; z < hi.y - 0.1f; z += slab, ++n) {
          const uint32_t k = Mix(h, static_cast<uint32_t>(n));
          const float shade = 0.94f + 0.03f * static_cast<float>(k % 5);
          cover_.Quad({x + 0.04f, z + 0.04f}, {std::min(x + slab, hi.x) - 0.04f, std::min(z + slab, hi.y) - 0.04f},
                      -0.095f, Shade((k >> 3) % 3 ? ground : other, shade));
        }
    } else {
      // A lawn mowed one way and then across: stripes of two shades, each lighter or darker
      // where the crossing stripes run.
      const float stripe = distance < 45 ? 1.5f : 3.0f, across = 3.0f;
      int i = 0;
      for (float x = lo.x; x < hi.x - 0.05f; x += stripe, ++i) {
        int j = 0;
        for (float z = lo.y; z < hi.y - 0.05f; z += across, ++j)
          cover_.Quad({x, z}, {std::min(x + stripe, hi.x), std::min(z + across, hi.y)}, -0.1f,
                      Shade(i % 2 ? other : ground, j % 2 ? 1.04f : 0.97f));
      }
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

  // The ground no lot covers, out to `min`..`max`, where the wider screens and the far end of
  // the view see it: big slabs in the city, fields of a few greens elsewhere.
  void Beyond(bool city, const Vector2& min, const Vector2& max) {
    const float cell = city ? 4.0f : 6.0f;
    const float streetLo = street_.middleZ - street_.halfWidth - 1.6f, streetHi = street_.middleZ + street_.halfWidth + 1.6f;
    auto covered = [&](const Vector2& lo, const Vector2& hi) {
      if (lo.y < streetHi && hi.y > streetLo) return true;
      if (lo.x >= lotMin_.x && hi.x <= lotMax_.x && lo.y >= lotMin_.y && hi.y <= lotMax_.y) return true;
      for (const auto& [a, b] : lots_)
        if (lo.x >= a.x - 0.01f && hi.x <= b.x + 0.01f && lo.y >= a.y - 0.01f && hi.y <= b.y + 0.01f) return true;
      return false;
    };
    int n = 0;
    for (float x = min.x; x < max.x; x += cell)
      for (float z = min.y; z < max.y; z += cell, ++n) {
        // Cells on the grid of the lots' own corners would straddle them: this grid is its own,
        // and a cell partly under a lot is laid (the lot lies above it).
        const Vector2 lo(x, z), hi(x + cell, z + cell);
        if (covered(lo, hi)) continue;
        const uint32_t k = Mix(seed_ + 101u, static_cast<uint32_t>(n));
        const float shade = 0.93f + 0.035f * static_cast<float>(k % 5);
        if (city)
          cover_.Quad(lo + Vector2(0.06f), hi - Vector2(0.06f), -0.105f, Shade(Pick(kPaving, k >> 3), shade));
        else
          cover_.Quad(lo, hi, -0.105f, Shade((k >> 3) % 3 ? kMeadow : Pick(kLawn, k >> 5), shade));
      }
  }

  GameObject* root_;
  std::vector<std::pair<Vector2, Vector2>> lots_;
  Cover cover_;
  const LevelData& level_;
  Vector2 lotMin_, lotMax_;
  ::Street street_;
  uint32_t seed_;
};

}  // namespace

std::string SurroundingsTheme(const LevelData& level, const ThemeSurroundings* theme) {
  if (theme) {
    if (!theme->road) return "garden";
    const bool shops = std::find(theme->props.begin(), theme->props.end(), "prop_shopfront") != theme->props.end();
    return theme->ground == "Pavement" || shops ? "city" : "suburb";
  }
  // A house built without the catalogue: by its theme's name.
  const std::string& t = level.theme;
  for (const char* city : {"shop", "gallery", "museum", "bank", "apartment", "jewellery", "office"})
    if (t == city) return "city";
  return t == "mansion" ? "garden" : "suburb";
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
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(m);
    renderer->isStatic = true;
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

void BuildSurroundings(GameObject* parent, const LevelData& level, const ThemeSurroundings* theme) {
  GameObject* root = GameObject::Create("Surroundings", parent->transform());
  root->AddComponent<StreetLine>()->middleZ = StreetOf(level).middleZ;
  Scenery(root, level).Build(SurroundingsTheme(level, theme));
}
