// Flat things in the world: line strips (patrol paths), particles and 3-D texts.
#include <gtest/gtest.h>

#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "platform/text3d.h"
#include "render_test_support.h"

using namespace heist::render::testing;
using heist::render::Pixels;

TEST_F(RenderScreenshot, LinesParticlesAndWorldTextsShow) {
  GameObject* path = GameObject::Create("Path");
  auto* line = path->AddComponent<LineRenderer>();
  line->SetPositions({{-2, -3, 0}, {2, -3, 0}});
  line->SetWidth(0.3f);
  line->SetColor({1, 0.1f, 0.1f});
  GameObject* sparkle = GameObject::Create("Sparkle");
  auto* ps = sparkle->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->rateOverTime = 0;
  ps->shape = ParticleShape::Point;
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->startSize = 1.5f;
  ps->startColor = {0.1f, 1, 0.2f};
  ps->Emit(1);
  GameObject* label = GameObject::Create("Score");
  label->transform()->localPosition = {0, 3, 0};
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
  EXPECT_GT(ink, 0.05) << "the text's letters";
  EXPECT_LT(ink, 0.6);
}
