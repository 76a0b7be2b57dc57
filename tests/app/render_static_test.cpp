// Scenery marked static is drawn from merged buffers: the picture must be the one drawn object by
// object, and a change to what the buffers hold must show on the very next frame.
#include <gtest/gtest.h>

#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "content/level_loader.h"
#include "content/level_template.h"
#include "platform/model.h"
#include "render_test_support.h"

using namespace heist::render::testing;
using heist::render::FrameRenderer;
using heist::render::OffscreenContext;
using heist::render::Pixels;

namespace {

// One context and renderer drawing several frames, so that what the renderer keeps between frames
// is what is tested.
class Frames {
 public:
  Frames() {
    std::string error;
    ok_ = context_.Create(kWidth, kHeight, error) && renderer_.Init(error);
    EXPECT_TRUE(ok_) << error;
  }
  Pixels Draw() {
    if (!ok_) return {};
    renderer_.Render(kWidth, kHeight);
    glFinish();
    return context_.Read();
  }

 private:
  heist::render::DriverScope driver_;
  OffscreenContext context_;
  FrameRenderer renderer_;
  bool ok_ = false;
};

// Share of pixels where any channel differs by more than `tolerance`.
double Differing(const Pixels& a, const Pixels& b, int tolerance) {
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1;
  size_t differ = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++differ;
        break;
      }
  return static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
}

}  // namespace

TEST_F(RenderScreenshot, StaticSceneryLooksAsWhenDrawnOneByOne) {
  engine::Model::SetDirectory(ContentDirectory() + "/models");
  std::vector<ContentFault> faults;
  MaterialLibrary materials;
  ASSERT_TRUE(ReadMaterialLibrary(ContentDirectory() + "/catalogues/materials.json", materials, faults));
  LevelData level;
  ASSERT_TRUE(ReadLevelFile(ContentDirectory() + "/levels/06_villa.json", level, faults));
  GameObject* house = Instantiate(BuildLevelTemplate(level, materials));
  ASSERT_NE(house, nullptr);
  // From above and in front, as the game looks at a house: the lot, the street and the neighbours.
  camera_->transform()->SetLocalPosition(Vector3(0, 22, -20));
  camera_->transform()->LookAt(Vector3(0, 0, 0));
  camera_->farClipPlane = 200;
  world_.Step();
  int marked = 0, models = 0;
  MeshRenderer::ForEachActive([&](MeshRenderer& r) {
    marked += r.isStatic;
    models += r.isStatic && !r.GetComponent<MeshFilter>()->mesh.model.empty();
  });
  ASSERT_GT(marked, 100) << "content marks its floors, walls, furniture and scenery static";
  ASSERT_GT(models, 5) << "furniture and props drawn from models are among them";

  Frames frames;
  const Pixels merged = frames.Draw();
  MeshRenderer::ForEachActive([](MeshRenderer& r) { r.isStatic = false; });
  const Pixels oneByOne = frames.Draw();
  EXPECT_GT(Share(merged, {0, 0, kWidth, kHeight}, [](Pixel p) { return !IsBackground(p); }), 0.9);
  // Colours baked into the vertices round once more than a colour set per draw: a step or two.
  EXPECT_LT(Differing(merged, oneByOne, 3), 0.002);
}

TEST_F(RenderScreenshot, AChangeToStaticSceneryShowsOnTheNextFrame) {
  const Color red(0.9f, 0.1f, 0.1f, 1), green(0.1f, 0.8f, 0.2f, 1);
  GameObject* moved = Box("Moved", {-2, 2, 0}, red);
  GameObject* hidden = Box("Hidden", {2, 2, 0}, green);
  GameObject* recoloured = Box("Recoloured", {0, -2, 0}, green);
  for (GameObject* go : {moved, hidden, recoloured}) go->GetComponent<MeshRenderer>()->isStatic = true;
  world_.Step();
  Frames frames;
  auto redAt = [&](const Pixels& image, const Vector3& at) {
    const Vector2 s = ScreenOf(at);
    const Pixel p = At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    return p.r > 150 && p.g < 80;
  };
  auto greenAt = [&](const Pixels& image, const Vector3& at) {
    const Vector2 s = ScreenOf(at);
    const Pixel p = At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    return p.g > 120 && p.r < 80;
  };
  const Pixels before = frames.Draw();
  ASSERT_TRUE(redAt(before, {-2, 2, 0}));
  ASSERT_TRUE(greenAt(before, {2, 2, 0}));
  ASSERT_TRUE(greenAt(before, {0, -2, 0}));

  moved->transform()->SetLocalPosition({-2, -2, 0});
  hidden->SetActive(false);
  recoloured->GetComponent<MeshRenderer>()->sharedMaterial()->color = red;
  const Pixels after = frames.Draw();
  EXPECT_FALSE(redAt(after, {-2, 2, 0})) << "a moved static box is drawn where it went";
  EXPECT_TRUE(redAt(after, {-2, -2, 0}));
  EXPECT_FALSE(greenAt(after, {2, 2, 0})) << "a hidden static box is gone";
  EXPECT_TRUE(redAt(after, {0, -2, 0})) << "a recoloured static box shows its new colour";

  // A box marked static after the buffers were made joins them; one unmarked is drawn alone.
  GameObject* late = Box("Late", {2, -2, 0}, green);
  late->GetComponent<MeshRenderer>()->isStatic = true;
  EXPECT_TRUE(greenAt(frames.Draw(), {2, -2, 0}));
  late->GetComponent<MeshRenderer>()->isStatic = false;
  EXPECT_TRUE(greenAt(frames.Draw(), {2, -2, 0}));
}

// Back faces of closed surfaces are not drawn. A green box inside a red one must stay hidden:
// were the wrong faces culled, the red box's near side would go and the green one would show
// through. Drawn one by one and merged, plain and mirrored.
TEST_F(RenderScreenshot, ClosedShapesHideWhatIsInsideThem) {
  const Color red(0.9f, 0.1f, 0.1f, 1), green(0.1f, 0.8f, 0.2f, 1);
  const Vector3 places[] = {{-2, 2, 0}, {2, 2, 0}, {-2, -2, 0}, {2, -2, 0}};
  for (int i = 0; i < 4; ++i) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetLocalPosition(places[i]);
    holder->transform()->SetLocalRotation(Euler(20, 30, 0));
    if (i & 1) holder->transform()->SetLocalScale({-1, 1, 1});
    GameObject* outer = Box("Outer", {0, 0, 0}, red, 1.4f);
    GameObject* inner = Box("Inner", {0, 0, 0}, green, 0.8f);
    for (GameObject* go : {outer, inner}) {
      go->transform()->SetParent(holder->transform(), false);
      go->GetComponent<MeshRenderer>()->isStatic = i >= 2;
    }
  }
  world_.Step();
  Frames frames;
  const Pixels image = frames.Draw();
  for (const Vector3& at : places) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    const Vector2 s = ScreenOf(at);
    const Pixel p = At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_TRUE(p.r > 120 && p.g < 90) << p.r << " " << p.g << " " << p.b;
  }
}

// An eye inside a closed shape (a room made of one box, or a wall cut by the near plane) sees
// its inside: there its back faces are drawn, merged or not.
TEST_F(RenderScreenshot, AnEyeInsideAClosedShapeSeesItsInside) {
  GameObject* room = Box("Room", {0, 0, 2}, {0.9f, 0.9f, 0.85f}, 30);
  world_.Step();
  Frames frames;
  for (bool merged : {false, true}) {
    SCOPED_TRACE(merged ? "merged" : "alone");
    room->GetComponent<MeshRenderer>()->isStatic = merged;
    const Pixels image = frames.Draw();
    EXPECT_GT(Share(image, {100, 200, 70, 80}, [](Pixel p) { return p.r > 120 && p.g > 120; }), 0.99);
  }
}
