// The committed models: every file reads, stays within its family's triangle budget and size,
// and carries the nodes the animators and screens look for; broken files are refused.
#include "platform/model.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Wrapped in std::string because two character arrays cannot be added with +.
const std::string kModels = std::string(HEIST_SOURCE_DIR) + "/content/models";

// One row of the budget table. FamilyOf takes the first row whose prefix fits, so the order of
// rows matters.
struct Family {
  const char* prefix;  // a name starts with it (or is it)
  int maxTriangles;
  float minSize, maxSize;  // of the largest side of the bounds, metres
  bool standsOnFloor;      // nothing below y = 0
};

// Figures and cars are the busiest; loot is drawn many times a room, so it stays light.
const Family kFamilies[] = {
    {"character_", 1500, 1.3f, 2.3f, true}, {"thief", 1500, 1.3f, 2.3f, true}, {"police_car", 1200, 3.0f, 5.5f, true},
    {"police", 1500, 1.3f, 2.3f, true},     {"car_", 1200, 3.0f, 5.5f, true},  {"bag_", 500, 0.3f, 1.2f, false},
    {"loot_", 600, 0.3f, 1.6f, true},       {"furn_", 800, 0.5f, 3.0f, true},  {"prop_", 600, 0.8f, 7.0f, true},
    {"key", 400, 0.3f, 1.0f, true},         {"chest", 400, 0.6f, 1.5f, true},  {"camera", 400, 0.2f, 1.0f, false},
    {"box", 400, 0.6f, 1.2f, true},
};

// "police_car" fits both the "police_car" and the "police" rows and must meet the longer one
// first; otherwise the car would be held to the size of a figure, at most 2.3 m instead of 5.5 m.
// A new prefix that begins with an existing one belongs above it. Returns null when no row fits.
const Family* FamilyOf(const std::string& name) {
  for (const Family& f : kFamilies)
    if (name.rfind(f.prefix, 0) == 0) return &f;
  return nullptr;
}

// Gives the file names without their extension, sorted, because directory order is unspecified and
// the binary_search below needs sorted input.
std::vector<std::string> ModelNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kModels))
    if (e.path().extension() == ".glb") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A failed read marks the test as failed but still returns the model, so the caller's checks go on
// with whatever it holds.
Model Load(const std::string& name) {
  Model m;
  std::string error;
  EXPECT_TRUE(Model::LoadFile(kModels + "/" + name + ".glb", m, error)) << error;
  return m;
}

TEST(Models, EveryFileReadsWithinItsFamilysBudget) {
  const std::vector<std::string> names = ModelNames();
  // Without this an empty folder would pass, as the loop would have nothing to check.
  ASSERT_FALSE(names.empty()) << "no models in " << kModels;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Family* family = FamilyOf(name);
    // Fatal, because the family is dereferenced below. It ends the whole test, so models later in
    // the alphabet are not looked at until this one has a family.
    ASSERT_NE(family, nullptr) << "a model of no known family: name it after one, or add its budget here";
    const Model m = Load(name);
    EXPECT_GT(m.triangleCount(), 0);
    EXPECT_LE(m.triangleCount(), family->maxTriangles);
    const Bounds b = m.bounds();
    const Vector3 size = b.size();
    // The longest side along any axis, so the limits apply to a figure's height and a car's length
    // alike.
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_GE(largest, family->minSize);
    EXPECT_LE(largest, family->maxSize);
    if (family->standsOnFloor) {
      // Works in both directions: a lowest point of -0.1 sinks into the floor and one of 0.1
      // hovers above it, and both fail. 0.06 leaves room for small offsets.
      EXPECT_NEAR(b.min().y, 0.0f, 0.06f) << "stands on its origin";
    }
    for (const ModelNode& node : m.nodes) {
      // The three arrays run in parallel, one normal and one colour for each position, so a
      // shorter one would be read past its end by anything that walks them with one index. Fatal,
      // to stop at the first broken node.
      ASSERT_EQ(node.positions.size(), node.normals.size());
      ASSERT_EQ(node.positions.size(), node.colors.size());
      // Lengths from 0.999 to 1.001 pass, which allows for rounding in stored normals.
      for (const Vector3& n : node.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
  }
}

TEST(Models, TheNamesOthersBuildOnAreThere) {
  const std::vector<std::string> names = ModelNames();
  auto count = [&](const std::string& prefix) {
    // rfind with start 0 can match at the very beginning only, so this counts names that start
    // with the prefix.
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  // Lower bounds, so adding models does not break the test while removing too many does.
  EXPECT_GE(count("character_"), 10);
  EXPECT_GE(count("bag_"), 6);
  EXPECT_GE(count("car_"), 6);
  EXPECT_GE(count("loot_"), 15);
  for (const char* required : {"thief",
                               "police",
                               "police_car",
                               "key",
                               "chest",
                               "camera",
                               "box",
                               "loot_tv",
                               "loot_laptop",
                               "loot_vase",
                               "loot_painting",
                               "loot_gold_bars",
                               "loot_cash",
                               "loot_jewellery",
                               "loot_console",
                               "loot_guitar",
                               "loot_statue",
                               "loot_watch",
                               "loot_trophy",
                               "loot_diamond",
                               "loot_phone",
                               "loot_headphones",
                               "loot_crown",
                               "furn_sofa",
                               "furn_bed",
                               "furn_table",
                               "furn_chair",
                               "furn_shelf",
                               "furn_counter",
                               "furn_display_case",
                               "furn_vault",
                               "furn_desk",
                               "furn_plant",
                               "furn_wardrobe",
                               "furn_bookcase",
                               "furn_kitchen",
                               "furn_bathtub",
                               "furn_pedestal",
                               "furn_cash_desk",
                               "prop_tree",
                               "prop_hedge",
                               "prop_fence",
                               "prop_streetlight",
                               "prop_bench",
                               "prop_bush",
                               "prop_house_far",
                               "prop_shopfront"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), required)) << required;
}

TEST(Models, MovingPartsAreNodesOfTheirOwn) {
  for (const std::string& name : ModelNames()) {
    SCOPED_TRACE(name);
    // "thief" and "police" are compared whole: a prefix test for "police" would also take in
    // police_car and look for arms and legs on it.
    const bool figure = name == "thief" || name == "police" || name.rfind("character_", 0) == 0;
    const bool car = name == "police_car" || name.rfind("car_", 0) == 0;
    if (!figure && !car) continue;
    const Model m = Load(name);
    const std::vector<const char*> parts =
        figure ? std::vector<const char*>{"head", "torso", "arm_l", "arm_r", "leg_l", "leg_r"}
               : std::vector<const char*>{"body", "wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    for (const char* part : parts) {
      const int i = m.Find(part);
      // Find gives a negative number for a missing node, so this has to stop the test before the
      // index is used below.
      ASSERT_GE(i, 0) << part;
      // The node needs triangles of its own; an empty node of the right name would turn without
      // moving anything visible.
      EXPECT_GT(m.nodes[static_cast<size_t>(i)].triangleCount(), 0) << part;
    }
    if (figure) {
      // The joints: arms hang from the shoulders, legs from the hips, so a swing turns them there.
      const std::vector<Matrix4> rest = m.RestMatrices();
      // Column 3 of a glm matrix is its translation, so these are the heights of the nodes'
      // origins, the points they turn about, and not of their geometry.
      const float shoulder = rest[static_cast<size_t>(m.Find("arm_l"))][3].y;
      const float hip = rest[static_cast<size_t>(m.Find("leg_l"))][3].y;
      // Shoulders must lie more than 0.3 m above the hips, and hips more than 0.3 m above the
      // model's origin. A limb whose origin was left at the floor fails here.
      EXPECT_GT(shoulder, hip + 0.3f);
      EXPECT_GT(hip, 0.3f);
    }
  }
  EXPECT_GE(Load("police_car").Find("light"), 0);
  EXPECT_GE(Load("chest").Find("lid"), 0);
  EXPECT_GE(Load("camera").Find("head"), 0);
}

TEST(Models, BrokenFilesAreRefusedWithAReason) {
  std::ifstream in(kModels + "/key.glb", std::ios::binary);
  // The extra brackets keep this from being read as a function declaration. The stream buffer
  // iterators deliver every byte, including those that formatted input would skip as white space.
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened gives an empty vector; this catches it before the halves below
  // are cut from it.
  ASSERT_GT(good.size(), 100u);
  Model m;
  std::string error;
  // The whole file must read first, so that the refusals below are due to the damage and not to
  // the file itself.
  ASSERT_TRUE(Model::Parse(good, m, error)) << error;

  const std::vector<std::vector<uint8_t>> broken = {
      {},
      {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},  // cut short
      std::vector<uint8_t>(good.size(), 0x41),                            // not glTF at all
  };
  for (size_t i = 0; i < broken.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared each time, as the reason left by one case would otherwise satisfy the check for the
    // next.
    error.clear();
    EXPECT_FALSE(Model::Parse(broken[i], m, error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(Model::LoadFile(kModels + "/no_such_model.glb", m, error));
  // The reason has to name the file that could not be read, not just report a failure.
  EXPECT_NE(error.find("no_such_model"), std::string::npos);
}

TEST(Models, TheLibraryReadsOnceAndSharesTheCopy) {
  // The directory is state shared by the whole process, so it is kept here and put back at the end
  // for other tests.
  const std::string before = Model::Directory();
  Model::SetDirectory(kModels);
  const auto a = Model::Get("chest");
  const auto b = Model::Get("chest");
  ASSERT_NE(a, nullptr);
  // The same address shows that the second request returned the stored model instead of reading
  // the file again.
  EXPECT_EQ(a.get(), b.get());
  // An unknown name yields null rather than an empty model, so callers must check the result.
  EXPECT_EQ(Model::Get("no_such_model"), nullptr);
  EXPECT_TRUE(Model::Exists("chest"));
  EXPECT_FALSE(Model::Exists("no_such_model"));
  Model::SetDirectory(before);
}

}  // namespace
