#pragma once
// An authored house as read from its JSON file (docs/levels.md): plain data, before it becomes a
// level template.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

enum class LevelKind { Tutorial, Regular, Boss };

/// A primitive mesh of the given size with a material from the material library.
struct LevelPiece {
  std::string name;
  std::string mesh = "box";  // box, cylinder, sphere, capsule, cone, quad
  engine::Vector3 size{1, 1, 1};
  std::string material;
  engine::Vector3 position{0, 0, 0};
  float rotationY = 0;  // degrees about the vertical axis
  std::string model;    // a loot model of the theme catalogue drawn in its place; empty: the mesh itself
};

/// A piece of furniture: a model of the theme catalogue, standing on the floor. Solid pieces
/// block walking and sight as walls do.
struct LevelFurniture {
  std::string model;
  engine::Vector3 position{0, 0, 0};  // the centre of its footprint on the floor
  float rotationY = 0;
  engine::Vector3 size{1, 1, 1};  // footprint width (x), height, depth (z)
  bool solid = true;
};

struct LevelRoom {
  std::string name;
  engine::Vector2 min{0, 0};  // x, z
  engine::Vector2 max{0, 0};
  std::string floorMaterial;
};

struct LevelDoor {
  float at = 0;     // distance of the opening's centre from the wall's start
  float width = 0;  // the opening's width
};

/// A straight wall on the floor from `from` to `to` (x, z), with openings for doors.
struct LevelWall {
  engine::Vector2 from{0, 0};
  engine::Vector2 to{0, 0};
  float thickness = 0.3f;
  float height = 2.5f;
  std::string material;
  std::vector<LevelDoor> doors;
};

struct LevelPath {
  std::vector<engine::Vector3> points;
  bool loop = false;
};

struct LevelKeySpot {
  engine::Vector3 position{0, 0, 0};
  std::string marker = "KeyMarker";  // material of the marker sprite
};

struct LevelCamera {
  engine::Vector3 position{0, 0, 0};
  float rotationY = 0;
  float maxAngle = 45;  // half-angle of the sweep, degrees
};

struct LevelPlacement {
  engine::Vector3 position{0, 0, 0};
  float rotationY = 0;
};

struct LevelFloor {
  engine::Vector2 center{0, 0};  // x, z
  engine::Vector2 size{0, 0};    // width along x, depth along z
  std::string material;
};

struct LevelData {
  std::string file;  // where it was read from, for messages
  std::string name;
  std::string theme;  // a theme of content/catalogues/themes.json
  LevelKind kind = LevelKind::Regular;
  int order = 0;  // play order within its kind
  LevelFloor floor;
  std::vector<LevelRoom> rooms;
  std::vector<LevelWall> walls;
  std::vector<LevelFurniture> furniture;
  std::vector<LevelPiece> roofAndWalls;
  std::vector<LevelPiece> loot;
  std::optional<std::vector<LevelPiece>> specialLoot;  // absent: the level has none
  std::vector<LevelPath> policePaths;
  std::vector<LevelKeySpot> keySpots;
  std::vector<LevelCamera> cameras;
  LevelPlacement policeVehicle;
  LevelPlacement carSpot;
};

/// A named colour of the material library (content/catalogues/materials.json).
struct MaterialData {
  std::string name;
  engine::Color color;
};

/// One fault of the content: where it is and what to do about it.
struct ContentFault {
  std::string file;
  std::string level;  // the level's name, empty when it could not be read
  std::string field;  // a JSON path such as "loot[2].material", empty for the whole file
  std::string message;

  /// "file: level "name": field: message"
  std::string ToString() const;
};

/// The thief steps 1.5 units out of the car (his entrance) before he walks.
inline engine::Vector3 ThiefStart(const LevelData& level) {
  return level.carSpot.position + engine::Vector3(0, 0, 1.5f);
}

const char* LevelKindName(LevelKind kind);
bool IsPrimitiveMesh(const std::string& mesh);
