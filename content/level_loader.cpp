/*
 * Reads authored levels and the material library from JSON files into plain structs, gathering
 * faults on the way. ReadLevelDirectory lists the files and runs ReadLevelFile on them in
 * parallel; that loads the text and passes it to ParseLevel, which fills a LevelData through one
 * JsonFields reader. Lists go through ReadList, which gives each element its path and a callback
 * to read it. A level is accepted only if its reader counted no fault. The checks here are of
 * shape, type and number range; whether a named material or model exists isn't asked.
 */
#include "content/level_loader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/json_fields.h"
#include "content/parallel.h"

using nlohmann::json;

// The words are the same ones ParseLevel accepts for "kind", so a name written out can be read
// back; change both together. "?" is reached only by a value outside the enum.
const char* LevelKindName(LevelKind kind) {
  switch (kind) {
    case LevelKind::Tutorial: return "tutorial";
    case LevelKind::Regular: return "regular";
    case LevelKind::Boss: return "boss";
  }
  return "?";
}

bool IsPrimitiveMesh(const std::string& mesh) {
  return mesh == "box" || mesh == "cylinder" || mesh == "sphere" || mesh == "capsule" || mesh == "cone" ||
         mesh == "quad";
}

namespace {

// Reports nothing itself: false means the file could not be opened, and the caller records the
// fault.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Results of the single reads are ignored on purpose: each failure is already counted in `f`, and
// going on lets one pass report all the faults of the piece. Optional fields that are absent keep
// the struct's defaults, so a piece without "mesh" is a box. Any string is taken as the mesh name;
// IsPrimitiveMesh isn't consulted here.
void ReadPiece(JsonFields& f, const json& v, const std::string& path, LevelPiece& out) {
  if (!f.IsObject(v, path)) return;
  f.RejectUnknown(v, path, {"name", "mesh", "size", "material", "position", "rotationY", "model"});
  f.String(v, path, "name", out.name, true);
  f.String(v, path, "mesh", out.mesh, false);
  f.Vec3(v, path, "size", out.size, true);
  f.String(v, path, "material", out.material, true);
  f.Vec3(v, path, "position", out.position, true);
  f.Number(v, path, "rotationY", out.rotationY, false);
  f.String(v, path, "model", out.model, false);
}

// Appends one element to `out` per JSON entry and lets `readOne` fill it in place. An absent
// optional list leaves `out` as it was. Paths build up through nesting: the doors list of
// "walls[1]" hands out "walls[1].doors[0]".
template <class T, class ReadOne>
void ReadList(JsonFields& f, const json& obj, const std::string& path, const char* key, std::vector<T>& out,
              bool required, ReadOne readOne) {
  const json* list = f.Member(obj, path, key, required);
  if (!list) return;
  const std::string at = JsonFields::Join(path, key);
  if (!f.IsArray(*list, at)) return;
  for (size_t i = 0; i < list->size(); ++i) {
    // Added before it is read, so a faulty entry still takes its place, and index i in `out`
    // matches index i in the paths of the faults. `readOne` must not append to `out` itself, as
    // that could move the element it is filling.
    out.emplace_back();
    readOne((*list)[i], JsonFields::Index(at, i), out.back());
  }
}

// Placements sit at the top level of the document, so the key alone serves as the path.
void ReadPlacement(JsonFields& f, const json& obj, const char* key, LevelPlacement& out) {
  const json* v = f.Member(obj, "", key, true);
  if (!v || !f.IsObject(*v, key)) return;
  f.RejectUnknown(*v, key, {"position", "rotationY"});
  f.Vec3(*v, key, "position", out.position, true, true);
  f.Number(*v, key, "rotationY", out.rotationY, false);
}

}  // namespace

// When the text doesn't parse, `out` is left untouched; after that it is reset, and on a false
// return it may hold a partly read level that shouldn't be used. `faults` is appended to, never
// cleared, so the result rests on this reader's own count.
bool ParseLevel(const std::string& jsonText, const std::string& file, LevelData& out,
                std::vector<ContentFault>& faults) {
  std::optional<json> parsed = ParseJsonText(jsonText, file, faults);
  if (!parsed) return false;
  const json& doc = *parsed;
  JsonFields f(file, faults);
  out = LevelData{};
  out.file = file;
  if (!f.IsObject(doc, "(top level)")) return false;
  // Read before the other fields, and before RejectUnknown, so that their faults carry the level's
  // name.
  if (f.String(doc, "", "name", out.name, true)) f.SetLevelName(out.name);
  f.RejectUnknown(doc, "",
                  {"name", "theme", "kind", "order", "floor", "rooms", "walls", "furniture", "roofAndWalls", "loot",
                   "specialLoot", "policePaths", "keySpots", "cameras", "policeVehicle", "carSpot"});
  f.String(doc, "", "theme", out.theme, true);

  std::string kind;
  // A wrong word leaves the default kind, Regular, in `out`, but the fault makes the whole level
  // fail.
  if (f.String(doc, "", "kind", kind, true)) {
    if (kind == "tutorial")
      out.kind = LevelKind::Tutorial;
    else if (kind == "regular")
      out.kind = LevelKind::Regular;
    else if (kind == "boss")
      out.kind = LevelKind::Boss;
    else
      f.Fault("kind", "must be \"tutorial\", \"regular\" or \"boss\", got \"" + kind + "\"");
  }
  f.Integer(doc, "", "order", out.order, true);

  if (const json* floor = f.Member(doc, "", "floor", true); floor && f.IsObject(*floor, "floor")) {
    f.RejectUnknown(*floor, "floor", {"center", "size", "material"});
    f.Vec2(*floor, "floor", "center", out.floor.center, false);
    f.Vec2(*floor, "floor", "size", out.floor.size, true);
    f.String(*floor, "floor", "material", out.floor.material, true);
  }

  ReadList(f, doc, "", "rooms", out.rooms, false, [&](const json& v, const std::string& p, LevelRoom& room) {
    if (!f.IsObject(v, p)) return;
    f.RejectUnknown(v, p, {"name", "min", "max", "floorMaterial"});
    f.String(v, p, "name", room.name, true);
    f.Vec2(v, p, "min", room.min, true);
    f.Vec2(v, p, "max", room.max, true);
    f.String(v, p, "floorMaterial", room.floorMaterial, true);
  });

  ReadList(f, doc, "", "walls", out.walls, true, [&](const json& v, const std::string& p, LevelWall& wall) {
    if (!f.IsObject(v, p)) return;
    f.RejectUnknown(v, p, {"from", "to", "thickness", "height", "material", "doors"});
    f.Vec2(v, p, "from", wall.from, true);
    f.Vec2(v, p, "to", wall.to, true);
    f.Number(v, p, "thickness", wall.thickness, false);
    f.Number(v, p, "height", wall.height, false);
    f.String(v, p, "material", wall.material, true);
    // The inner list uses the wall's own object and path, so a bad door is reported as
    // "walls[1].doors[0].width".
    ReadList(f, v, p, "doors", wall.doors, false, [&](const json& d, const std::string& dp, LevelDoor& door) {
      if (!f.IsObject(d, dp)) return;
      f.RejectUnknown(d, dp, {"at", "width"});
      f.Number(d, dp, "at", door.at, true);
      f.Number(d, dp, "width", door.width, true);
    });
  });

  ReadList(f, doc, "", "furniture", out.furniture, false,
           [&](const json& v, const std::string& p, LevelFurniture& piece) {
             if (!f.IsObject(v, p)) return;
             f.RejectUnknown(v, p, {"model", "position", "rotationY", "size", "solid"});
             f.String(v, p, "model", piece.model, true);
             // The last argument allows [x, z], which puts the piece on the floor at y = 0. The
             // size below has no such short form and needs all three numbers.
             f.Vec3(v, p, "position", piece.position, true, true);
             f.Number(v, p, "rotationY", piece.rotationY, false);
             f.Vec3(v, p, "size", piece.size, true);
             f.Bool(v, p, "solid", piece.solid, false);
           });

  auto piece = [&](const json& v, const std::string& p, LevelPiece& out) { ReadPiece(f, v, p, out); };
  ReadList(f, doc, "", "roofAndWalls", out.roofAndWalls, true, piece);
  ReadList(f, doc, "", "loot", out.loot, true, piece);
  // Presence is tested apart from the reading because absent and empty differ: without the key the
  // optional stays unset, while "specialLoot": [] gives a set but empty list. The emplace must
  // come first, since ReadList writes into the vector inside the optional.
  if (f.Member(doc, "", "specialLoot", false)) {
    out.specialLoot.emplace();
    ReadList(f, doc, "", "specialLoot", *out.specialLoot, false, piece);
  }

  ReadList(f, doc, "", "policePaths", out.policePaths, true, [&](const json& v, const std::string& p, LevelPath& path) {
    if (!f.IsObject(v, p)) return;
    f.RejectUnknown(v, p, {"points", "loop"});
    f.Bool(v, p, "loop", path.loop, false);
    const json* points = f.Member(v, p, "points", true);
    const std::string pp = JsonFields::Join(p, "points");
    if (!points || !f.IsArray(*points, pp)) return;
    for (size_t i = 0; i < points->size(); ++i) {
      engine::Vector3 point;
      // Points are bare arrays without a key, hence Vec3Value. A bad one is skipped, so later
      // points move down an index; this does no harm to accepted levels, as the fault rejects the
      // level.
      if (f.Vec3Value((*points)[i], JsonFields::Index(pp, i), point, true)) path.points.push_back(point);
    }
  });

  ReadList(f, doc, "", "keySpots", out.keySpots, true, [&](const json& v, const std::string& p, LevelKeySpot& spot) {
    if (!f.IsObject(v, p)) return;
    f.RejectUnknown(v, p, {"position", "marker"});
    f.Vec3(v, p, "position", spot.position, true, true);
    f.String(v, p, "marker", spot.marker, false);
  });

  ReadList(f, doc, "", "cameras", out.cameras, false, [&](const json& v, const std::string& p, LevelCamera& cam) {
    if (!f.IsObject(v, p)) return;
    f.RejectUnknown(v, p, {"position", "rotationY", "maxAngle"});
    // Unlike key spots, a camera must give its height: [x, z] is refused here.
    f.Vec3(v, p, "position", cam.position, true);
    f.Number(v, p, "rotationY", cam.rotationY, false);
    f.Number(v, p, "maxAngle", cam.maxAngle, true);
  });

  ReadPlacement(f, doc, "policeVehicle", out.policeVehicle);
  ReadPlacement(f, doc, "carSpot", out.carSpot);
  return f.faultCount() == 0;
}

bool ReadLevelFile(const std::string& path, LevelData& out, std::vector<ContentFault>& faults) {
  std::string text;
  if (!ReadText(path, text)) {
    faults.push_back({path, "", "", "cannot be read"});
    return false;
  }
  return ParseLevel(text, path, out, faults);
}

// Looks only at the directory itself, not at folders below it, and takes the extension exactly as
// ".json". Levels with faults are left out of the result while their faults are kept, so a shorter
// list than expected is explained in `faults`.
std::vector<LevelData> ReadLevelDirectory(const std::string& dir, std::vector<ContentFault>& faults) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path().string());
  // An error can also come midway through the listing; the files found until then are still read.
  if (ec) faults.push_back({dir, "", "", "cannot list the level directory (" + ec.message() + ")"});
  // Directory order is unspecified, so sorting keeps results and messages the same from run to
  // run. It compares paths as text: "level10.json" comes before "level2.json".
  std::sort(files.begin(), files.end());
  // Read side by side; the levels and their faults keep the files' order.
  std::vector<LevelData> read(files.size());
  // Each file has its own slot for its level, faults and outcome, so the parallel reads share
  // nothing they write and need no lock. All three vectors get their full size beforehand and must
  // not grow during the loop.
  std::vector<std::vector<ContentFault>> found(files.size());
  // char rather than bool: std::vector<bool> packs its flags into shared words, and writing
  // neighbouring ones from different threads would be a data race.
  std::vector<char> ok(files.size(), 0);
  heist::content::ForEachInParallel(files.size(), [&](size_t i) { ok[i] = ReadLevelFile(files[i], read[i], found[i]); });
  std::vector<LevelData> levels;
  for (size_t i = 0; i < files.size(); ++i) {
    faults.insert(faults.end(), found[i].begin(), found[i].end());
    if (ok[i]) levels.push_back(std::move(read[i]));
  }
  return levels;
}

// Overwrites an entry of the same name without notice; ReadMaterialLibrary therefore asks Has
// before it adds.
void MaterialLibrary::Add(const MaterialData& data) { data_[data.name] = data; }

// Adds to `out` without clearing it, so a name the library already held counts as defined twice.
// On false, the sound entries read so far are still in `out`.
bool ReadMaterialLibrary(const std::string& path, MaterialLibrary& out, std::vector<ContentFault>& faults) {
  std::optional<json> parsed = ReadJsonFile(path, faults);
  if (!parsed) return false;
  const json& doc = *parsed;
  JsonFields f(path, faults);
  if (!f.IsObject(doc, "(top level)")) return false;
  f.RejectUnknown(doc, "", {"materials"});
  const json* list = f.Member(doc, "", "materials", true);
  if (!list || !f.IsArray(*list, "materials")) return false;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string p = JsonFields::Index("materials", i);
    const json& v = (*list)[i];
    if (!f.IsObject(v, p)) continue;
    f.RejectUnknown(v, p, {"name", "color"});
    MaterialData m;
    // Both fields are read before either result is used, so an entry with a bad name and a bad
    // colour gets both faults.
    const bool named = f.String(v, p, "name", m.name, true);
    const bool coloured = f.Colour(v, p, "color", m.color, true);
    if (named && out.Has(m.name))
      f.Fault(JsonFields::Join(p, "name"), "\"" + m.name + "\" is defined twice");
    else if (named && coloured)
      out.Add(m);
  }
  return f.faultCount() == 0;
}

// The build names the source tree's content; a packaged build (the browser's) carries it as
// "content" beside the program.
#ifndef HEIST_CONTENT_DIR
#define HEIST_CONTENT_DIR "content"
#endif
// The environment variable and the macro share a name but are separate: the variable is looked up
// at run time on each call and wins if set and not empty, while the macro is fixed when the
// program is built.
std::string ContentDirectory() {
  // An installed build may point elsewhere; the source tree's folder is the default.
  if (const char* dir = std::getenv("HEIST_CONTENT_DIR"); dir && *dir) return dir;
  return HEIST_CONTENT_DIR;
}
