// The content validator: each broken fixture is reported with its file, level and field, the set
// of levels is checked as a whole, and `heist validate-levels` answers with its exit code. A start
// skips the checks only for files that passed them before, byte for byte.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "content/check_stamp.h"
#include "content/level_loader.h"
#include "content/level_validator.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Runs the level checks at three depths: on single fixture files, on sets of levels built in
// memory, and through the built program as a separate process. Single files go through the reader
// first and reach CheckLevel only if they parse, and the tests compare the first fault. The last
// part covers the check mark, a file in a cache folder tied to a key computed from the content.
// Those tests work on temporary copies and point HEIST_CACHE_DIR at a folder of their own, so the
// authored content stays as it is.
const std::string kFixtures = std::string(HEIST_TEST_FIXTURES) + "/levels/";

// EXPECT and not ASSERT, because ASSERT returns without a value and so can't stand in a function
// that returns one. After a failed read the test is marked as failed but goes on with whatever was
// filled in.
MaterialLibrary ContentMaterials() {
  MaterialLibrary m;
  std::vector<ContentFault> faults;
  EXPECT_TRUE(ReadMaterialLibrary(ContentDirectory() + "/catalogues/materials.json", m, faults));
  return m;
}

// Themes are read against the materials, so the material library has to be loaded first; it is
// read afresh on each call.
ThemeLibrary ContentThemes() {
  ThemeLibrary t;
  std::vector<ContentFault> faults;
  EXPECT_TRUE(ReadThemeLibrary(ContentDirectory() + "/catalogues/themes.json", ContentMaterials(), t, faults));
  return t;
}

// Takes the same two steps for each fixture. A file that can't be read skips CheckLevel, so its
// faults come from the reader alone; one that reads well is then checked against the authored
// materials and themes, and an empty result means it passed both steps.
std::vector<ContentFault> FaultsOf(const std::string& fixture) {
  std::vector<ContentFault> faults;
  LevelData level;
  if (ReadLevelFile(kFixtures + fixture, level, faults)) CheckLevel(level, ContentMaterials(), ContentThemes(), faults);
  return faults;
}

std::string Describe(const std::vector<ContentFault>& faults) {
  std::string s;
  for (const ContentFault& f : faults) s += "\n  " + f.ToString();
  return s;
}

TEST(LevelValidator, TheFixtureHouseIsValid) {
  // The second FaultsOf call runs only when the expectation fails, to list the faults in the
  // message.
  EXPECT_TRUE(FaultsOf("valid.json").empty()) << Describe(FaultsOf("valid.json"));
}

TEST(LevelValidator, EachBrokenFixtureNamesItsField) {
  struct Case {
    const char* file;
    const char* field;  // the first fault's field
    const char* says;   // part of its message
  } cases[] = {
      {"not_json.json", "", "not valid JSON"},
      {"missing_loot.json", "loot", "missing (required)"},
      {"empty_loot.json", "loot", "is empty"},
      {"unknown_field.json", "policePaths[0].lopp", "unknown field"},
      {"wrong_type.json", "order", "whole number"},
      {"bad_kind.json", "kind", "\"bonus\""},
      {"bad_vector.json", "carSpot.position", "[x, y, z] or [x, z]"},
      {"bad_material.json", "loot[1].material", "unknown material \"Glas\""},
      {"bad_mesh.json", "loot[0].mesh", "unknown mesh \"torus\""},
      {"flat_item.json", "loot[0].size", "positive"},
      {"sealed_room.json", "loot[1].position", "\"Vase\" at (3, 0.3, 6.5) is unreachable"},
      {"car_in_wall.json", "carSpot.position", "inside a wall"},
      {"car_off_floor.json", "carSpot.position", "off the floor"},
      {"police_car_off_floor.json", "policeVehicle.position", "off the floor"},
      {"open_yard.json", "walls", "can walk off the floor near"},
      {"loot_in_wall.json", "loot[0].position", "\"TV\" at (-3, 0.9, 7.9) stands inside walls[1]"},
      {"door_outside_wall.json", "walls[0].doors[0].at", "must lie within the wall"},
      {"narrow_door.json", "walls[0].doors[0].width", "at least 1.15 for the thief to pass"},
      {"camera_angle.json", "cameras[0].maxAngle", "at most 180"},
      {"short_path.json", "policePaths[0].points", "at least 2 points"},
      {"path_in_wall.json", "policePaths[0].points[2]", "inside a wall"},
      {"police_blocked.json", "policePaths[0].points[2]", "cannot be walked to from the path's first point"},
      {"key_unreachable.json", "keySpots[0].position", "unreachable"},
      {"unnamed_level.json", "name", "is empty"},
      {"unknown_theme.json", "theme", "unknown theme \"castle\""},
      {"unknown_model.json", "furniture[0].model", "unknown model \"furn_throne\""},
      {"foreign_furniture.json", "furniture[0].model", "is not furniture of the theme \"suburban\""},
      {"unknown_loot_model.json", "loot[0].model", "unknown model \"loot_ufo\""},
      {"furniture_blocks_door.json", "furniture[1].position", "blocks the door walls[4].doors[0]"},
      {"furniture_on_key.json", "furniture[1].position", "covers keySpots[0]"},
      {"patrol_through_furniture.json", "policePaths[0].points[0]", "runs through furniture[1] (\"furn_table\")"},
      {"loot_on_furniture.json", "loot[1].position", "\"Vase\" at (3, 0.9, 6.5) is unreachable"},
  };
  for (const Case& c : cases) {
    // Only the first fault is compared below, so the order in which the reader and the checks
    // report is part of what is tested. A fixture may cause further faults after it; Describe
    // prints them all when the field or the message doesn't match.
    const std::vector<ContentFault> faults = FaultsOf(c.file);
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(faults.empty()) << c.file << " passed";
    const ContentFault& f = faults.front();
    EXPECT_EQ(f.file, kFixtures + c.file);
    // Two fixtures give no level name to report: one isn't JSON at all and the other has an empty
    // name. All others must carry the name, even where the fault is found while reading, as with a
    // missing loot list.
    const bool named = std::string(c.file) != "not_json.json" && std::string(c.file) != "unnamed_level.json";
    EXPECT_EQ(f.level, named ? "Fixture House" : "") << c.file;
    EXPECT_EQ(f.field, c.field) << c.file << Describe(faults);
    EXPECT_NE(f.message.find(c.says), std::string::npos) << c.file << Describe(faults);
  }
}

// Numbers a double holds but a float or a grid index does not: refused at reading, before any
// check computes with them (the sanitizer build would flag the overflowing casts).
TEST(LevelValidator, NumbersBeyondTheAuthoredRangeAreRefusedByField) {
  std::ifstream in(kFixtures + "valid.json");
  const nlohmann::json valid = nlohmann::json::parse(in);
  const struct {
    // Points at a single number to overwrite, while the fault names the field that holds it:
    // /floor/size/0 is the first element of floor.size, and the fault says floor.size without an
    // index.
    nlohmann::json::json_pointer at;
    // The first two values are past the largest float, about 3.4e38, in either direction. 3e38
    // still fits a float and 1e7 fits easily, so these two are refused only by the limit of
    // 1000000.
    double value;
    const char* field;
  } cases[] = {
      {nlohmann::json::json_pointer("/floor/size/0"), 1e300, "floor.size"},
      {nlohmann::json::json_pointer("/floor/center/1"), -1e39, "floor.center"},
      {nlohmann::json::json_pointer("/walls/0/doors/0/width"), 3e38, "walls[0].doors[0].width"},
      {nlohmann::json::json_pointer("/walls/1/to/0"), 1e7, "walls[1].to"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that only one number is wrong at a time and the first fault
    // must be about it.
    nlohmann::json level = valid;
    level[c.at] = c.value;
    LevelData data;
    std::vector<ContentFault> faults;
    // The text comes from memory; "edited.json" is only the name handed to the parser, and no such
    // file is written.
    if (ParseLevel(level.dump(), "edited.json", data, faults)) CheckLevel(data, ContentMaterials(), ContentThemes(), faults);
    ASSERT_FALSE(faults.empty()) << c.field << " " << c.value << " passed";
    EXPECT_EQ(faults.front().field, c.field) << Describe(faults);
    EXPECT_NE(faults.front().message.find("within ±1000000"), std::string::npos) << Describe(faults);
  }
}

TEST(LevelValidator, AFaultReadsAsFileLevelFieldAndMessage) {
  const ContentFault f{"levels/a.json", "Cottage", "loot[2].material", "unknown material \"X\""};
  EXPECT_EQ(f.ToString(), "levels/a.json: level \"Cottage\": loot[2].material: unknown material \"X\"");
}

// --- The set of levels ---

LevelData Level(const std::string& file, LevelKind kind, int order, int keySpots = 1) {
  // Fills in just what the set tests vary. The file name doubles as the level name, so a fault can
  // be traced to its level by file, and the key spots are default-built because only their number
  // is chosen here.
  LevelData d;
  d.file = file;
  d.name = file;
  d.kind = kind;
  d.order = order;
  for (int i = 0; i < keySpots; ++i) d.keySpots.push_back({});
  return d;
}

std::vector<ContentFault> SetFaults(const std::vector<LevelData>& levels) {
  std::vector<ContentFault> faults;
  CheckLevelSet(levels, faults);
  return faults;
}

TEST(LevelSet, NeedsATutorialAndBothLists) {
  // A lone regular level lacks both a tutorial and a boss. The two faults are expected in that
  // order.
  const auto faults = SetFaults({Level("r1", LevelKind::Regular, 1)});
  ASSERT_EQ(faults.size(), 2u) << Describe(faults);
  EXPECT_NE(faults[0].message.find("no tutorial level"), std::string::npos);
  EXPECT_NE(faults[1].message.find("boss level list is empty"), std::string::npos);
  // The tutorial has no key spots here and the only fault is the empty regular list, so a tutorial
  // needs none.
  const auto noRegular = SetFaults({Level("t", LevelKind::Tutorial, 0, 0), Level("b", LevelKind::Boss, 1)});
  ASSERT_EQ(noRegular.size(), 1u) << Describe(noRegular);
  EXPECT_NE(noRegular[0].message.find("regular level list is empty"), std::string::npos);
}

TEST(LevelSet, OneLevelPerOrderAndOneTutorial) {
  // Of two levels that clash, the later one gets the fault: t2 for a second tutorial and r2 for a
  // repeated order. The boss also has order 1 but causes no third fault, so orders are compared
  // only among levels of the same kind.
  const auto faults = SetFaults({Level("t1", LevelKind::Tutorial, 0, 0), Level("t2", LevelKind::Tutorial, 0, 0),
                                 Level("r1", LevelKind::Regular, 1), Level("r2", LevelKind::Regular, 1),
                                 Level("b", LevelKind::Boss, 1)});
  ASSERT_EQ(faults.size(), 2u) << Describe(faults);
  EXPECT_EQ(faults[0].file, "t2");
  EXPECT_EQ(faults[0].field, "kind");
  EXPECT_EQ(faults[1].file, "r2");
  EXPECT_EQ(faults[1].field, "order");
}

// With 7 regular levels every one of them comes round on a key level. With 6, only entries 1 and
// 4 do (levels 2, 8, ... and 5, 11, ...); the others never carry a key and need no spot.
TEST(LevelSet, KeySpotsWhereverAKeyCanLie) {
  std::vector<LevelData> seven = {Level("t", LevelKind::Tutorial, 0, 0), Level("b", LevelKind::Boss, 1)};
  // Key levels lie three apart (2, 5, 8, 11, ...). Since 3 and 7 share no factor, these steps
  // reach each of the seven entries in turn; entry 3 comes round on level 11, as (11 - 1) % 7 = 3.
  // It is the only one left without a spot, so it must be the only fault.
  for (int i = 0; i < 7; ++i) seven.push_back(Level("r" + std::to_string(i), LevelKind::Regular, i, i == 3 ? 0 : 1));
  auto faults = SetFaults(seven);
  ASSERT_EQ(faults.size(), 1u) << Describe(faults);
  EXPECT_EQ(faults[0].file, "r3");
  EXPECT_EQ(faults[0].field, "keySpots");
  EXPECT_NE(faults[0].message.find("played as level"), std::string::npos);

  std::vector<LevelData> six = {Level("t", LevelKind::Tutorial, 0, 0), Level("b", LevelKind::Boss, 1)};
  // Only r1 gets a spot. Of the five levels without one, r4 alone is played on a key level, as (5
  // - 1) % 6 = 4, so r0, r2, r3 and r5 must pass.
  for (int i = 0; i < 6; ++i) six.push_back(Level("r" + std::to_string(i), LevelKind::Regular, i, i == 1 ? 1 : 0));
  faults = SetFaults(six);
  // Gathered into a list so that one comparison shows both that r4 is reported and that no other
  // level is.
  std::vector<std::string> files;
  for (const ContentFault& f : faults) files.push_back(f.file);
  EXPECT_EQ(files, (std::vector<std::string>{"r4"})) << Describe(faults);

  // The single regular level has its spot, which leaves the boss as the only level that can be at
  // fault.
  const auto bossWithoutKey = SetFaults(
      {Level("t", LevelKind::Tutorial, 0, 0), Level("r", LevelKind::Regular, 1), Level("b", LevelKind::Boss, 1, 0)});
  ASSERT_EQ(bossWithoutKey.size(), 1u) << Describe(bossWithoutKey);
  EXPECT_EQ(bossWithoutKey[0].file, "b");
}

TEST(LevelSet, TheAuthoredContentIsValid) {
  const CheckedContent content = LoadCheckedContent(ContentDirectory());
  EXPECT_TRUE(content.ok()) << Describe(content.faults);
  // Indexed by the numeric value of LevelKind, so the three bounds below depend on the order of
  // its values: tutorial 0, regular 1, boss 2. A new kind needs a larger array.
  int counts[3] = {};
  for (const LevelData& l : content.levels) ++counts[static_cast<int>(l.kind)];
  EXPECT_EQ(counts[0], 1);
  EXPECT_GE(counts[1], 24);
  EXPECT_GE(counts[2], 5);
  std::set<std::string> themes;
  for (const LevelData& l : content.levels) themes.insert(l.theme);
  EXPECT_GE(themes.size(), 6u);
  for (const LevelData& l : content.levels) {
    EXPECT_GE(l.loot.size(), 6u) << l.file;
    // The tutorial is exempt from the patrol bounds; each other level needs one to three police
    // paths.
    if (l.kind != LevelKind::Tutorial) {
      EXPECT_GE(l.policePaths.size(), 1u) << l.file;
      EXPECT_LE(l.policePaths.size(), 3u) << l.file;
    }
  }
}

// --- The command ---

using Ran = heist::test::CommandResult;

Ran RunHeist(const std::string& args) {
  return heist::test::RunCommand(std::string(HEIST_BINARY) + " " + args + " 2>&1");
}

TEST(ValidateLevelsCommand, PassesOnTheAuthoredContent) {
  const Ran r = RunHeist("validate-levels");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("levels are valid"), std::string::npos) << r.out;
}

TEST(ValidateLevelsCommand, FailsWithExitCodeTwoNamingTheFault) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  const fs::path dir = fs::temp_directory_path() / ("heist_validate_" + std::to_string(::getpid()));
  fs::create_directories(dir / "levels");
  fs::create_directories(dir / "catalogues");
  // The authored catalogues come along so that the unknown material is a fault of the level and
  // not the result of a missing library.
  fs::copy_file(ContentDirectory() + "/catalogues/materials.json", dir / "catalogues/materials.json");
  fs::copy_file(ContentDirectory() + "/catalogues/themes.json", dir / "catalogues/themes.json");
  fs::copy_file(kFixtures + "bad_material.json", dir / "levels/bad_material.json");
  const Ran r = RunHeist("validate-levels " + dir.string());
  // Removed before the expectations, which need only the captured result, so a failed one leaves
  // nothing behind.
  fs::remove_all(dir);
  EXPECT_EQ(r.code, 2) << r.out;
  // Searched for and not compared as a whole, since a folder with a single level may bring other
  // faults into the output too.
  EXPECT_NE(r.out.find("bad_material.json: level \"Fixture House\": loot[1].material: unknown material \"Glas\""),
            std::string::npos)
      << r.out;
}

// The game refuses to start on a broken catalogue beside the levels; the check says so too.
TEST(ValidateLevelsCommand, ABrokenSkinOrVariableCatalogueIsAFault) {
  const fs::path dir = fs::temp_directory_path() / ("heist_validate_catalogues_" + std::to_string(::getpid()));
  for (const char* broken : {"skins.json", "variables.json"}) {
    SCOPED_TRACE(broken);
    // Each round starts from an empty folder: the copies below don't overwrite existing files, and
    // the catalogue broken in the round before must not still be broken in this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(ContentDirectory() + "/catalogues", dir / "catalogues", fs::copy_options::recursive);
    fs::copy(ContentDirectory() + "/levels", dir / "levels", fs::copy_options::recursive);
    // Cuts the JSON off after the colon. The temporary stream closes at the end of the statement,
    // so the command sees the broken text.
    std::ofstream(dir / "catalogues" / broken, std::ios::trunc) << "{\"oops\": ";
    const Ran r = RunHeist("validate-levels " + dir.string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find((dir / "catalogues" / broken).string() + ": is not valid JSON"), std::string::npos) << r.out;
  }
  fs::remove_all(dir);
}

// --- The check mark ---

// A copy of the authored content in a folder of its own, removed at the end.
struct ContentCopy {
  fs::path dir;
  // Clears a folder left under the same name before copying, since the copy would fail on files
  // that already exist.
  explicit ContentCopy(const std::string& name)
      : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::copy(ContentDirectory(), dir, fs::copy_options::recursive);
  }
  ~ContentCopy() { fs::remove_all(dir); }
  // Sorted because a directory is listed in no fixed order; this way the same file is picked on
  // each run. An empty folder gives an empty string.
  std::string First(const char* part) const {
    std::vector<fs::path> files(fs::directory_iterator(dir / part), fs::directory_iterator());
    std::sort(files.begin(), files.end());
    return files.empty() ? std::string() : files.front().string();
  }
};

TEST(CheckMark, AnyChangeToWhatTheChecksReadGivesAnotherKey) {
  ContentCopy copy("heist_stamp_key");
  const uint64_t original = heist::content::CheckedContentKey(copy.dir.string());
  // Zero stands for content that can't be read, as the missing catalogue at the end shows. A zero
  // here would make the comparisons below meaningless.
  ASSERT_NE(original, 0u);
  // The key must not depend on where the folder lies, or a copy could never match its source.
  EXPECT_EQ(heist::content::CheckedContentKey(ContentDirectory()), original) << "the same files elsewhere";
  struct Case {
    const char* change;
    // Each pair has to leave the folder exactly as it was, because the next case starts from it
    // and is compared with the same original key.
    std::function<void()> apply, undo;
  };
  const std::string level = copy.First("levels"), model = copy.First("models");
  const std::string materials = (copy.dir / "catalogues/materials.json").string();
  const std::string themes = (copy.dir / "catalogues/themes.json").string();
  // Kept in memory so that undo can write back the exact bytes. Binary mode prevents any
  // translation on the way.
  const std::string levelBytes = [&] {
    std::ifstream in(level, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  // The cases cover both bytes and names. The renamed level gets a second .json and so keeps its
  // extension, and the renamed model keeps its bytes, so only the name can change the key there.
  const Case cases[] = {
      {"a level's bytes", [&] { std::ofstream(level, std::ios::app) << " "; },
       [&] { std::ofstream(level, std::ios::binary | std::ios::trunc) << levelBytes; }},
      {"a level renamed", [&] { fs::rename(level, level + ".json"); }, [&] { fs::rename(level + ".json", level); }},
      {"a level added", [&] { fs::copy_file(level, copy.dir / "levels/zz_extra.json"); },
       [&] { fs::remove(copy.dir / "levels/zz_extra.json"); }},
      {"the materials", [&] { fs::rename(materials, materials + ".off"); std::ofstream(materials) << "{}"; },
       [&] { fs::rename(materials + ".off", materials); }},
      {"the themes", [&] { fs::rename(themes, themes + ".off"); std::ofstream(themes) << "{}"; },
       [&] { fs::rename(themes + ".off", themes); }},
      {"a model renamed", [&] { fs::rename(model, model + "x"); }, [&] { fs::rename(model + "x", model); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    const uint64_t changed = heist::content::CheckedContentKey(copy.dir.string());
    EXPECT_NE(changed, original);
    c.undo();
    // Undoing a level's bytes rewrites the file and so gives it a new modification time. That the
    // key still returns to the original shows that it doesn't depend on file times.
    EXPECT_EQ(heist::content::CheckedContentKey(copy.dir.string()), original) << "undone";
  }
  // Comes last because it is not undone: with a required catalogue gone there is no key to
  // compute.
  fs::remove(copy.dir / "catalogues/themes.json");
  EXPECT_EQ(heist::content::CheckedContentKey(copy.dir.string()), 0u) << "a catalogue missing";
}

// The marks are looked for in HEIST_CACHE_DIR alone while it is set.
struct CacheFolder {
  fs::path dir = fs::temp_directory_path() / ("heist_stamp_cache_" + std::to_string(::getpid()));
  // Removes a leftover folder but doesn't create a new one, so a test begins with no marks. The
  // variable is set in this process and passed on to the programs it starts, so both look in the
  // same place.
  CacheFolder() {
    fs::remove_all(dir);
    ::setenv("HEIST_CACHE_DIR", dir.c_str(), 1);
  }
  // Unsets the variable first, so that later tests in this process don't look in a folder that is
  // gone.
  ~CacheFolder() {
    ::unsetenv("HEIST_CACHE_DIR");
    fs::remove_all(dir);
  }
  // Counts files whose name begins with "content-checked-"; rfind with position 0 matches only at
  // the start, and each match adds 1. The error code replaces exceptions, so a folder that doesn't
  // exist yet counts as 0.
  size_t Marks() const {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      n += it->path().filename().string().rfind("content-checked-", 0) == 0;
    return n;
  }
};

TEST(CheckMark, OnlyAFreshMarkForTheSameKeyCounts) {
  CacheFolder cache;
  const uint64_t key = heist::content::CheckedContentKey(ContentDirectory());
  std::string error;
  // Nothing has been written yet, so a mark found here would have come from outside the test's own
  // folder.
  EXPECT_FALSE(heist::content::HasCheckStamp(key));
  ASSERT_TRUE(heist::content::WriteCheckStamp(cache.dir, key, error)) << error;
  EXPECT_TRUE(heist::content::HasCheckStamp(key));
  // Flipping the lowest bit always gives a different key, whatever the content's real one is.
  EXPECT_FALSE(heist::content::HasCheckStamp(key ^ 1)) << "another content's mark";
  EXPECT_FALSE(heist::content::HasCheckStamp(0)) << "unreadable content has no mark";

  // A mark written before the program was built may be an older program's checks.
  ASSERT_EQ(cache.Marks(), 1u);
  // Takes the first entry without a check, which the ASSERT on the count above makes valid.
  const fs::path mark = fs::directory_iterator(cache.dir)->path();
  // On Linux /proc/self/exe links to the running program, here the test itself, since
  // HasCheckStamp is called inside this process. A mark dated one hour before that file must no
  // longer count, though its key still matches.
  const auto built = fs::last_write_time(fs::read_symlink("/proc/self/exe"));
  fs::last_write_time(mark, built - std::chrono::hours(1));
  EXPECT_FALSE(heist::content::HasCheckStamp(key));

  // A new mark takes the place of the marks of other content.
  ASSERT_TRUE(heist::content::WriteCheckStamp(cache.dir, key ^ 1, error)) << error;
  // Still one and not two: writing the mark for key ^ 1 removed the one for key.
  EXPECT_EQ(cache.Marks(), 1u);
}

TEST(CheckMark, TheCommandMarksOnlyContentThatPasses) {
  CacheFolder cache;
  ContentCopy copy("heist_stamp_command");
  const Ran passed = RunHeist("validate-levels " + copy.dir.string() + " --stamp " + cache.dir.string());
  EXPECT_EQ(passed.code, 0) << passed.out;
  EXPECT_EQ(cache.Marks(), 1u);

  // Clears the mark of the passing run, so that the count after the failing run can only come from
  // that run.
  fs::remove_all(cache.dir);
  fs::copy_file(kFixtures + "bad_material.json", copy.dir / "levels/bad_material.json");
  const Ran failed = RunHeist("validate-levels " + copy.dir.string() + " --stamp " + cache.dir.string());
  EXPECT_EQ(failed.code, 2) << failed.out;
  EXPECT_EQ(cache.Marks(), 0u);

  // Without the command the option is refused with exit code 2, the same code as for faulty
  // content, so the message is checked as well.
  const Ran misplaced = RunHeist("--headless --frames 1 --stamp " + cache.dir.string());
  EXPECT_EQ(misplaced.code, 2) << misplaced.out;
  EXPECT_NE(misplaced.out.find("--stamp goes with the validate-levels command"), std::string::npos) << misplaced.out;
}

// The game's own start leaves a mark after a full check, reads it on the next start, and still
// refuses a house that was broken after the mark was left.
TEST(CheckMark, AStartChecksAgainOnceAHouseChanged) {
  CacheFolder cache;
  ContentCopy copy("heist_stamp_start");
  // Inside the copy, so the data the game saves goes away with it.
  const fs::path data = copy.dir / "data";
  // The shell sets both folders for this one command. All three starts use the same text, so only
  // the content and the marks differ between them.
  const std::string start = "HEIST_CONTENT_DIR=" + copy.dir.string() + " HEIST_CACHE_DIR=" + cache.dir.string() + " " +
                            HEIST_BINARY + " --headless --frames 1 --data-dir " + data.string() + " 2>&1";
  const Ran first = heist::test::RunCommand(start);
  EXPECT_EQ(first.code, 0) << first.out;
  EXPECT_EQ(cache.Marks(), 1u) << "a passing start leaves its mark";
  const Ran marked = heist::test::RunCommand(start);
  EXPECT_EQ(marked.code, 0) << marked.out;

  // Broken in a way that only a house's own checks find: the loot in a wall is read without fault.
  fs::copy_file(kFixtures + "loot_in_wall.json", copy.dir / "levels/loot_in_wall.json");
  // The mark of the first start is still in the cache. The added house changes the content's key,
  // so that mark no longer applies and the full check has to run and stop the start.
  const Ran broken = heist::test::RunCommand(start);
  EXPECT_NE(broken.code, 0) << broken.out;
  EXPECT_NE(broken.out.find("stands inside walls[1]"), std::string::npos) << broken.out;
}

}  // namespace
