// Offscreen drawing of a small scene (boxes with materials, a translucent panel, an interface with
// a text, a filled bar and a model inside it), checked by what the picture shows where.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "app/render/font.h"
#include "app/render/offscreen.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/render_data.h"
#include "platform/ui/ui.h"
#include "render_test_support.h"

using namespace engine;
using heist::render::Pixels;
using namespace heist::render::testing;

namespace {

// Setting both anchors to one point keeps the widget from stretching with its parent, so sizeDelta
// is its full size in canvas units. Tests pass the canvas as parent, or another widget's object to
// nest inside it. Everything must be built before Shoot, which steps the world and so lays the
// interface out.
RectTransform* Widget(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent->transform());
  RectTransform* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

}  // namespace

TEST_F(RenderScreenshot, BoxesShowTheirMaterialsWhereTheCameraProjectsThem) {
  Box("Red", {-1.5f, 1.5f, 0}, {0.9f, 0.15f, 0.1f});
  Box("Green", {1.5f, 1.5f, 0}, {0.1f, 0.8f, 0.2f});
  // The base colour of 0.05 is about 13 of 255, so the check for blue above 200 can pass only
  // through the emission colour set below.
  GameObject* glow = Box("Glow", {0, -1.5f, 0}, {0.05f, 0.05f, 0.05f});
  Material* m = glow->GetComponent<MeshRenderer>()->sharedMaterial().get();
  m->EnableKeyword("_EMISSION");
  m->SetColor("_EmissionColor", {0.1f, 0.3f, 1.0f});
  // Hidden from the main camera: the interface models' layer.
  Box("Hidden", {0, 1.5f, 0}, {1, 1, 0})->SetLayer(kUiModelLayer);

  const Pixels image = Shoot();
  // At indexes the pixel buffer without a bounds check, so a picture of the wrong size has to end
  // the test here rather than merely be recorded.
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  // The boxes are one unit wide and centred at z = 0, while the camera stands at z = -10. The
  // points projected are therefore the centres of the near faces, at z = -0.5.
  const Vector2 red = ScreenOf({-1.5f, 1.5f, -0.5f}), green = ScreenOf({1.5f, 1.5f, -0.5f});
  const Vector2 glowAt = ScreenOf({0, -1.5f, -0.5f}), hidden = ScreenOf({0, 1.5f, -0.5f});
  // An 8 by 8 window gives 64 samples, so a share above 0.95 lets at most three of them miss. The
  // channel ratios used below hold at different light levels, which keeps the checks independent
  // of exact shading.
  auto around = [](Vector2 c) { return Rect(c.x - 4, c.y - 4, 8, 8); };
  EXPECT_GT(Share(image, around(red), [](Pixel p) { return p.r > 2 * p.g && p.r > 2 * p.b && p.r > 80; }), 0.95);
  EXPECT_GT(Share(image, around(green), [](Pixel p) { return p.g > 2 * p.r && p.g > 2 * p.b && p.g > 80; }), 0.95);
  EXPECT_GT(Share(image, around(glowAt), [](Pixel p) { return p.b > 200 && p.b > 2 * p.r; }), 0.95)
      << "the emission colour lights a dark box";
  EXPECT_GT(Share(image, around(hidden), IsBackground), 0.95) << "layer 5 is not the main camera's";
  // Screen y counts upwards, so this square is the lower left corner of the picture.
  EXPECT_GT(Share(image, Rect(0, 0, 20, 20), IsBackground), 0.99) << "the clear colour fills the corners";
}

TEST_F(RenderScreenshot, TranslucentSurfacesBlendOverOpaqueOnes) {
  // The red box spans z = 1 to 3 and lies wholly behind the pane, whose near face is at z = -0.5.
  // The picture's centre therefore looks through the pane onto red.
  Box("Red", {0, 0, 2}, {1, 0, 0}, 2);
  GameObject* pane = Box("Pane", {0, 0, 0}, {0, 0, 1, 0.5f}, 1);
  pane->GetComponent<MeshRenderer>()->sharedMaterial()->transparent = true;
  const Pixels image = Shoot();
  const Vector2 c = ScreenOf({0, 0, -0.5f});
  const Pixel p = At(image, static_cast<int>(c.x), static_cast<int>(c.y));
  EXPECT_GT(p.r, 40) << "the red box shows through";
  EXPECT_GT(p.b, 60) << "the blue pane tints it";
  // Seen from z = -10, this point lies 0.8 / 11 = 0.073 off the axis. The pane's near face ends at
  // 0.5 / 9.5 = 0.053 and the red face at 1 / 11 = 0.091, so the sample hits red beside the pane.
  const Vector2 outside = ScreenOf({0.8f, 0.8f, 1});  // red only, beside the pane
  const Pixel q = At(image, static_cast<int>(outside.x), static_cast<int>(outside.y));
  // The lower bound of 1 keeps the comparison meaningful when blue is zero: red must still exceed
  // 2.
  EXPECT_GT(q.r, 2 * std::max(1, q.b));
}

TEST_F(RenderScreenshot, InterfaceDrawsTextsImagesFillsAndModels) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();  // 1080 x 1920 reference: one canvas unit is a quarter pixel here
  // A white plain panel at the bottom; a half-filled orange bar above it; a text at the top.
  RectTransform* panel = Widget(canvas, "Panel", {0.5f, 0}, {0, 200}, {800, 200});
  // At a quarter pixel per unit the 800 by 200 panel covers 200 by 50 pixels.
  panel->gameObject()->AddComponent<Image>()->color = Color::White();
  RectTransform* bar = Widget(canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {800, 120});
  Image* fill = bar->gameObject()->AddComponent<Image>();
  fill->color = {1, 0.5f, 0};
  fill->type = ImageType::Filled;
  fill->SetFillAmount(0.5f);
  RectTransform* title = Widget(canvas, "Title", {0.5f, 1}, {0, -200}, {1000, 240});
  Text* text = title->gameObject()->AddComponent<Text>();
  text->text = "HEIST";
  text->fontSize = 160;
  text->color = {1, 1, 0.2f};
  // A model in a holder on the right: a green box on the interface models' layer.
  RectTransform* holder = Widget(canvas, "Holder", {0.5f, 0.5f}, {0, -500}, {300, 300});
  holder->gameObject()->AddComponent<ModelInUi>()->canvasUnitsPerUnit = 200;
  GameObject* model = GameObject::Create("Model", holder->transform());
  model->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Box);
  model->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Model", {0.1f, 0.8f, 0.2f}));
  // This runs after the model is complete, and it moves the model to the layer the main camera
  // leaves out. A green pixel at the holder thus comes from the interface drawing the model, not
  // from the scene.
  SetLayerRecursively(model, kUiModelLayer);

  // An immediate-mode label in the upper-left corner (measured from the top, y down).
  struct Hud : GuiBehaviour {
    void OnGUI() override {
      GuiStyle style;
      style.fontSize = 24;
      style.textColor = Color::Cyan();
      // The rectangle gives only a position. Its width and height are zero, yet the text is
      // expected to be drawn in full, so the size must not clip it.
      GuiLabel::Draw(Rect(8, 8, 0, 0), "FPS 60", style);
    }
  };
  GameObject::Create("Hud")->AddComponent<Hud>();

  const Pixels image = Shoot();
  auto white = [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  auto cyan = [](Pixel p) { return p.r < 80 && p.g > 200 && p.b > 200; };
  // The label is placed from the top but Share counts y from the bottom. The window runs from y =
  // 440 to 472, which is 8 to 40 pixels below the top edge.
  const double label = Share(image, {8, kHeight - 40.0f, 90, 32}, cyan);
  EXPECT_GT(label, 0.05) << "the label's letters";
  EXPECT_LT(label, 0.6);
  // No hits gives exactly 0.0, so comparing for equality is sound. Share also returns 0 for a
  // rectangle without pixels, so a window used in such a check must have a real area.
  EXPECT_EQ(Share(image, {8, kHeight - 120.0f, 90, 32}, cyan), 0.0) << "nothing below the label";
  // The fill colour {1, 0.5, 0} is about (255, 128, 0), and green is bounded on both sides of 128
  // so that neither red nor yellow passes. Cyan needs red below 80 and yellow needs it above 200,
  // so no pixel counts for both texts.
  auto orange = [](Pixel p) { return p.r > 240 && p.g > 110 && p.g < 145 && p.b < 15; };
  auto yellow = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b < 120; };
  auto green = [](Pixel p) { return p.g > 80 && p.g > 2 * p.r && p.g > 2 * p.b; };

  const Rect panelPx = panel->GetScreenRect();
  // The two pixels left out on each side are those where the edge may fall between pixels and
  // blend with the background.
  EXPECT_GT(Share(image, {panelPx.x + 2, panelPx.y + 2, panelPx.width - 4, panelPx.height - 4}, white), 0.99);
  const Rect barPx = bar->GetScreenRect();
  const float midX = barPx.center().x;
  // The bar is 200 pixels wide, so each half is sampled over 96. The two pixels on either side of
  // the middle are left out, because the fill's end may be blended there.
  EXPECT_GT(Share(image, {barPx.x + 2, barPx.y + 2, barPx.width / 2 - 4, barPx.height - 4}, orange), 0.99)
      << "the filled half";
  // Nothing else lies behind the bar, so the unfilled half must show the clear colour itself, not
  // a dimmed orange.
  EXPECT_GT(Share(image, {midX + 2, barPx.y + 2, barPx.width / 2 - 4, barPx.height - 4}, IsBackground), 0.99)
      << "the empty half";
  const Rect titlePx = title->GetScreenRect();
  const double ink = Share(image, titlePx, yellow);
  // The letters' yellow covers about 9 % of the rectangle: half of that is still letters, none is
  // not (a bound nearer the figure would turn on a few antialiased edge pixels).
  EXPECT_GT(ink, 0.04) << "the letters are drawn";
  EXPECT_LT(ink, 0.6) << "as letters, not a block";
  // Five letters, centred: ink in the middle, none in the far left and right of the rectangle.
  EXPECT_GT(Share(image, {titlePx.center().x - 10, titlePx.y, 20, titlePx.height}, yellow), 0.05);
  EXPECT_EQ(Share(image, {titlePx.x, titlePx.y, 15, titlePx.height}, yellow), 0.0);
  const Vector2 holderCentre = holder->GetScreenRect().center();
  EXPECT_GT(Share(image, {holderCentre.x - 5, holderCentre.y - 5, 10, 10}, green), 0.95)
      << "the model is drawn at its holder";
}

TEST_F(RenderScreenshot, ClippedWidgetsStayInsideTheirMask) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  // The mask is 400 units wide and its child 1000, so centred the child sticks out by 300 units,
  // or 75 pixels, on each side. The samples 5 to 20 pixels outside the mask would be white if
  // nothing were clipped.
  RectTransform* mask = Widget(canvas, "Mask", {0.5f, 0.5f}, {0, 0}, {400, 400});
  mask->gameObject()->AddComponent<RectMask>();
  GameObject* inner = GameObject::Create("Wide", mask->transform());
  RectTransform* rt = RectTransform::Of(inner);
  rt->sizeDelta = {1000, 100};
  inner->AddComponent<Image>()->color = Color::White();
  const Pixels image = Shoot();
  const Rect m = mask->GetScreenRect();
  auto white = [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  // The child is 100 units high, 25 pixels, so a strip 10 pixels high around the mask's centre
  // stays within it. This check also shows that the child is drawn at all, without which the two
  // background checks below would prove nothing.
  EXPECT_GT(Share(image, {m.x + 2, m.center().y - 5, m.width - 4, 10}, white), 0.99);
  EXPECT_GT(Share(image, {m.x - 20, m.center().y - 5, 15, 10}, IsBackground), 0.99) << "cut at the mask's left edge";
  EXPECT_GT(Share(image, {m.xMax() + 5, m.center().y - 5, 15, 10}, IsBackground), 0.99) << "and its right edge";
}

TEST_F(RenderScreenshot, DebugViewOutlinesColliders) {
  GameObject* wall = GameObject::Create("Wall");
  // The wall has a collider and no renderer, so whatever appears of it comes from the debug view.
  // Its near face is at z = -1 and its left edge at x = -1, the point projected below.
  wall->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  GameObject* cone = GameObject::Create("Cone");
  cone->transform()->SetLocalPosition({0, -2.5f, 0});
  auto* trigger = cone->AddComponent<BoxCollider>();
  trigger->SetTrigger(true);
  NavFloorRect floor;
  floor.center = {0, -4, 0};
  floor.size = {4, 4};
  NavSurface::SetActive(NavSurface::Build({floor}, {}));
  // The same scene is shot twice with only the debug flag changed. The plain picture is the
  // control: it must be empty for the outlines in the other to mean anything.
  const Pixels plain = Shoot(false);
  const Pixels debug = Shoot(true);
  auto notBackground = [](Pixel p) { return !IsBackground(p); };
  EXPECT_EQ(Share(plain, {0, 0, kWidth, kHeight}, notBackground), 0.0) << "colliders alone draw nothing";
  // The wall's front face edges: a line at its left side.
  const Vector2 left = ScreenOf({-1, 0, -1});
  // A line one pixel wide fills one of the four columns, a share of 0.25, so 0.2 asks for a nearly
  // unbroken line and still allows for rounding of its position.
  EXPECT_GT(Share(debug, {left.x - 2, left.y - 10, 4, 20}, notBackground), 0.2);
  const Vector2 coneTop = ScreenOf({0, -2, -0.5f});
  // The same reckoning applies to a horizontal line: one row of four is 0.25.
  EXPECT_GT(Share(debug, {coneTop.x - 10, coneTop.y - 2, 20, 4}, [](Pixel p) { return p.r > 150 && p.b < 120; }), 0.2)
      << "triggers (vision cones) in their own warm colour";
  // The walkable floor's front edge (half an agent radius in from the floor's edge at z = -2).
  const Vector2 front = ScreenOf({0, -3.95f, -1.5f});
  // The window is 40 by 20, or 800 pixels, so the bound asks for more than 16. One thin line right
  // across it would give 40, or 0.05. The background's blue of about 77 cannot pass the test.
  EXPECT_GT(Share(debug, {front.x - 20, front.y - 10, 40, 20}, [](Pixel p) { return p.b > 150 && p.r < 150; }), 0.02)
      << "the navigation surface's outline";
}

TEST(RenderText, LayoutWrapsAlignsAndFits) {
  heist::render::FontAtlas atlas;
  std::string error;
  // Layout needs only the font's measurements, so this test uses no world, camera or picture.
  // Without a loaded font no later figure would mean anything, hence the assertion.
  ASSERT_TRUE(atlas.LoadDefault(error)) << error;
  const Rect box(0, 0, 200, 100);
  using heist::render::FontStyle;
  const auto one =
      heist::render::LayoutText(atlas, FontStyle::Regular, "Steal it all", 20, box,
                                heist::render::HorizontalAlign::Left, heist::render::VerticalAlign::Upper, true);
  EXPECT_EQ(one.lines, 1);
  // The words have 5, 2 and 3 letters, which makes 10 quads for 12 characters. Code that pairs
  // glyphs with characters by index must allow for this.
  EXPECT_EQ(one.glyphs.size(), 10u) << "spaces have no quad";
  const auto wrapped =
      heist::render::LayoutText(atlas, FontStyle::Regular, "Steal it all, then run to the car", 20, box,
                                heist::render::HorizontalAlign::Left, heist::render::VerticalAlign::Upper, true);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, box.width);
  const auto breaks =
      heist::render::LayoutText(atlas, FontStyle::Regular, "a\nb\n\nc", 20, box, heist::render::HorizontalAlign::Left,
                                heist::render::VerticalAlign::Upper, false);
  // Three newlines make four lines: the empty one between b and c is counted too.
  EXPECT_EQ(breaks.lines, 4);
  // Alignment moves the same line.
  const auto right =
      heist::render::LayoutText(atlas, FontStyle::Bold, "x", 20, box, heist::render::HorizontalAlign::Right,
                                heist::render::VerticalAlign::Lower, true);
  // The first glyph is read below, so its existence must be certain.
  ASSERT_EQ(right.glyphs.size(), 1u);
  // The tolerance leaves room for blank space between the glyph's quad and the end of its advance.
  EXPECT_NEAR(right.glyphs[0].quad.xMax(), box.xMax(), 4);
  // Layout measures y upwards like the screen, so a line aligned to the bottom of a box starting
  // at y = 0 has a small y.
  EXPECT_LT(right.glyphs[0].quad.y, 10);
  const float fit = heist::render::BestFitSize(atlas, FontStyle::Bold, "LEVEL 12", box, 10, 200);
  EXPECT_GT(fit, 20);
  EXPECT_LT(fit, 100);
  // Laying the text out again at the size found checks that fitting and layout agree on both width
  // and height.
  const auto fitted =
      heist::render::LayoutText(atlas, FontStyle::Bold, "LEVEL 12", fit, box, heist::render::HorizontalAlign::Left,
                                heist::render::VerticalAlign::Upper, true);
  EXPECT_LE(fitted.width, box.width);
  EXPECT_LE(fitted.height, box.height);
  // The minimum is returned even though the text overflows at that size, so the result alone does
  // not tell a caller that the text fits.
  EXPECT_EQ(
      heist::render::BestFitSize(atlas, FontStyle::Bold, "a very long text that never fits", {0, 0, 20, 10}, 12, 40),
      12)
      << "the minimum when nothing fits";
  // One, two and three byte sequences are covered: C3 A9 gives (3 << 6) + 0x29 = 0xE9, and E2 82
  // AC gives (2 << 12) + (2 << 6) + 0x2C = 0x20AC. FF can never occur in UTF-8 and becomes the
  // replacement character, not an error or a gap.
  EXPECT_EQ(heist::render::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFF"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xFFFD}));
}

// The browser build cuts its fonts to a list of its own; a character the atlas bakes but the
// cut font lacks would show as a box in the browser only.
TEST(FontRepertoire, TheBrowserFontsKeepEveryCharacterTheAtlasBakes) {
  std::ifstream in(std::string(HEIST_SOURCE_DIR) + "/app/web/web.cmake");
  ASSERT_TRUE(in) << "app/web/web.cmake";
  // The match results below hold iterators into this string, so it must outlive them and stay
  // unchanged.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::smatch found = [&] {
    std::smatch m;
    // The raw string needs its own delimiter because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one.
    std::regex_search(text, m, std::regex(R"re(set\(font_glyphs "([^"]*)"\))re"));
    return m;
  }();
  ASSERT_FALSE(found.empty()) << "no font_glyphs list in web.cmake";
  std::set<uint32_t> kept;
  // The iterator in the loop refers to this copy, so it must be a named string that lives as long
  // as the loop.
  const std::string list = found[1];
  // The second group is optional and has no U+ of its own: U+20-7E gives 20 and 7E, while U+20AC
  // leaves it unmatched and stands for one character.
  const std::regex item(R"(U\+([0-9A-Fa-f]+)(?:-([0-9A-Fa-f]+))?)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator(); ++it) {
    const uint32_t first = std::stoul((*it)[1], nullptr, 16);
    const uint32_t last = (*it)[2].matched ? std::stoul((*it)[2], nullptr, 16) : first;
    // Both ends belong to the range, so U+20-7E adds 95 characters. Overlapping entries do no
    // harm, as the set keeps each character once.
    for (uint32_t c = first; c <= last; ++c) kept.insert(c);
  }
  const std::vector<uint32_t> baked = heist::render::GlyphRepertoire();
  for (uint32_t c : baked)
    EXPECT_TRUE(kept.count(c)) << "U+" << std::hex << c << " is baked but cut from the browser fonts";
  // The loop above shows that the baked characters are all kept, so equal counts mean equal sets.
  // The baked list goes through a set first so that a repeated entry does not distort the count.
  EXPECT_EQ(kept.size(), std::set<uint32_t>(baked.begin(), baked.end()).size())
      << "the browser fonts keep characters never baked";
}

// A small level as the game shows it: floor, walls, loot, a thief, a policeman with his vision
// cone and patrol line, and the interface over it with named sprites (rounded cards and discs).
TEST_F(RenderScreenshot, LevelWithVisionConeAndRoundedInterface) {
  camera_->transform()->SetLocalPosition({0, 11, -8});
  camera_->transform()->LookAt({0, 0, 0.5f});
  camera_->fieldOfView = 55;
  camera_->backgroundColor = kBackground;
  // The box is a unit cube scaled to 0.2 high and centred at y = -0.1, which puts the floor's top
  // at y = 0. The heights of the other objects are reckoned from there.
  Box("Floor", {0, -0.1f, 0}, {0.86f, 0.8f, 0.7f})->transform()->SetLocalScale({7, 0.2f, 10});
  // A wall 0.2 thick at x = 3.6 has its inner face at 3.5, exactly where the 7 wide floor ends.
  for (float x : {-3.6f, 3.6f})
    Box("Wall", {x, 0.5f, 0}, {0.55f, 0.6f, 0.78f})->transform()->SetLocalScale({0.2f, 1.2f, 10});
  Box("Back wall", {0, 0.5f, 5}, {0.55f, 0.6f, 0.78f})->transform()->SetLocalScale({7.4f, 1.2f, 0.2f});
  Box("Sofa", {-2.2f, 0.3f, 3}, {0.75f, 0.3f, 0.35f})->transform()->SetLocalScale({1.6f, 0.6f, 0.8f});
  GameObject* gold = Box("Gold", {2, 0.25f, 2.5f}, {0.95f, 0.75f, 0.2f}, 0.5f);
  Material* goldMaterial = gold->GetComponent<MeshRenderer>()->sharedMaterial().get();
  goldMaterial->EnableKeyword("_EMISSION");
  goldMaterial->SetColor("_EmissionColor", {0.35f, 0.25f, 0.0f});
  // Here the size goes into the mesh and the scale stays at one, unlike the boxes above, which are
  // scaled through their transform.
  auto shape = [](const std::string& name, PrimitiveType type, Vector3 at, Vector3 size, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type, size);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
    return go;
  };
  shape("Thief", PrimitiveType::Capsule, {-1, 0.6f, -2.5f}, {0.6f, 1.2f, 0.6f}, {0.25f, 0.27f, 0.32f});
  shape("Vase", PrimitiveType::Cylinder, {2.6f, 0.4f, -1}, {0.4f, 0.8f, 0.4f}, {0.3f, 0.7f, 0.65f});
  shape("Ball", PrimitiveType::Sphere, {-2.5f, 0.3f, -0.5f}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.45f, 0.2f});
  shape("Police", PrimitiveType::Capsule, {1, 0.6f, 0.5f}, {0.6f, 1.2f, 0.6f}, {0.2f, 0.35f, 0.85f});
  // The cone lies flat on the floor, its tip at the policeman, opening towards -x: its own y (the
  // tip) along +x, its width (x) along z, its thin z up.
  GameObject* cone =
      shape("Cone", PrimitiveType::Cone, {-0.8f, 0.06f, 0.5f}, {2.4f, 3.2f, 0.05f}, {1, 0.92f, 0.3f, 0.45f});
  // The matrix columns are where the local x, y and z axes go: to z, x and y. This cyclic swap is
  // a true rotation without mirroring, as the conversion to a quaternion requires. Centred at x =
  // -0.8 and 3.2 long, the cone reaches from its tip at 0.8 to its base at -2.4.
  cone->transform()->SetLocalRotation(glm::quat_cast(glm::mat3(Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0))));
  cone->GetComponent<MeshRenderer>()->sharedMaterial()->transparent = true;

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  RectTransform* track = Widget(canvas, "Track", {0.5f, 1}, {0, -260}, {700, 70});
  auto* trackImage = track->gameObject()->AddComponent<Image>();
  trackImage->sprite = "UISprite";
  trackImage->color = {0, 0, 0, 0.35f};
  // This has the same rectangle as the track, so the track stays visible only beyond the filled
  // part: 0.6 of 700 units is 420, or 105 pixels.
  RectTransform* progress = Widget(canvas, "Progress", {0.5f, 1}, {0, -260}, {700, 70});
  auto* progressImage = progress->gameObject()->AddComponent<Image>();
  progressImage->sprite = "UISprite";
  progressImage->type = ImageType::Filled;
  progressImage->SetFillAmount(0.6f);
  progressImage->color = {1, 0.62f, 0.15f};
  RectTransform* knob = Widget(canvas, "Knob", {0.5f, 1}, {-420, -260}, {110, 110});
  auto* knobImage = knob->gameObject()->AddComponent<Image>();
  knobImage->sprite = "Knob";
  knobImage->color = {1, 0.85f, 0.2f};
  RectTransform* money = Widget(canvas, "Money", {0.5f, 1}, {0, -120}, {900, 120});
  Text* moneyText = money->gameObject()->AddComponent<Text>();
  moneyText->text = "$ 1,250";
  moneyText->fontSize = 90;
  RectTransform* button = Widget(canvas, "Play", {0.5f, 0}, {0, 220}, {600, 180});
  auto* buttonImage = button->gameObject()->AddComponent<Image>();
  buttonImage->sprite = "Background";
  buttonImage->color = {0.2f, 0.78f, 0.45f};
  // The label is a child of the button, so its anchor and position are relative to the button and
  // it moves along with it.
  RectTransform* label = Widget(button->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {600, 180});
  Text* labelText = label->gameObject()->AddComponent<Text>();
  labelText->text = "PLAY";
  labelText->fontSize = 96;

  const Pixels image = Shoot();
  auto buttonGreen = [](Pixel p) { return p.g > 150 && p.r < 90 && p.b > 80 && p.b < 150; };
  const Rect b = button->GetScreenRect();
  // The button is 150 by 45 pixels. This sample lies close to its lower edge but 20 pixels along
  // it, past the rounding of the corner.
  EXPECT_GT(Share(image, {b.x + 20, b.y + 3, 8, 8}, buttonGreen), 0.99) << "a card's edge is filled";
  EXPECT_EQ(Share(image, {b.x, b.y, 3, 3}, buttonGreen), 0.0) << "and its corners are round";
  auto knobYellow = [](Pixel p) { return p.r > 230 && p.g > 190 && p.b < 90; };
  const Rect k = knob->GetScreenRect();
  EXPECT_GT(Share(image, {k.center().x - 3, k.center().y - 3, 6, 6}, knobYellow), 0.99);
  // The knob is 27.5 pixels across, a radius of 13.75. The inner corner of this 4 by 4 square is
  // 9.75 from the centre both ways, about 13.8 in all, so the square only just clears the disc and
  // should not be enlarged.
  EXPECT_EQ(Share(image, {k.x, k.y, 4, 4}, knobYellow), 0.0) << "a knob is a disc";
  // The floor under the cone is tinted towards its yellow, the floor beside it is not.
  const Vector2 inCone = ScreenOf({-1.5f, 0.08f, 0.5f}), beside = ScreenOf({-1.2f, 0.0f, -1.5f});
  const Pixel tinted = At(image, static_cast<int>(inCone.x), static_cast<int>(inCone.y));
  const Pixel plain = At(image, static_cast<int>(beside.x), static_cast<int>(beside.y));
  // Before lighting, ordinary blending at alpha 0.45 takes the floor's blue from 0.7 to 0.7 * 0.55
  // + 0.3 * 0.45 = 0.52, a drop of about 46 of 255, well beyond the 20 asked for.
  EXPECT_LT(tinted.b + 20, plain.b) << "yellow takes blue away";
  // Red rises slightly under the cone, from 0.86 to about 0.92 by the same sum, so it must not
  // fall. The 10 steps allow for uneven shading between the two points.
  EXPECT_GE(tinted.r + 10, plain.r);
}
