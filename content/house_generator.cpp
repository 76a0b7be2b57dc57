/*
 * Drafts a random house level from a size, layout and theme, and writes it as JSON for the command
 * line. One drafter object makes one draft: it cuts the house into rectangles, joins them by
 * doors, then adds walls, furniture, loot, patrols and key spots, with later stages reading the
 * doors and solids that earlier ones recorded. All draws come from one seeded generator, so adding
 * or moving a draw changes the houses that existing seeds give. Drafts that fall short of patrols
 * or fail the level check are dropped, and the next is drawn from a seed derived from the same
 * request.
 */
#include "content/house_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <sstream>

#include "content/level_navigation.h"
#include "content/level_reachability.h"
#include "content/level_validator.h"
#include "platform/model.h"

using engine::Vector2;
using engine::Vector3;

bool ParseHouseSize(const std::string& text, HouseSize& out) {
  if (text == "small") return out = HouseSize::Small, true;
  if (text == "medium") return out = HouseSize::Medium, true;
  if (text == "large") return out = HouseSize::Large, true;
  return false;
}

// Compares against HouseLayoutName so that both directions share one spelling; a new layout has to
// join this list, that switch and the random pick in Draft.
bool ParseHouseLayout(const std::string& text, HouseLayout& out) {
  for (HouseLayout l : {HouseLayout::Open, HouseLayout::Corridor, HouseLayout::Wing, HouseLayout::Hall})
    if (text == HouseLayoutName(l)) return out = l, true;
  return false;
}

const char* HouseLayoutName(HouseLayout layout) {
  switch (layout) {
    case HouseLayout::Open: return "open";
    case HouseLayout::Corridor: return "corridor";
    case HouseLayout::Wing: return "wing";
    case HouseLayout::Hall: return "hall";
  }
  return "?";
}

namespace {

constexpr float kDoorWidth = 1.8f;   // police patrol through doors: 1.6 or more
constexpr float kYardDepth = 7.0f;   // the fenced front yard before the house
constexpr float kWallHalf = 0.15f;   // half the default wall thickness

// A footprint with x across the house and z from the facade at 0 to the back wall; the yard lies
// at negative z. mid() carries z in the vector's y, as do the other floor points held in a
// Vector2.
struct Rect {
  float x0, z0, x1, z1;
  float w() const { return x1 - x0; }
  float d() const { return z1 - z0; }
  Vector2 mid() const { return {(x0 + x1) / 2, (z0 + z1) / 2}; }
};

struct Room {
  Rect r;
  std::string name;
  int depth = 0;  // doors from the front room
};

// A wall between two rooms (or a room and outside) along one axis.
struct Edge {
  int a = -1, b = -1;  // rooms; b = -1 for an outer wall
  Vector2 from, to;
  bool door = false;
  // Distance of the door's centre from `from`, along the wall.
  float doorAt = 0;
};

class Drafter {
 public:
  // Keeps references to the request, theme and library, which must outlive the drafter. doors_,
  // placed_ and surfaces_ are not emptied between drafts, so each draft needs a new object.
  Drafter(const HouseRequest& q, const ThemeData& theme, const ThemeLibrary& lib, uint32_t seed)
      : q_(q), theme_(theme), lib_(lib), rng_(seed) {}

  LevelData Draft() {
    // The cast takes the four layouts to be numbered 0 to 3. A given layout spends no draw, so the
    // later draws shift compared with a seed that picks the same layout itself.
    layout_ = q_.layoutGiven ? q_.layout : static_cast<HouseLayout>(Int(0, 3));
    const bool boss = q_.kind == LevelKind::Boss;
    switch (q_.size) {
      case HouseSize::Small: width_ = Pick({12.f, 13.f, 14.f}), depth_ = Pick({10.f, 11.f, 12.f}); break;
      case HouseSize::Medium: width_ = Pick({15.f, 16.f, 17.f}), depth_ = Pick({13.f, 14.f, 15.f}); break;
      case HouseSize::Large: width_ = Pick({19.f, 20.f, 21.f}), depth_ = Pick({16.f, 17.f, 18.f}); break;
    }
    if (boss) depth_ += 2;
    Partition();
    Connect();

    LevelData l;
    l.name = q_.name;
    l.theme = theme_.name;
    l.kind = q_.kind;
    l.order = q_.order;
    // The floor covers yard and house together: at depth 14 it is 21 long with its centre at z
    // 3.5, reaching from -7 to 14.
    l.floor.center = {0, (depth_ - kYardDepth) / 2};
    l.floor.size = {width_, depth_ + kYardDepth};
    l.floor.material = theme_.yard;
    for (size_t i = 0; i < rooms_.size(); ++i) {
      const Rect& r = rooms_[i].r;
      l.rooms.push_back({rooms_[i].name, {r.x0, r.z0}, {r.x1, r.z1}, theme_.roomFloors[i % theme_.roomFloors.size()]});
    }
    Walls(l);
    Roof(l);
    Furnish(l);
    Loot(l);
    Police(l);
    Keys(l);
    l.policeVehicle = {{width_ / 2 - 2.5f, 0, -kYardDepth + 1.4f}, 90};
    l.carSpot = {{carX_, 0, -3.2f}, 0};
    return l;
  }

 private:
  // Both bounds can come up. The standard fixes mt19937's output but not how the distributions use
  // it, so one seed may give different houses with different standard libraries.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  template <class T>
  T Pick(std::initializer_list<T> list) {
    return *(list.begin() + Int(0, static_cast<int>(list.size()) - 1));
  }
  template <class T>
  const T& PickOf(const std::vector<T>& v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  static float Snap(float v) { return std::round(v * 2) / 2; }

  // ------------------------------------------------------------- rooms

  void Split(const Rect& r, int pieces, std::vector<Rect>& out) {
    // Cuts recursively until the pieces are used up or neither side reaches 9, twice this minimum,
    // so a small rectangle may yield fewer rooms than asked.
    const float minSide = 4.5f;
    if (pieces <= 1 || (r.w() < 2 * minSide && r.d() < 2 * minSide)) {
      out.push_back(r);
      return;
    }
    // Rectangles are cut across their longer side, with a random factor that lets near-square ones
    // go either way. When this is false the depth is at least 9, because the test above has ruled
    // out both sides being short.
    const bool alongX = r.w() >= 2 * minSide && (r.d() < 2 * minSide || r.w() > r.d() * Real(0.8f, 1.25f));
    const int left = pieces / 2;
    if (alongX) {
      const float at = Snap(r.x0 + r.w() * Real(0.38f, 0.62f));
      // Keeps both parts at least 4.5 wide: for a width of 10 the draw lies between about 3.8 and
      // 6.2, and the clamp narrows that to 4.5 to 5.5.
      const float cut = std::clamp(at, r.x0 + minSide, r.x1 - minSide);
      Split({r.x0, r.z0, cut, r.z1}, left, out);
      Split({cut, r.z0, r.x1, r.z1}, pieces - left, out);
    } else {
      const float at = Snap(r.z0 + r.d() * Real(0.38f, 0.62f));
      const float cut = std::clamp(at, r.z0 + minSide, r.z1 - minSide);
      Split({r.x0, r.z0, r.x1, cut}, left, out);
      Split({r.x0, cut, r.x1, r.z1}, pieces - left, out);
    }
  }

  void Partition() {
    const float hw = width_ / 2;
    const Rect house{-hw, 0, hw, depth_};
    std::vector<Rect> rects;
    // A budget which each layout spends its own way. A medium house has 5: an open plan asks for 3
    // rooms, a wing for 5, a corridor for 2 on either side besides the corridor and the back room,
    // a hall for 1 on either side.
    const int many = q_.size == HouseSize::Small ? 3 : q_.size == HouseSize::Medium ? 5 : 7;
    switch (layout_) {
      case HouseLayout::Open: Split(house, std::max(2, many - 2), rects); break;
      case HouseLayout::Wing: Split(house, many, rects); break;
      case HouseLayout::Corridor: {
        // A hall from the front door to the back, rooms either side, one room across the back.
        const float c = Snap(Real(-1.5f, 1.5f));
        const float back = depth_ - Snap(Real(4.5f, 5.5f));
        // The corridor has to be pushed first: Connect and Furnish, as well as the naming below,
        // know it by index 0. The hall relies on the same rule.
        rects.push_back({c - 1.25f, 0, c + 1.25f, back});
        Split({-hw, 0, c - 1.25f, back}, std::max(1, (many - 1) / 2), rects);
        Split({c + 1.25f, 0, hw, back}, std::max(1, (many - 1) / 2), rects);
        rects.push_back({-hw, back, hw, depth_});
        break;
      }
      case HouseLayout::Hall: {
        // A big hall in the middle, watched by cameras, small rooms off its sides.
        const float side = Snap(std::min(5.0f, width_ * 0.27f));
        rects.push_back({-hw + side, 0, hw - side, depth_});
        Split({-hw, 0, -hw + side, depth_}, std::max(1, many / 3), rects);
        Split({hw - side, 0, hw, depth_}, std::max(1, many / 3), rects);
        break;
      }
    }
    static const char* const kNames[] = {"Front room", "Hall", "Kitchen", "Study", "Lounge", "Back room",
                                         "Store",      "Den",  "Office",  "Vault", "Gallery", "Salon"};
    rooms_.clear();
    for (size_t i = 0; i < rects.size(); ++i) rooms_.push_back({rects[i], kNames[i % 12], 0});
    if (layout_ == HouseLayout::Corridor) rooms_[0].name = "Corridor";
    if (layout_ == HouseLayout::Hall) rooms_[0].name = "Great hall";
  }

  // Shared edge of two rooms along a line, if at least `need` long.
  static bool Shared(const Rect& a, const Rect& b, Vector2& from, Vector2& to) {
    // Two rectangles count as neighbours when a pair of opposite sides lies on one line and their
    // spans overlap by more than this tolerance; touching at a corner is not enough. For x -6 to
    // 0, z 0 to 8 and x 0 to 6, z 5 to 10 the edge runs from (0, 5) to (0, 8). Whether a door fits
    // is left to the callers of OpenDoor.
    constexpr float e = 1e-3f;
    if (std::abs(a.x1 - b.x0) < e || std::abs(b.x1 - a.x0) < e) {
      const float x = std::abs(a.x1 - b.x0) < e ? a.x1 : a.x0;
      const float z0 = std::max(a.z0, b.z0), z1 = std::min(a.z1, b.z1);
      if (z1 - z0 <= e) return false;
      from = {x, z0}, to = {x, z1};
      return true;
    }
    if (std::abs(a.z1 - b.z0) < e || std::abs(b.z1 - a.z0) < e) {
      const float z = std::abs(a.z1 - b.z0) < e ? a.z1 : a.z0;
      const float x0 = std::max(a.x0, b.x0), x1 = std::min(a.x1, b.x1);
      if (x1 - x0 <= e) return false;
      from = {x0, z}, to = {x1, z};
      return true;
    }
    return false;
  }

  void Connect() {
    edges_.clear();
    for (size_t a = 0; a < rooms_.size(); ++a)
      for (size_t b = a + 1; b < rooms_.size(); ++b) {
        Edge e;
        if (Shared(rooms_[a].r, rooms_[b].r, e.from, e.to)) {
          e.a = static_cast<int>(a), e.b = static_cast<int>(b);
          edges_.push_back(e);
        }
      }
    // The front door opens into the front room nearest the middle (the corridor or the hall when
    // there is one).
    int front = -1;
    float best = 1e9f;
    for (size_t i = 0; i < rooms_.size(); ++i) {
      const Rect& r = rooms_[i].r;
      if (r.z0 > 1e-3f) continue;
      // The 100 outweighs the offset from the middle that any room can have, since no house is
      // wider than 21; so room 0 wins in a corridor or hall layout.
      const float score = std::abs(r.mid().x) - (i == 0 && layout_ != HouseLayout::Open && layout_ != HouseLayout::Wing ? 100 : 0);
      if (score < best) best = score, front = static_cast<int>(i);
    }
    front_ = front;
    const Rect& fr = rooms_[static_cast<size_t>(front)].r;
    frontDoorX_ = Snap(std::clamp(fr.mid().x + Real(-1, 1), fr.x0 + 1.4f, fr.x1 - 1.4f));
    carX_ = std::clamp(frontDoorX_ + (frontDoorX_ > 0 ? -3.0f : 3.0f), -width_ / 2 + 2.0f, width_ / 2 - 2.0f);
    // Draft parks the police vehicle at width_ / 2 - 2.5, so a car within 3 of it goes to the
    // opposite end. In a house 12 wide with the door at -1, the car would be at 2 and the vehicle
    // at 3.5; the car moves to -3.5.
    if (std::abs(carX_ - (width_ / 2 - 2.5f)) < 3.0f) carX_ = -width_ / 2 + 2.5f;

    // Doors: a tree from the front room (the corridor and the hall open onto every room beside
    // them), plus a loop or two in an open plan.
    for (Room& r : rooms_) r.depth = -1;
    rooms_[static_cast<size_t>(front)].depth = 0;
    std::vector<int> order{front};
    const bool hub = layout_ == HouseLayout::Corridor || layout_ == HouseLayout::Hall;
    // The hub is room 0, which is also the front room, so rooms joined here get depth 1. A wall
    // takes a door from a length of 3.0 on: 1.8 for the opening and 0.6 at either end.
    if (hub) {
      for (Edge& e : edges_)
        if ((e.a == 0 || e.b == 0) && Length(e) >= kDoorWidth + 1.2f) OpenDoor(e, order);
    }
    // Each pass opens one door between a reached and an unreached room, which adds exactly one
    // room. It ends when all are reached or no wall is long enough for another; a room left out
    // keeps depth -1.
    for (size_t guard = 0; guard < 100 && order.size() < rooms_.size(); ++guard) {
      // Grow from the deepest room reached (a wing) or from any (an open plan).
      std::vector<Edge*> options;
      for (Edge& e : edges_) {
        if (e.door || Length(e) < kDoorWidth + 1.2f) continue;
        const bool ra = rooms_[static_cast<size_t>(e.a)].depth >= 0, rb = rooms_[static_cast<size_t>(e.b)].depth >= 0;
        if (ra != rb) options.push_back(&e);
      }
      if (options.empty()) break;
      Edge* chosen = options[static_cast<size_t>(Int(0, static_cast<int>(options.size()) - 1))];
      if (layout_ == HouseLayout::Wing) {
        int deepest = -1;
        for (Edge* e : options) {
          // One of the two rooms is unreached at -1, so the larger depth is that of the reached
          // one. Taking the deepest makes a wing grow as a chain where it can; on a tie the first
          // edge wins.
          const int d = std::max(rooms_[static_cast<size_t>(e->a)].depth, rooms_[static_cast<size_t>(e->b)].depth);
          if (d > deepest) deepest = d, chosen = e;
        }
      }
      OpenDoor(*chosen, order);
    }
    // Each remaining wall that is long enough gets a door on an even chance. Depths stay as the
    // tree set them, so a room of depth 2 keeps it even if such a door leads straight to the front
    // room.
    if (layout_ == HouseLayout::Open)
      for (Edge& e : edges_)
        if (!e.door && Length(e) >= kDoorWidth + 1.2f && Int(0, 1) == 0) OpenDoor(e, order);
  }

  static float Length(const Edge& e) { return glm::length(e.to - e.from); }

  void OpenDoor(Edge& e, std::vector<int>& order) {
    e.door = true;
    const float len = Length(e);
    // The callers' minimum length of 3.0 keeps the clamp's bounds in order: at 3.0 both are 1.5,
    // at 4 they are 1.5 and 2.5.
    const float margin = kDoorWidth / 2 + 0.6f;
    e.doorAt = Snap(std::clamp(len * Real(0.3f, 0.7f), margin, len - margin));
    Room& a = rooms_[static_cast<size_t>(e.a)];
    Room& b = rooms_[static_cast<size_t>(e.b)];
    if (a.depth >= 0 && b.depth < 0) b.depth = a.depth + 1, order.push_back(e.b);
    if (b.depth >= 0 && a.depth < 0) a.depth = b.depth + 1, order.push_back(e.a);
  }

  void Walls(LevelData& l) {
    const float hw = width_ / 2;
    const std::string& outer = theme_.outerWall;
    // Doors are placed by distance from the wall's start at -hw: a door at x -1 in a house 14 wide
    // sits at 6.
    const float frontAt = frontDoorX_ + hw;
    l.walls.push_back({{-hw, 0}, {hw, 0}, 0.3f, 2.5f, outer, {{frontAt, 2.0f}}});
    l.walls.push_back({{-hw, depth_}, {hw, depth_}, 0.3f, 2.5f, outer, {}});
    l.walls.push_back({{-hw, 0}, {-hw, depth_}, 0.3f, 2.5f, outer, {}});
    l.walls.push_back({{hw, 0}, {hw, depth_}, 0.3f, 2.5f, outer, {}});
    // The yard's fence closes the floor's edge.
    l.walls.push_back({{-hw, -kYardDepth}, {-hw, 0}, 0.3f, 1.0f, theme_.fence, {}});
    l.walls.push_back({{hw, -kYardDepth}, {hw, 0}, 0.3f, 1.0f, theme_.fence, {}});
    l.walls.push_back({{-hw, -kYardDepth}, {hw, -kYardDepth}, 0.3f, 1.0f, theme_.fence, {}});
    for (const Edge& e : edges_) {
      LevelWall w{e.from, e.to, 0.3f, 2.5f, theme_.innerWall, {}};
      if (e.door) w.doors.push_back({e.doorAt, kDoorWidth});
      l.walls.push_back(w);
    }
    // Door openings, for keeping furniture and loot out of them.
    for (const LevelWall& w : l.walls) {
      const float len = glm::length(w.to - w.from);
      const Vector2 dir = (w.to - w.from) / len;
      for (const LevelDoor& d : w.doors) doors_.push_back(w.from + dir * d.at);
    }
  }

  void Roof(LevelData& l) {
    l.roofAndWalls.push_back({"Facade", "box", {width_, 2.5f, 0.2f}, theme_.outerWall, {0, 1.25f, -0.2f}, 0, ""});
    for (const Room& r : rooms_)
      l.roofAndWalls.push_back({"Roof " + r.name, "box", {r.r.w(), 0.2f, r.r.d()}, theme_.roof,
                                {r.r.mid().x, 2.7f, r.r.mid().y}, 0, ""});
  }

  // ------------------------------------------------------------- furniture and loot

  bool NearDoor(Vector2 p, float clear) const {
    for (const Vector2& d : doors_)
      if (glm::length(p - d) < clear) return true;
    return false;
  }

  // The circle round a footprint contains it at any yaw, so pieces that pass can't overlap, while
  // some that would fit are refused. placed_ holds solid pieces alone, so others are not looked
  // at.
  bool Free(const LevelSolid& s, float gap) const {
    for (const LevelSolid& o : placed_) {
      // Footprints apart by `gap` (circles round them are a cheap, safe test).
      const float ra = glm::length(Vector2(s.size.x, s.size.z)) / 2, rb = glm::length(Vector2(o.size.x, o.size.z)) / 2;
      if (glm::length(Vector2(s.center.x - o.center.x, s.center.z - o.center.z)) < ra + rb + gap) return false;
    }
    return true;
  }

  void Furnish(LevelData& l) {
    for (size_t i = 0; i < rooms_.size(); ++i) {
      const Room& room = rooms_[i];
      const bool hall = layout_ == HouseLayout::Hall && i == 0;
      const bool corridor = layout_ == HouseLayout::Corridor && i == 0;
      if (corridor) continue;
      // One piece for every 12 of floor area, from 1 to 4: a room 5 by 6 gives 2.5, cut down to 2.
      const int want = hall ? 4 : static_cast<int>(std::clamp(room.r.w() * room.r.d() / 12.0f, 1.0f, 4.0f));
      for (int n = 0, tries = 0; n < want && tries < 40; ++tries) {
        const std::string& model = PickOf(theme_.furniture);
        const ModelKind* kind = lib_.Furniture(model);
        if (!kind) continue;
        // Against one of the room's walls, facing in; a hall's pieces stand in its middle.
        Vector3 size = kind->size;
        float yaw = 0;
        Vector2 at;
        const int side = Int(0, 3);
        // Walls are centred on the room's boundary, so half their thickness comes off inside; 0.05
        // more leaves a small gap.
        const float inset = kWallHalf + 0.05f;
        if (hall && kind->surface) {
          at = {Real(room.r.x0 + 2.5f, room.r.x1 - 2.5f), Real(room.r.z0 + 3.0f, room.r.z1 - 2.5f)};
        } else if (side == 0 || side == 1) {  // back or front wall
          at.x = Real(room.r.x0 + inset + size.x / 2 + 0.3f, room.r.x1 - inset - size.x / 2 - 0.3f);
          at.y = side == 0 ? room.r.z1 - inset - size.z / 2 : room.r.z0 + inset + size.z / 2;
          yaw = side == 0 ? 180 : 0;  // a model's front is its +z: into the room
          if (side == 1 && room.r.z0 < 1e-3f) continue;  // keep the facade clear
        } else {  // left or right wall: turned a quarter, its width along z
          at.y = Real(room.r.z0 + inset + size.x / 2 + 0.3f, room.r.z1 - inset - size.x / 2 - 0.3f);
          at.x = side == 2 ? room.r.x0 + inset + size.z / 2 : room.r.x1 - inset - size.z / 2;
          yaw = side == 2 ? 90 : -90;  // front into the room
        }
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
        // The last value is the index this piece will have, so the list's size has to be read
        // before the push below.
        const LevelSolid solid{{at.x, size.y / 2, at.y}, size, yaw, -1, static_cast<int>(l.furniture.size())};
        // For a piece 2 by 1 the distance is 1.12 for its half diagonal, 0.9 for half the door and
        // 1.0 to pass, about 3.0 in all.
        if (NearDoor(at, glm::length(Vector2(size.x, size.z)) / 2 + kDoorWidth / 2 + 1.0f)) continue;
        if (!Free(solid, 1.2f)) continue;
        l.furniture.push_back({model, {at.x, 0, at.y}, yaw, size, kind->solid});
        // Pieces that aren't solid still stand in the level but don't block later furniture, loot,
        // patrols or keys.
        if (kind->solid) placed_.push_back(solid);
        if (kind->surface) surfaces_.push_back({solid, static_cast<int>(i)});
        ++n;
      }
    }
  }

  LevelPiece Item(const std::string& model, float richness) {
    const ModelKind* kind = lib_.Loot(model);
    LevelPiece p;
    p.model = model;
    // Cuts off a five-character prefix, so model names must be longer than that: the rest, say
    // gold_bar, becomes Gold bar.
    p.name = model.substr(5);
    std::replace(p.name.begin(), p.name.end(), '_', ' ');
    p.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.name[0])));
    p.mesh = kind ? kind->mesh : "box";
    p.material = kind ? kind->material : "Metal";
    p.size = (kind ? kind->size : Vector3(0.6f)) * richness;
    return p;
  }

  // Somewhere for the item: on a free surface it fits on, else on the floor clear of walls,
  // doors, furniture and other loot.
  bool Place(LevelPiece& p, const std::vector<LevelPiece>& others, int roomWanted) {
    auto apart = [&](Vector2 at, float gap) {
      for (const LevelPiece& o : others)
        if (glm::length(Vector2(o.position.x, o.position.z) - at) < gap) return false;
      return true;
    };
    for (auto& [s, room] : surfaces_) {
      // A room of -1 marks a surface already taken; a wanted room of -1 accepts any.
      if (room < 0 || (roomWanted >= 0 && room != roomWanted)) continue;
      // An item too long for the surface's depth is tried sideways. Take one 0.5 by 1.2 on a table
      // 1.6 by 0.8: 1.2 exceeds 0.7, so it is turned, and then 0.5 fits in 0.7 and 1.2 in 1.5.
      const bool turned = p.size.z > s.size.z - 0.1f;
      const float across = turned ? p.size.x : p.size.z, along = turned ? p.size.z : p.size.x;
      if (across > s.size.z - 0.1f || along > s.size.x - 0.1f) continue;
      const Vector2 at(s.center.x, s.center.z);
      if (!apart(at, 1.0f)) continue;
      p.position = {at.x, s.size.y + p.size.y / 2, at.y};
      p.rotationY = s.yawDegrees + (turned ? 90.0f : 0.0f);
      room = -1;  // one item a surface
      return true;
    }
    // Half the diagonal, so the item fits whichever of the four quarter turns is drawn below.
    const float reach = glm::length(Vector2(p.size.x, p.size.z)) / 2;
    for (int tries = 0; tries < 80; ++tries) {
      const int ri = roomWanted >= 0 ? roomWanted : Int(0, static_cast<int>(rooms_.size()) - 1);
      const Rect& r = rooms_[static_cast<size_t>(ri)].r;
      const float m = reach + 0.45f;
      if (r.w() < 2 * m || r.d() < 2 * m) continue;
      const Vector2 at{Real(r.x0 + m, r.x1 - m), Real(r.z0 + m, r.z1 - m)};
      if (NearDoor(at, 1.4f + reach) || !apart(at, 1.4f)) continue;
      bool clear = true;
      for (const LevelSolid& s : placed_) clear = clear && DistanceToSolid(s, at) > reach + 0.5f;
      if (!clear) continue;
      p.position = {at.x, p.size.y / 2, at.y};
      p.rotationY = static_cast<float>(Int(0, 3) * 90);
      return true;
    }
    return false;
  }

  void Loot(LevelData& l) {
    const bool boss = q_.kind == LevelKind::Boss;
    // Richer houses: bigger pieces are worth more (an item's value is its size).
    const float richness = boss ? 1.3f : q_.size == HouseSize::Large ? 1.2f : 1.0f;
    int ordinary = q_.size == HouseSize::Small ? 9 : q_.size == HouseSize::Medium ? 12 : 15;
    if (boss) ordinary += 3;
    // Place takes the first surface that fits; without the shuffle loot would gather in the rooms
    // furnished first.
    std::shuffle(surfaces_.begin(), surfaces_.end(), rng_);
    for (int i = 0, tries = 0; i < ordinary && tries < 3 * ordinary; ++tries) {
      LevelPiece p = Item(PickOf(theme_.loot), richness);
      if (!Place(p, l.loot, -1)) continue;
      l.loot.push_back(p);
      ++i;
    }
    // Special items in the rooms furthest in.
    const int special = boss ? 4 : q_.size == HouseSize::Large ? 3 : 2;
    std::vector<int> deep(rooms_.size());
    for (size_t i = 0; i < deep.size(); ++i) deep[i] = static_cast<int>(i);
    std::stable_sort(deep.begin(), deep.end(), [&](int a, int b) {
      return rooms_[static_cast<size_t>(a)].depth > rooms_[static_cast<size_t>(b)].depth;
    });
    l.specialLoot.emplace();
    std::vector<LevelPiece> all = l.loot;
    for (int i = 0, tries = 0; i < special && tries < 4 * special; ++tries) {
      LevelPiece p = Item(PickOf(theme_.specialLoot), 0.8f);
      // Tries alternate between the two deepest rooms, so a failure moves on to the other one as
      // well. A house with a single room uses that one.
      if (!Place(p, all, deep[static_cast<size_t>(tries) % std::min<size_t>(deep.size(), 2)])) continue;
      all.push_back(p);
      l.specialLoot->push_back(p);
      ++i;
    }
    if (l.specialLoot->empty()) l.specialLoot.reset();
  }

  // ------------------------------------------------------------- police, cameras, keys

  bool LegClear(Vector2 a, Vector2 b) const {
    // Checks points about 0.1 apart: a leg of 4.05 gets 40 steps. At least one step keeps the
    // division below from being by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.1f));
    for (int k = 0; k <= steps; ++k) {
      const Vector2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
      for (const LevelSolid& s : placed_)
        if (DistanceToSolid(s, p) < 0.8f) return false;
    }
    return true;
  }

  void Police(LevelData& l) {
    const bool boss = q_.kind == LevelKind::Boss;
    int paths = q_.size == HouseSize::Small ? 1 : 2;
    if (q_.size == HouseSize::Large || boss) paths = 3;
    // Patrols in the rooms furthest in, the largest first among equals; never in the front room.
    std::vector<size_t> order;
    for (size_t i = 0; i < rooms_.size(); ++i)
      if (static_cast<int>(i) != front_ || rooms_.size() == 1) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return rooms_[a].r.w() * rooms_[a].r.d() > rooms_[b].r.w() * rooms_[b].r.d();
    });
    for (size_t i : order) {
      if (static_cast<int>(l.policePaths.size()) >= paths) break;
      const Rect& r = rooms_[i].r;
      // Candidate beats: loops round the room, lines along it; the first clear of furniture wins.
      std::vector<LevelPath> candidates;
      for (float in : {1.1f, 1.6f, 2.1f}) {
        // A loop needs sides over 5 and more than 2 left between the insets: a room 6 by 6 takes
        // the loops at 1.1 and 1.6, while 2.1 would need more than 6.2.
        if (r.w() > 2 * in + 2 && r.d() > 2 * in + 2 && r.w() > 5 && r.d() > 5)
          candidates.push_back({{{r.x0 + in, 0, r.z0 + in},
                                 {r.x1 - in, 0, r.z0 + in},
                                 {r.x1 - in, 0, r.z1 - in},
                                 {r.x0 + in, 0, r.z1 - in}},
                                true});
        for (float off : {0.0f, -1.0f, 1.0f, -1.5f, 1.5f}) {
          if (r.w() >= r.d() && r.w() > 2 * in + 2)
            candidates.push_back({{{r.x0 + in, 0, r.mid().y + off}, {r.x1 - in, 0, r.mid().y + off}}, false});
          if (r.d() > r.w() && r.d() > 2 * in + 2)
            candidates.push_back({{{r.mid().x + off, 0, r.z0 + in}, {r.mid().x + off, 0, r.z1 - in}}, false});
        }
      }
      // A loop now and then, a line otherwise: both kinds in the mix.
      std::stable_partition(candidates.begin(), candidates.end(),
                            [&](const LevelPath& c) { return c.loop == (l.policePaths.size() % 2 == 1); });
      // The first and third patrols have lines in front, the second has loops; the other kind
      // follows as a fallback, and within a kind the order above stays.
      for (const LevelPath& path : candidates) {
        bool clear = true;
        const size_t n = path.points.size();
        // A loop also has to be clear from its last point back to the first, hence one more leg
        // than a line; the remainder wraps the index.
        for (size_t k = 0; k < (path.loop ? n : n - 1); ++k)
          clear = clear && LegClear({path.points[k].x, path.points[k].z},
                                    {path.points[(k + 1) % n].x, path.points[(k + 1) % n].z});
        if (!clear) continue;
        l.policePaths.push_back(path);
        break;
      }
    }
    // One patrol fewer than planned is accepted, but not none: of 3 at least 2 are needed, of 2 or
    // 1 at least 1.
    patrolsShort_ = static_cast<int>(l.policePaths.size()) < std::max(1, paths - 1);
    // Cameras: the hall is watched from its back corners; elsewhere the deepest room may be.
    auto camera = [&](const Rect& r, bool left) {
      const float x = left ? r.x0 + 0.5f : r.x1 - 0.5f;
      const Vector2 look = r.mid() - Vector2(x, r.z1 - 0.5f);
      // Yaw is counted from +z, so the arguments are x, then z. In a room 7 by 7 the left camera
      // looks along (3, -3) to the middle, which gives 135 degrees.
      const float yaw = glm::degrees(std::atan2(look.x, look.y));
      l.cameras.push_back({{x, 2.3f, r.z1 - 0.5f}, yaw, Pick({35.f, 40.f, 45.f})});
    };
    if (layout_ == HouseLayout::Hall) {
      camera(rooms_[0].r, true);
      camera(rooms_[0].r, false);
    } else if (boss || Int(0, 2) == 0) {
      // Reached for every boss house without a hall layout and for about one in three of the
      // others. The first of equally deep rooms is taken.
      size_t deepest = 0;
      for (size_t i = 0; i < rooms_.size(); ++i)
        if (rooms_[i].depth > rooms_[deepest].depth) deepest = i;
      camera(rooms_[deepest].r, Int(0, 1) == 0);
    }
  }

  void Keys(LevelData& l) {
    for (int tries = 0; tries < 200 && l.keySpots.size() < 3; ++tries) {
      const Room& room = rooms_[static_cast<size_t>(Int(0, static_cast<int>(rooms_.size()) - 1))];
      if (room.depth == 0 && rooms_.size() > 1) continue;
      const Vector2 at{Real(room.r.x0 + 0.8f, room.r.x1 - 0.8f), Real(room.r.z0 + 0.8f, room.r.z1 - 0.8f)};
      bool clear = !NearDoor(at, 1.2f);
      for (const LevelSolid& s : placed_) clear = clear && DistanceToSolid(s, at) > 0.7f;
      if (clear) l.keySpots.push_back({{at.x, 0.5f, at.y}, "KeyMarker"});
    }
  }

  const HouseRequest& q_;
  const ThemeData& theme_;
  const ThemeLibrary& lib_;
  std::mt19937 rng_;
  HouseLayout layout_ = HouseLayout::Open;
  float width_ = 16, depth_ = 14;
  std::vector<Room> rooms_;
  std::vector<Edge> edges_;
  int front_ = 0;
  float frontDoorX_ = 0, carX_ = -3;
  std::vector<Vector2> doors_;
  std::vector<LevelSolid> placed_;
  // Tops that loot can stand on, each with its room's index, or -1 once an item is on it.
  std::vector<std::pair<LevelSolid, int>> surfaces_;

 public:
  bool patrolsShort_ = false;  // fewer patrols than the house wants: the draft is thrown away
};

// ------------------------------------------------------------- JSON

std::string Num(float v) {
  // Rounds to thousandths, and the comparison turns a negative zero into plain 0: -0.0004 is
  // written as 0 and not -0.
  const float r = std::round(v * 1000) / 1000;
  std::ostringstream s;
  s << (r == 0 ? 0.0f : r);
  return s.str();
}
std::string Str(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
std::string V2(Vector2 v) { return "[" + Num(v.x) + ", " + Num(v.y) + "]"; }
std::string Floor(const Vector3& v) { return "[" + Num(v.x) + ", " + Num(v.z) + "]"; }
std::string V3(const Vector3& v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

std::string Piece(const LevelPiece& p) {
  std::string s = "{\"name\": " + Str(p.name) + ", \"mesh\": " + Str(p.mesh) + ", \"size\": " + V3(p.size) +
                  ", \"material\": " + Str(p.material) + ", \"position\": " + V3(p.position);
  if (p.rotationY != 0) s += ", \"rotationY\": " + Num(p.rotationY);
  if (!p.model.empty()) s += ", \"model\": " + Str(p.model);
  return s + "}";
}

template <class T, class F>
std::string List(const char* key, const std::vector<T>& items, F one, bool last = false) {
  std::string s = "  \"" + std::string(key) + "\": [";
  for (size_t i = 0; i < items.size(); ++i) s += std::string(i ? "," : "") + "\n    " + one(items[i]);
  s += items.empty() ? "]" : "\n  ]";
  return s + (last ? "\n" : ",\n");
}

}  // namespace

// On success `out` is a level without faults. After 60 failed drafts it is untouched and `faults`
// holds those of the last one, none if that one was short of patrols. Each draft clears whatever
// `faults` held before.
bool GenerateHouse(const HouseRequest& request, const MaterialLibrary& materials, const ThemeLibrary& themes,
                   LevelData& out, std::string& error, std::vector<ContentFault>& faults) {
  const ThemeData* theme = themes.Theme(request.theme);
  if (!theme) {
    error = "unknown theme '" + request.theme + "' (known: " + ThemeLibrary::Names(themes.themes()) + ")";
    return false;
  }
  HouseRequest q = request;
  if (q.name.empty()) q.name = theme->title + " " + std::to_string(request.seed);
  // A draft that fails the checks is thrown away and the next one drawn from the same seed.
  for (uint32_t attempt = 0; attempt < 60; ++attempt) {
    // Seeds lie 7919 apart, more than the 60 tries, so neighbouring requests don't share drafts:
    // seed 1 uses 7919 to 7978, seed 2 starts at 15838. Unsigned overflow wraps, which is well
    // defined.
    Drafter drafter(q, *theme, themes, request.seed * 7919u + attempt);
    LevelData level = drafter.Draft();
    level.file = "(draft)";
    faults.clear();
    if (drafter.patrolsShort_) continue;
    CheckLevel(level, materials, themes, faults);
    if (faults.empty()) {
      out = std::move(level);
      return true;
    }
  }
  error = "no valid draft after 60 tries";
  return false;
}

std::string LevelToJson(const LevelData& l) {
  std::string s = "{\n";
  s += "  \"name\": " + Str(l.name) + ",\n";
  s += "  \"theme\": " + Str(l.theme) + ",\n";
  s += "  \"kind\": " + Str(LevelKindName(l.kind)) + ",\n";
  s += "  \"order\": " + std::to_string(l.order) + ",\n";
  s += "  \"floor\": {\"center\": " + V2(l.floor.center) + ", \"size\": " + V2(l.floor.size) +
       ", \"material\": " + Str(l.floor.material) + "},\n";
  s += List("rooms", l.rooms, [](const LevelRoom& r) {
    return "{\"name\": " + Str(r.name) + ", \"min\": " + V2(r.min) + ", \"max\": " + V2(r.max) +
           ", \"floorMaterial\": " + Str(r.floorMaterial) + "}";
  });
  s += List("walls", l.walls, [](const LevelWall& w) {
    std::string t = "{\"from\": " + V2(w.from) + ", \"to\": " + V2(w.to);
    if (w.thickness != 0.3f) t += ", \"thickness\": " + Num(w.thickness);
    if (w.height != 2.5f) t += ", \"height\": " + Num(w.height);
    t += ", \"material\": " + Str(w.material);
    if (!w.doors.empty()) {
      t += ", \"doors\": [";
      for (size_t i = 0; i < w.doors.size(); ++i)
        t += std::string(i ? ", " : "") + "{\"at\": " + Num(w.doors[i].at) + ", \"width\": " + Num(w.doors[i].width) + "}";
      t += "]";
    }
    return t + "}";
  });
  s += List("furniture", l.furniture, [](const LevelFurniture& f) {
    std::string t = "{\"model\": " + Str(f.model) + ", \"position\": " + Floor(f.position);
    if (f.rotationY != 0) t += ", \"rotationY\": " + Num(f.rotationY);
    t += ", \"size\": " + V3(f.size);
    if (!f.solid) t += ", \"solid\": false";
    return t + "}";
  });
  s += List("roofAndWalls", l.roofAndWalls, Piece);
  s += List("loot", l.loot, Piece);
  if (l.specialLoot) s += List("specialLoot", *l.specialLoot, Piece);
  s += List("policePaths", l.policePaths, [](const LevelPath& p) {
    std::string t = "{\"points\": [";
    for (size_t i = 0; i < p.points.size(); ++i) t += std::string(i ? ", " : "") + Floor(p.points[i]);
    t += "]";
    if (p.loop) t += ", \"loop\": true";
    return t + "}";
  });
  s += List("keySpots", l.keySpots, [](const LevelKeySpot& k) {
    return "{\"position\": " + V3(k.position) + ", \"marker\": " + Str(k.marker) + "}";
  });
  s += List("cameras", l.cameras, [](const LevelCamera& c) {
    return "{\"position\": " + V3(c.position) + ", \"rotationY\": " + Num(c.rotationY) +
           ", \"maxAngle\": " + Num(c.maxAngle) + "}";
  });
  s += "  \"policeVehicle\": {\"position\": " + Floor(l.policeVehicle.position) +
       ", \"rotationY\": " + Num(l.policeVehicle.rotationY) + "},\n";
  s += "  \"carSpot\": {\"position\": " + Floor(l.carSpot.position) + "}\n";
  return s + "}\n";
}

// Options come in pairs of name and value, and a repeated one overrides the earlier. Returns 0
// when the file was written and 2 when the arguments, catalogues, draft or output fail.
int RunGenerateLevel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  HouseRequest q;
  std::string file;
  bool seedGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) {
      err << "heist: generate-level: " << a << " needs a value (see heist --help)\n";
      return 2;
    }
    const std::string v = args[++i];
    if (a == "--theme") {
      q.theme = v;
    } else if (a == "--seed") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // *end catches trailing text such as 12x, and the comparison catches numbers beyond 32 bits
      // where unsigned long is wider.
      if (v.empty() || *end || n > 0xffffffffUL) {
        err << "heist: generate-level: --seed wants a whole number, got '" << v << "'\n";
        return 2;
      }
      q.seed = static_cast<uint32_t>(n);
      // Kept apart from q.seed, as 0 is a seed like any other and can't mean that none was given.
      seedGiven = true;
    } else if (a == "--size") {
      if (!ParseHouseSize(v, q.size)) {
        err << "heist: generate-level: --size is small, medium or large, got '" << v << "'\n";
        return 2;
      }
    } else if (a == "--layout") {
      if (!ParseHouseLayout(v, q.layout)) {
        err << "heist: generate-level: --layout is open, corridor, wing or hall, got '" << v << "'\n";
        return 2;
      }
      q.layoutGiven = true;
    } else if (a == "--kind") {
      if (v == "regular")
        q.kind = LevelKind::Regular;
      else if (v == "boss")
        q.kind = LevelKind::Boss;
      else {
        err << "heist: generate-level: --kind is regular or boss, got '" << v << "'\n";
        return 2;
      }
    } else if (a == "--order") {
      q.order = std::atoi(v.c_str());
    } else if (a == "--name") {
      q.name = v;
    } else if (a == "--out") {
      file = v;
    } else {
      err << "heist: generate-level: unknown option '" << a << "' (see heist --help)\n";
      return 2;
    }
  }
  if (q.theme.empty() || !seedGiven || file.empty()) {
    err << "heist: generate-level needs --theme T, --seed N and --out FILE (see heist --help)\n";
    return 2;
  }
  const std::string dir = ContentDirectory();
  engine::Model::SetDirectory(dir + "/models");  // the draft's loot models are looked for there
  std::vector<ContentFault> faults;
  MaterialLibrary materials;
  ThemeLibrary themes;
  // Materials come first because reading the themes needs them; the || skips the themes when that
  // fails.
  if (!ReadMaterialLibrary(dir + "/catalogues/materials.json", materials, faults) ||
      !ReadThemeLibrary(dir + "/catalogues/themes.json", materials, themes, faults)) {
    for (const ContentFault& f : faults) err << f.ToString() << "\n";
    return 2;
  }
  LevelData level;
  std::string error;
  if (!GenerateHouse(q, materials, themes, level, error, faults)) {
    err << "heist: generate-level: " << error << "\n";
    for (const ContentFault& f : faults) err << "  " << f.ToString() << "\n";
    return 2;
  }
  // Binary mode keeps the line ends as single newlines on Windows too.
  std::ofstream o(file, std::ios::binary);
  o << LevelToJson(level);
  // Flushing here brings out write errors while they can still be reported; a file that didn't
  // open fails the same test.
  if (!o.flush()) {
    err << "heist: generate-level: cannot write '" << file << "'\n";
    return 2;
  }
  out << "drafted \"" << level.name << "\" (" << level.theme << ", " << level.rooms.size() << " rooms, "
      << level.furniture.size() << " pieces of furniture, "
      << level.loot.size() + (level.specialLoot ? level.specialLoot->size() : 0) << " loot, "
      << level.policePaths.size() << " patrols, " << level.cameras.size() << " cameras) in " << file << "\n";
  return 0;
}
