/*
 * Reads the authored content, checks it and gathers the problems as ContentFaults in one list, so
 * a single run shows an author as many as possible. LoadCheckedContent reads the catalogues, then
 * the levels, gives each level its own LevelChecker on several threads and joins their faults in
 * level order before CheckLevelSet compares the levels with each other. A checker goes through its
 * level once in Run and builds two costly helpers when first asked: a walk grid for the thief and
 * a navigation surface for the police. RunValidateLevels wraps this for the command line, adds two
 * more catalogues and turns the faults into an exit code.
 */
#include "content/level_validator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "content/check_stamp.h"
#include "content/game_state.h"
#include "content/level_navigation.h"
#include "content/level_reachability.h"
#include "content/parallel.h"
#include "content/skin_catalogue.h"
#include "game/level/level_rules.h"
#include "platform/model.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Prints a float without padding: std::to_string gives six decimals, so 0.6 comes as "0.600000"
// and is cut to "0.6", while 3 is cut to "3." and then loses the point too. The cut stops at the
// point, so the zeros of 100 survive.
std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string Point(const Vector3& p) { return "(" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ")"; }

// Two rectangles on the floor, each a centre, half sizes and a yaw, overlap unless an edge
// direction of one separates them.
struct FloorRect {
  // The y of both vectors holds the world's z, and half.x runs along the rectangle's own x axis
  // before the yaw turns it.
  Vector2 centre, half;
  float yawDegrees;
};

// Projects both rectangles onto each of the four edge directions and compares the distance of the
// centres with the two reaches added. Two unturned squares of half size 1 with centres 1.5 apart
// on x give 1.5 < 2 on x and 0 < 2 on z, so they overlap.
bool Overlap(const FloorRect& a, const FloorRect& b) {
  auto axes = [](const FloorRect& r) {
    const float t = glm::radians(r.yawDegrees);
    // The rectangle's own x and z axes after the yaw. At 90 degrees x points to (0, -1) and z to
    // (1, 0); the yaws worked out from wall directions below rely on this sense of turning.
    return std::pair<Vector2, Vector2>{{std::cos(t), -std::sin(t)}, {std::sin(t), std::cos(t)}};
  };
  const auto [ax, az] = axes(a);
  const auto [bx, bz] = axes(b);
  const Vector2 d = b.centre - a.centre;
  for (const Vector2& n : {ax, az, bx, bz}) {
    const float ra = a.half.x * std::abs(glm::dot(ax, n)) + a.half.y * std::abs(glm::dot(az, n));
    const float rb = b.half.x * std::abs(glm::dot(bx, n)) + b.half.y * std::abs(glm::dot(bz, n));
    // Rectangles that exactly touch count as apart, so furniture may stand flush with a door's
    // clear area and loot flush with a wall.
    if (std::abs(glm::dot(d, n)) >= ra + rb) return false;
  }
  return true;
}

// Tests the item's floor footprint against the spans of WallSolidSpans, not the whole wall. Height
// plays no part: an item placed higher than the wall still counts as inside it.
bool OverlapsWall(const LevelPiece& item, const LevelWall& wall) {
  const float length = glm::length(wall.to - wall.from);
  // A wall of no length has no direction, and the division below would give NaN. CheckWall reports
  // such a wall.
  if (length <= 0) return false;
  const Vector2 dir = (wall.to - wall.from) / length;
  const FloorRect box{{item.position.x, item.position.z}, {item.size.x / 2, item.size.z / 2}, item.rotationY};
  // The yaw that lays a rectangle's x axis along the wall: a wall along +x gives 90 - 90 = 0, one
  // along +z gives 0 - 90 = -90, whose x axis is (0, 1).
  const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;
  for (auto [s, e] : WallSolidSpans(wall)) {
    // s and e are distances from the wall's start, so a span from 1 to 3 is a rectangle centred 2
    // along the wall with a half length of 1.
    const FloorRect span{wall.from + dir * ((s + e) / 2), {(e - s) / 2, wall.thickness / 2}, yaw};
    if (Overlap(box, span)) return true;
  }
  return false;
}

// Checks one level and appends to the caller's fault list. It keeps references to its
// constructor's arguments, so they must outlive it; theme_, grid_ and police_ are filled in as the
// run goes.
class LevelChecker {
 public:
  LevelChecker(const LevelData& level, const MaterialLibrary& materials, const ThemeLibrary& themes,
               std::vector<ContentFault>& faults)
      : level_(level), materials_(materials), themes_(themes), faults_(faults) {}

  // Checks go on after a fault, so later ones must cope with values already reported as bad, such
  // as a wall of no length or an unknown theme.
  void Run() {
    if (level_.name.empty()) Fault("name", "is empty; give the level a name");
    if (level_.order < 0) Fault("order", "must be 0 or more, got " + std::to_string(level_.order));
    if (level_.floor.size.x <= 0 || level_.floor.size.y <= 0) Fault("floor.size", "must be positive on both axes");
    Material("floor.material", level_.floor.material);
    // Must come before the furniture: CheckFurniture compares models with theme_ and skips that
    // while it is null, so an unknown theme gives one fault here and not another for each piece.
    theme_ = themes_.Theme(level_.theme);
    if (!theme_)
      Fault("theme", "unknown theme \"" + level_.theme + "\" (known: " + ThemeLibrary::Names(themes_.themes()) + ")");

    for (size_t i = 0; i < level_.rooms.size(); ++i) CheckRoom(level_.rooms[i], Idx("rooms", i));
    for (size_t i = 0; i < level_.walls.size(); ++i) CheckWall(level_.walls[i], Idx("walls", i));
    for (size_t i = 0; i < level_.furniture.size(); ++i) CheckFurniture(i);
    for (size_t i = 0; i < level_.roofAndWalls.size(); ++i)
      CheckPiece(level_.roofAndWalls[i], Idx("roofAndWalls", i), false);

    if (level_.loot.empty()) Fault("loot", "is empty; a level needs loot to be won (add at least one item)");
    for (size_t i = 0; i < level_.loot.size(); ++i) CheckPiece(level_.loot[i], Idx("loot", i), true);
    // Special loot may be left out altogether, and an empty list of it is no fault either, unlike
    // the ordinary loot above.
    if (level_.specialLoot)
      for (size_t i = 0; i < level_.specialLoot->size(); ++i)
        CheckPiece((*level_.specialLoot)[i], Idx("specialLoot", i), true);

    for (size_t i = 0; i < level_.policePaths.size(); ++i) CheckPath(level_.policePaths[i], Idx("policePaths", i));
    for (size_t i = 0; i < level_.keySpots.size(); ++i) {
      const std::string at = Idx("keySpots", i);
      Material(at + ".marker", level_.keySpots[i].marker);
      Reach(at + ".position", level_.keySpots[i].position, "key spot");
    }
    for (size_t i = 0; i < level_.cameras.size(); ++i) {
      const LevelCamera& cam = level_.cameras[i];
      const std::string at = Idx("cameras", i);
      if (cam.maxAngle <= 0 || cam.maxAngle > 180)
        Fault(at + ".maxAngle", "must be more than 0 and at most 180 degrees, got " + Num(cam.maxAngle));
      if (!grid().OnFloor(cam.position)) Fault(at + ".position", Point(cam.position) + " is off the floor");
    }

    if (!grid().OnFloor(level_.policeVehicle.position))
      Fault("policeVehicle.position", Point(level_.policeVehicle.position) + " is off the floor");
    // The tests stop at the first that fails, since each makes sense only once the one before has
    // passed: whether the car can be reached means nothing while the thief's own start is not
    // walkable.
    if (!grid().OnFloor(level_.carSpot.position))
      Fault("carSpot.position", Point(level_.carSpot.position) + " is off the floor");
    else if (!grid().startWalkable())
      Fault("carSpot.position", "the thief steps out of the car at " + Point(ThiefStart(level_)) +
                                    ", which is off the floor or inside a wall; move the car spot");
    else if (!grid().Reached(level_.carSpot.position))
      Fault("carSpot.position", "the car is unreachable from where the thief steps out; move the car spot");
    // ReachesEdge fills in the point that the message then names.
    if (Vector3 at; grid().ReachesEdge(&at))
      Fault("walls", "the thief can walk off the floor near " + Point(at) +
                         ", and round the outside of the house; close the floor's edge with walls");
  }

 private:
  void Fault(const std::string& field, const std::string& message) {
    faults_.push_back({level_.file, level_.name, field, message});
  }
  static std::string Idx(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

  // Builds the walk grid on first use and keeps it, so all checks of the level share one.
  const LevelWalkGrid& grid() {
    if (!grid_) grid_.emplace(level_);
    return *grid_;
  }

  void Material(const std::string& field, const std::string& name) {
    if (materials_.Has(name)) return;
    std::string known;
    for (const auto& [n, m] : materials_.entries()) known += (known.empty() ? "" : ", ") + n;
    Fault(field, "unknown material \"" + name + "\" (known: " + known + ")");
  }

  // With an unwalkable start Run already reports the car spot, so the reach test is skipped and
  // that one mistake does not mark each key spot as well. CheckPiece does the same for loot.
  void Reach(const std::string& field, const Vector3& p, const char* what) {
    if (!grid().OnFloor(p))
      Fault(field, Point(p) + " is off the floor");
    else if (grid().startWalkable() && !grid().Reached(p))
      Fault(field, std::string("the ") + what + " at " + Point(p) + " is unreachable from the car");
  }

  void CheckRoom(const LevelRoom& room, const std::string& at) {
    if (room.name.empty()) Fault(at + ".name", "is empty");
    if (room.min.x >= room.max.x || room.min.y >= room.max.y) Fault(at, "min must be below max on both axes");
    // A room's corners hold x and z, so their y goes in as the world's z. The far corner is tested
    // 0.01 inside the room, so a room ending level with the floor's edge is judged by a point just
    // short of it.
    if (!grid().OnFloor({room.min.x, 0, room.min.y}) || !grid().OnFloor({room.max.x - 0.01f, 0, room.max.y - 0.01f}))
      Fault(at, "reaches beyond the floor");
    Material(at + ".floorMaterial", room.floorMaterial);
  }

  void CheckWall(const LevelWall& wall, const std::string& at) {
    const float length = glm::length(wall.to - wall.from);
    if (length < 0.1f) Fault(at, "from and to must be at least 0.1 apart");
    if (wall.thickness <= 0) Fault(at + ".thickness", "must be positive, got " + Num(wall.thickness));
    if (wall.height <= 0) Fault(at + ".height", "must be positive, got " + Num(wall.height));
    Material(at + ".material", wall.material);
    // A copy, as the sort below reorders it and the level is read-only. The loop before the sort
    // still sees the authored order, so its index is the one in the file.
    std::vector<LevelDoor> doors = wall.doors;
    for (size_t i = 0; i < doors.size(); ++i) {
      const LevelDoor& d = doors[i];
      const std::string dat = at + ".doors[" + std::to_string(i) + "]";
      // The thief's body must fit between the wall ends with a grid cell to spare.
      const float minimum = wall.thickness + 2 * LevelWalkGrid::kThiefRadius + LevelWalkGrid::kCell;
      if (d.width < minimum)
        Fault(dat + ".width", "must be at least " + Num(minimum) + " for the thief to pass, got " + Num(d.width));
      // The opening is centred on its position: at 0.5 with a width of 1.2 it runs from -0.1 to
      // 1.1 and sticks out past the wall's start.
      if (d.at - d.width / 2 < 0 || d.at + d.width / 2 > length)
        Fault(dat + ".at", "the opening " + Num(d.at - d.width / 2) + ".." + Num(d.at + d.width / 2) +
                               " must lie within the wall (0.." + Num(length) + ")");
    }
    // Once the openings are sorted by centre, comparing neighbours is enough to tell whether any
    // two overlap. Openings that share an edge pass. The fault gives positions and not indices,
    // which the sort has changed.
    std::sort(doors.begin(), doors.end(), [](const LevelDoor& a, const LevelDoor& b) { return a.at < b.at; });
    for (size_t i = 1; i < doors.size(); ++i)
      if (doors[i].at - doors[i].width / 2 < doors[i - 1].at + doors[i - 1].width / 2)
        Fault(at + ".doors", "two openings overlap (at " + Num(doors[i - 1].at) + " and " + Num(doors[i].at) + ")");
  }

  // Takes the index because both the fault texts and the LevelSolid need it. Model, theme, size
  // and place are checked for each piece, doors and key spots only for a solid one.
  void CheckFurniture(size_t index) {
    const LevelFurniture& f = level_.furniture[index];
    const std::string at = Idx("furniture", index);
    if (!themes_.Furniture(f.model)) {
      Fault(at + ".model",
            "unknown model \"" + f.model + "\" (known: " + ThemeLibrary::Names(themes_.furniture()) + ")");
    } else if (theme_ && std::find(theme_->furniture.begin(), theme_->furniture.end(), f.model) ==
                             theme_->furniture.end()) {
      Fault(at + ".model", "\"" + f.model + "\" is not furniture of the theme \"" + level_.theme +
                               "\"; use one of its own or add it to the theme");
    }
    if (f.size.x <= 0 || f.size.y <= 0 || f.size.z <= 0)
      Fault(at + ".size", "must be positive on every axis, got " + Point(f.size));
    if (!grid().OnFloor(f.position)) Fault(at + ".position", Point(f.position) + " is off the floor");
    if (!f.solid) return;
    // The solid stands on the floor whatever the y of the position: its centre is set at half its
    // height.
    const LevelSolid solid{{f.position.x, f.size.y / 2, f.position.z}, f.size, f.rotationY, -1,
                           static_cast<int>(index)};
    // A door needs its opening and a step either side clear to be walked through.
    for (size_t w = 0; w < level_.walls.size(); ++w) {
      const LevelWall& wall = level_.walls[w];
      const float length = glm::length(wall.to - wall.from);
      if (length <= 0) continue;
      const Vector2 dir = (wall.to - wall.from) / length;
      const float yaw = glm::degrees(std::atan2(dir.x, dir.y)) - 90.0f;
      for (size_t d = 0; d < wall.doors.size(); ++d) {
        const Vector2 mid = wall.from + dir * wall.doors[d].at;
        // The area to keep clear, laid along the wall: a door 1.2 wide in a wall 0.2 thick gives
        // half sizes of 0.6 and 0.1 + 0.6 = 0.7, so 1.2 by 1.4 in all.
        const FloorRect passage{mid, {wall.doors[d].width / 2, wall.thickness / 2 + kDoorStep}, yaw};
        const FloorRect footprint{{f.position.x, f.position.z}, {f.size.x / 2, f.size.z / 2}, f.rotationY};
        if (Overlap(passage, footprint))
          Fault(at + ".position", "\"" + f.model + "\" at " + Point(f.position) + " blocks the door walls[" +
                                      std::to_string(w) + "].doors[" + std::to_string(d) + "]; keep " +
                                      Num(kDoorStep) + " clear either side of a door");
      }
    }
    for (size_t k = 0; k < level_.keySpots.size(); ++k) {
      const Vector3& p = level_.keySpots[k].position;
      // A key spot counts as covered as soon as the thief's body, centred on it, would cut into
      // the solid, even if the spot itself lies just outside.
      if (DistanceToSolid(solid, {p.x, p.z}) < LevelWalkGrid::kThiefRadius)
        Fault(at + ".position", "\"" + f.model + "\" at " + Point(f.position) + " covers keySpots[" +
                                    std::to_string(k) + "] at " + Point(p));
    }
  }

  // A patrol's legs must keep the police's clearance from solid furniture: the agent would
  // otherwise wander round it and off the drawn line.
  void CheckPatrolLegs(const LevelPath& path, const std::string& at) {
    const size_t n = path.points.size();
    // A loop has one leg more than an open path, the one back to the first point: four points make
    // four legs or three. The test of n keeps the unsigned n - 1 from wrapping round on an empty
    // path.
    const size_t legs = path.loop ? n : (n > 0 ? n - 1 : 0);
    for (const LevelSolid& s : LevelSolids(level_)) {
      // A negative index marks a solid that is no piece of furniture; CheckPath tests the path's
      // points against walls.
      if (s.furniture < 0) continue;
      for (size_t i = 0; i < legs; ++i) {
        const Vector3 a = path.points[i], b = path.points[(i + 1) % n];
        const float length = glm::length(Vector2(b.x - a.x, b.z - a.z));
        // Samples roughly every 0.1: a leg of 2.55 gets 25 steps of 0.102. At least one step keeps
        // the division below from being by zero when two points coincide.
        const int steps = std::max(1, static_cast<int>(length / 0.1f));
        for (int k = 0; k <= steps; ++k) {
          const Vector3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
          if (DistanceToSolid(s, {p.x, p.z}) >= kPoliceClearance) continue;
          const std::string& model = level_.furniture[static_cast<size_t>(s.furniture)].model;
          Fault(at + ".points[" + std::to_string(i) + "]",
                "the walk from " + Point(a) + " to " + Point(b) + " runs through furniture[" +
                    std::to_string(s.furniture) + "] (\"" + model + "\"); keep " + Num(kPoliceClearance) +
                    " clear of it");
          // One fault for a leg and a piece of furniture is enough; further samples of the same
          // leg would repeat it.
          break;
        }
      }
    }
  }

  // With loot false only name, model, mesh, size and material are tested, so pieces of the house
  // itself may overlap walls or lie beyond the floor.
  void CheckPiece(const LevelPiece& piece, const std::string& at, bool loot) {
    if (piece.name.empty()) Fault(at + ".name", "is empty");
    // A model must pass two tests, this one against the theme library's loot and a later one for
    // its file. An empty model skips both, but the mesh must be a known one either way.
    if (!piece.model.empty() && !themes_.Loot(piece.model))
      Fault(at + ".model",
            "unknown model \"" + piece.model + "\" (known: " + ThemeLibrary::Names(themes_.loot()) + ")");
    if (!IsPrimitiveMesh(piece.mesh))
      Fault(at + ".mesh", "unknown mesh \"" + piece.mesh + "\" (box, cylinder, sphere, capsule, cone or quad)");
    // Looks in the directory that LoadCheckedContent sets, which must therefore happen before any
    // level is checked.
    if (!piece.model.empty() && !engine::Model::Exists(piece.model))
      Fault(at + ".model", "no model \"" + piece.model + "\" in " + engine::Model::Directory() +
                               " (its name without .glb, e.g. \"loot_tv\")");
    if (piece.size.x <= 0 || piece.size.y <= 0 || piece.size.z <= 0)
      Fault(at + ".size", "must be positive on every axis, got " + Point(piece.size));
    Material(at + ".material", piece.material);
    if (!loot) return;
    // Gives one fault for each wall the item stands in, so an item in a corner can get two.
    for (size_t w = 0; w < level_.walls.size(); ++w)
      if (OverlapsWall(piece, level_.walls[w]))
        Fault(at + ".position",
              "\"" + piece.name + "\" at " + Point(piece.position) + " stands inside walls[" + std::to_string(w) + "]");
    if (!grid().OnFloor(piece.position))
      Fault(at + ".position", Point(piece.position) + " is off the floor");
    else if (grid().startWalkable() && !grid().CanPickUp(piece))
      Fault(at + ".position", "\"" + piece.name + "\" at " + Point(piece.position) + " is unreachable from the car");
  }

  void CheckPath(const LevelPath& path, const std::string& at) {
    if (path.points.size() < 2) Fault(at + ".points", "needs at least 2 points");
    CheckPatrolLegs(path, at);
    if (path.loop && path.points.size() < 3) Fault(at + ".loop", "a loop needs at least 3 points");
    // Points are compared with the first one and not with the one before, so a middle point cut
    // off from the rest gives a single fault. When the first point cannot be stood on, it gets its
    // own fault and the comparisons with it are skipped.
    for (size_t i = 0; i < path.points.size(); ++i) {
      const std::string pat = at + ".points[" + std::to_string(i) + "]";
      if (!grid().Walkable(path.points[i]))
        Fault(pat, Point(path.points[i]) + " is off the floor or inside a wall; a policeman cannot stand there");
      else if (i > 0 && grid().Walkable(path.points[0]) && !police().Connected(path.points[0], path.points[i]))
        Fault(pat, Point(path.points[i]) +
                       " cannot be walked to from the path's first point (a policeman needs a wider way)");
    }
  }

  // The police walk on the navigation surface, which keeps them further from walls than the thief.
  const engine::NavSurface& police() {
    // Built when two points of a path are first compared, so a level without patrols does not pay
    // for it.
    if (!police_) {
      const LevelNavGeometry g = NavGeometryOf(level_);
      police_ = engine::NavSurface::Build(g.floors, g.obstacles);
    }
    return *police_;
  }

  // Room kept clear either side of a door, and the police's distance from anything solid.
  static constexpr float kDoorStep = 0.6f;
  static constexpr float kPoliceClearance = 0.5f;

  const LevelData& level_;
  const MaterialLibrary& materials_;
  const ThemeLibrary& themes_;
  // Null until Run looks the theme up, and still null afterwards if the level names an unknown
  // one.
  const ThemeData* theme_ = nullptr;
  std::vector<ContentFault>& faults_;
  std::optional<LevelWalkGrid> grid_;
  std::shared_ptr<engine::NavSurface> police_;
};

}  // namespace

// Each call has a checker of its own, which lets LoadCheckedContent run several at once, each with
// a separate fault list.
void CheckLevel(const LevelData& level, const MaterialLibrary& materials, const ThemeLibrary& themes,
                std::vector<ContentFault>& faults) {
  LevelChecker(level, materials, themes, faults).Run();
}

void CheckLevelSet(const std::vector<LevelData>& levels, std::vector<ContentFault>& faults) {
  // Indexed by the value of LevelKind: 0 tutorial, 1 regular, 2 boss. The pointers lead into the
  // caller's vector, and their addresses serve as keys further down.
  std::vector<const LevelData*> byKind[3];
  for (const LevelData& l : levels) byKind[static_cast<int>(l.kind)].push_back(&l);
  // A stable sort keeps levels of equal order as they were listed, so a shared order is reported
  // on the later of the two.
  for (auto& list : byKind)
    std::stable_sort(list.begin(), list.end(),
                     [](const LevelData* a, const LevelData* b) { return a->order < b->order; });

  const auto& tutorials = byKind[static_cast<int>(LevelKind::Tutorial)];
  const auto& regular = byKind[static_cast<int>(LevelKind::Regular)];
  const auto& boss = byKind[static_cast<int>(LevelKind::Boss)];
  if (tutorials.empty())
    faults.push_back({"levels", "", "kind", "no tutorial level (one level needs \"kind\": \"tutorial\")"});
  for (size_t i = 1; i < tutorials.size(); ++i)
    faults.push_back({tutorials[i]->file, tutorials[i]->name, "kind",
                      "a second tutorial level (the first is " + tutorials[0]->file + ")"});
  if (regular.empty())
    faults.push_back(
        {"levels", "", "kind", "the regular level list is empty (add a level with \"kind\": \"regular\")"});
  if (boss.empty())
    faults.push_back({"levels", "", "kind", "the boss level list is empty (add a level with \"kind\": \"boss\")"});

  // Starts at 1, as the order of tutorials is not compared. Sorting has put equal orders side by
  // side; three levels sharing one give two faults, each naming the level before.
  for (int k = 1; k < 3; ++k)
    for (size_t i = 1; i < byKind[k].size(); ++i)
      if (byKind[k][i]->order == byKind[k][i - 1]->order)
        faults.push_back(
            {byKind[k][i]->file, byKind[k][i]->name, "order",
             "order " + std::to_string(byKind[k][i]->order) + " is also used by " + byKind[k][i - 1]->file});

  // A key can lie on any level the generator may play at a key level number, with the boss switch
  // either way; one whole cycle of both lists and the 3- and 9-level rhythms covers every case.
  const int nr = static_cast<int>(regular.size()), nb = static_cast<int>(boss.size());
  std::map<const LevelData*, int> keyLevelOf;
  // With 4 regular and 2 boss levels this is 27 * 4 * 2 + 9 = 225 numbers, tried for both settings
  // of the switch. The max keeps one empty list from shrinking the span to 9.
  const int span = 9 * 3 * std::max(1, nr) * std::max(1, nb) + 9;
  for (int bossSwitch = 0; bossSwitch < 2; ++bossSwitch)
    for (int n = 1; n <= span; ++n) {
      if (!IsKeyLevelNumber(n)) continue;
      const LevelData* played = nullptr;
      // If the list a number draws from is empty, played stays null and the number is passed over;
      // the empty list has been reported above.
      if (IsBossLevelNumber(n, bossSwitch != 0)) {
        if (nb > 0) played = boss[static_cast<size_t>(BossTemplateIndex(n, nb))];
      } else if (nr > 0) {
        played = regular[static_cast<size_t>(RegularTemplateIndex(n, nr))];
      }
      // Keeps the first number found for each level without key spots, so its fault names one
      // example.
      if (played && played->keySpots.empty() && !keyLevelOf.count(played)) keyLevelOf[played] = n;
    }
  // Goes through the levels and not the map, whose order follows addresses, so the faults come in
  // the levels' order. The loop must take a reference, since a copy would have another address and
  // not be found. The message adds one: a level found at n = 2 is reported as level 3.
  for (const LevelData& l : levels)
    if (auto it = keyLevelOf.find(&l); it != keyLevelOf.end())
      faults.push_back({l.file, l.name, "keySpots",
                        "is empty, but the level is played as level " + std::to_string(it->second + 1) +
                            ", which carries a key; add at least one key spot"});
}

CheckedContent LoadCheckedContent(const std::string& contentDir, bool checkEachLevel) {
  CheckedContent c;
  // Set first because the level checks ask for model files. The materials likewise come before the
  // themes, which are read against them.
  engine::Model::SetDirectory(contentDir + "/models");
  ReadMaterialLibrary(contentDir + "/catalogues/materials.json", c.materials, c.faults);
  ReadThemeLibrary(contentDir + "/catalogues/themes.json", c.materials, c.themes, c.faults);
  // Counted after the catalogues, so only faults from reading the levels hold back the check of
  // the set; a bad catalogue alone does not.
  const size_t readFaults = c.faults.size();
  c.levels = ReadLevelDirectory(contentDir + "/levels", c.faults);
  const bool allRead = c.faults.size() == readFaults;
  // Each house is checked on its own (its walk grid and police surface are most of the game's
  // start-up), so the houses share the cores; the faults keep the houses' order.
  std::vector<std::vector<ContentFault>> found(checkEachLevel ? c.levels.size() : 0);
  // Each call writes only to its own level's list, sized beforehand, and c.faults is not touched
  // until all are done. With the level checks turned off the list is empty and nothing is called.
  heist::content::ForEachInParallel(found.size(),
                                    [&](size_t i) { CheckLevel(c.levels[i], c.materials, c.themes, found[i]); });
  for (std::vector<ContentFault>& f : found) c.faults.insert(c.faults.end(), f.begin(), f.end());
  // With a file unread, the set would look short of levels it really has.
  if (allRead) CheckLevelSet(c.levels, c.faults);
  return c;
}

// Returns 2 for faults, for content that changed during the check and for a mark that cannot be
// written. Faults go to err, the summary to out.
int RunValidateLevels(const std::string& contentDir, std::ostream& out, std::ostream& err,
                      const std::string& stampDir) {
  // Taken before anything is read, so it stands for the files as they were at the start; a second
  // key is compared with it below. Without a stamp directory the 0 is not used.
  const uint64_t key = stampDir.empty() ? 0 : heist::content::CheckedContentKey(contentDir);
  CheckedContent c = LoadCheckedContent(contentDir);
  // The catalogues the game reads beside the levels: one broken would stop the game's start, so
  // it is no valid content either.
  SkinCatalogueData skins;
  ReadSkinCatalogues(contentDir + "/catalogues/skins.json", skins, c.faults);
  GameStateData state;
  ReadGameState(contentDir + "/catalogues/variables.json", state, c.faults);
  for (const ContentFault& f : c.faults) err << f.ToString() << "\n";
  if (!c.ok()) {
    err << c.faults.size() << (c.faults.size() == 1 ? " fault" : " faults") << " in " << contentDir
        << "; mend them and run heist validate-levels again\n";
    return 2;
  }
  int counts[3] = {0, 0, 0};
  for (const LevelData& l : c.levels) ++counts[static_cast<int>(l.kind)];
  // A set, so levels sharing a theme count it once in the summary.
  std::set<std::string> themes;
  for (const LevelData& l : c.levels) themes.insert(l.theme);
  if (!stampDir.empty()) {
    std::string error;
    // A file changed while it was checked: what passed is not what is there now.
    if (key != heist::content::CheckedContentKey(contentDir)) {
      err << "heist: the content changed while it was checked; run heist validate-levels again\n";
      return 2;
    }
    // Failing here although the content passed means that a caller who asked for a mark and gets 0
    // can count on its having been written.
    if (!heist::content::WriteCheckStamp(stampDir, key, error)) {
      err << "heist: the content passed, but its mark cannot be left: " << error << "\n";
      return 2;
    }
  }
  out << c.levels.size() << " levels are valid (" << counts[0] << " tutorial, " << counts[1] << " regular, "
      << counts[2] << " boss) in " << themes.size() << (themes.size() == 1 ? " theme" : " themes") << "\n";
  return 0;
}
