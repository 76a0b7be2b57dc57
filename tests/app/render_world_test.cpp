// Flat things in the world: line strips (patrol paths), particles and 3-D texts.
#include <gtest/gtest.h>

#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "platform/text3d.h"
#include "render_test_support.h"

using namespace heist::render::testing;
using heist::render::Pixels;

// Builds small scenes, renders each once with Shoot and judges the picture by colour at known
// places. World points go through ScreenOf to find the pixels to sample, so a check follows the
// camera instead of fixed coordinates. Objects must be placed and coloured before the shot, and
// each has a colour of its own so that one threshold on the channels tells it from the rest.
TEST_F(RenderScreenshot, LinesParticlesAndWorldTextsShow) {
  GameObject* path = GameObject::Create("Path");
  auto* line = path->AddComponent<LineRenderer>();
  line->SetPositions({{-2, -3, 0}, {2, -3, 0}});
  line->SetWidth(0.3f);
  line->SetColor({1, 0.1f, 0.1f});
  GameObject* sparkle = GameObject::Create("Sparkle");
  auto* ps = sparkle->AddComponent<ParticleSystem>();
  // With no automatic start and a rate of 0, the single Emit below is the only source; no speed
  // and a point shape keep that particle at the origin, where it is sampled.
  ps->playOnAwake = false;
  ps->rateOverTime = 0;
  ps->shape = ParticleShape::Point;
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->startSize = 1.5f;
  ps->startColor = {0.1f, 1, 0.2f};
  ps->Emit(1);
  GameObject* label = GameObject::Create("Score");
  label->transform()->SetLocalPosition({0, 3, 0});
  auto* text = label->AddComponent<TextMesh>();
  text->text = "+50";
  text->fontSize = 15;  // 1.5 units a line
  text->color = {1, 0.9f, 0.1f};
  text->bold = true;

  const Pixels image = Shoot();
  const Vector2 onLine = ScreenOf({0, -3, 0});
  EXPECT_GT(Share(image, {onLine.x - 10, onLine.y - 1, 20, 2}, [](Pixel p) { return p.r > 200 && p.g < 60; }), 0.9)
      << "the line strip";
  EXPECT_GT(Share(image, {onLine.x - 10, onLine.y + 12, 20, 2}, IsBackground), 0.99) << "no wider than its width";
  const Vector2 dot = ScreenOf({0, 0, 0});
  EXPECT_GT(Share(image, {dot.x - 3, dot.y - 3, 6, 6}, [](Pixel p) { return p.g > 200 && p.r < 80; }), 0.9)
      << "the particle's core";
  const Vector2 a = ScreenOf({-1.5f, 2.2f, 0}), b = ScreenOf({1.5f, 3.8f, 0});
  const double ink =
      Share(image, Rect::MinMax(a.x, a.y, b.x, b.y), [](Pixel p) { return p.r > 200 && p.g > 180 && p.b < 100; });
  // Letters leave gaps, so the ink share has two bounds: too little means no text, while more than
  // 0.6 would mean a filled block.
  EXPECT_GT(ink, 0.05) << "the text's letters";
  EXPECT_LT(ink, 0.6);
}

TEST_F(RenderScreenshot, PointAndSpotLightsTintWhatTheyReach) {
  camera_->transform()->SetLocalPosition({0, 10, 0});
  camera_->transform()->SetLocalRotation(Euler(90, 0, 0));  // looking down, +z up the screen
  // Centred at -0.1 and 0.2 thick, the floor has its top at y = 0, the height of the sampled
  // points.
  Box("Floor", {0, -0.1f, 0}, {0.5f, 0.5f, 0.5f})->transform()->SetLocalScale({20, 0.2f, 20});
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->SetLocalPosition({-2, 2, 0});
  lamp->transform()->SetLocalRotation(Euler(90, 0, 0));  // shining down
  Light* spot = lamp->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->color = {1, 0, 0};
  spot->intensity = 2;
  spot->range = 6;
  spot->spotAngle = 40;  // a disc of about 0.73 units under the lamp
  GameObject* bulb = GameObject::Create("Bulb");
  bulb->transform()->SetLocalPosition({2, 1, 0});
  Light* point = bulb->AddComponent<Light>();
  point->color = {0, 0, 1};
  point->intensity = 2;
  point->range = 3;

  const Pixels image = Shoot();
  auto at = [&](Vector3 p) {
    const Vector2 s = ScreenOf(p);
    return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
  };
  const Pixel underSpot = at({-2, 0, 0}), besideSpot = at({-2, 0, 1.5f});
  // The far point is 4.15 units from the bulb, beyond its range of 3, and outside the spot's cone,
  // so it shows the floor without either lamp.
  const Pixel underBulb = at({2, 0, 0}), farAway = at({0, 0, -3.5f});
  EXPECT_GT(underSpot.r, besideSpot.r + 60) << "inside the spot's cone";
  EXPECT_NEAR(besideSpot.r, farAway.r, 6) << "outside its cone the spot adds nothing";
  EXPECT_GT(underBulb.b, farAway.b + 60) << "the point light";
  // The bulb's spot on the floor is 4.47 units from the lamp, within its range of 6, so only the
  // cone keeps red away.
  EXPECT_NEAR(underBulb.r, farAway.r, 6);
}
