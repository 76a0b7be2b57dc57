// An authored house as the renderer shows it: built from the content's level template and seen
// from above, as the game's camera sees it.
#include <set>

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "content/level_template.h"
#include "render_test_support.h"

using namespace heist::render::testing;
using heist::render::Pixels;

TEST_F(RenderScreenshot, AnAuthoredHouseFillsTheView) {
  std::vector<ContentFault> faults;
  MaterialLibrary materials;
  ASSERT_TRUE(ReadMaterialLibrary(ContentDirectory() + "/catalogues/materials.json", materials, faults));
  LevelData level;
  ASSERT_TRUE(ReadLevelFile(ContentDirectory() + "/levels/03_family_house.json", level, faults));
  ASSERT_TRUE(faults.empty()) << faults.front().ToString();
  GameObject* house = Instantiate(BuildLevelTemplate(level, materials));
  ASSERT_NE(house, nullptr);

  // The camera looks down at the middle of the house, from high enough to see all of it (the
  // neighbourhood around it reaches further than any camera of the game looks).
  if (Transform* around = house->transform()->Find("Surroundings")) around->gameObject()->SetActive(false);
  Bounds all;
  bool first = true;
  MeshRenderer::ForEachActive([&](MeshRenderer& r) {
    if (first) all = r.bounds();
    all.Encapsulate(r.bounds());
    first = false;
  });
  ASSERT_FALSE(first) << "the house has meshes";
  const float reach = std::max(all.extents.x, all.extents.z);
  camera_->transform()->SetLocalPosition(all.center + Vector3(0, reach * 2.6f, -reach * 1.3f));
  camera_->transform()->LookAt(all.center);
  camera_->farClipPlane = reach * 10;

  const Pixels image = Shoot();
  EXPECT_GT(Share(image, {0, 0, kWidth, kHeight}, [](Pixel p) { return !IsBackground(p); }), 0.25);
  // Walls, floors, furniture and loot in their materials' colours, not one flat tone.
  std::set<int> tones;
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    tones.insert((image.rgba[i] / 32) * 64 + (image.rgba[i + 1] / 32) * 8 + image.rgba[i + 2] / 32);
  EXPECT_GT(tones.size(), 12u);
  // Its walls are colliders: the debug view outlines them.
  const Pixels debug = Shoot(true);
  EXPECT_GT(Share(debug, {0, 0, kWidth, kHeight}, [](Pixel p) { return p.g > 200 && p.r < 150 && p.b > 100; }),
            Share(image, {0, 0, kWidth, kHeight}, [](Pixel p) { return p.g > 200 && p.r < 150 && p.b > 100; }) + 0.005);
}
