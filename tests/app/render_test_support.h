#pragma once
// What the offscreen picture tests share: a small world with a camera and a sun, and ways to read
// the picture by screen position. Kept free of the interface headers so that world-text tests can
// use it too.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/render/offscreen.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/render_data.h"
#include "platform/ui/rect.h"
#include "picture_leak_check.h"

namespace heist::render::testing {

using namespace engine;

inline constexpr int kWidth = 270, kHeight = 480;
inline constexpr Color kBackground{0.1f, 0.1f, 0.3f, 1};

struct Pixel {
  int r, g, b;
};

// (x, y) in screen pixels, y up, as the engine measures.
inline Pixel At(const Pixels& image, int x, int y) {
  const int row = image.height - 1 - y;
  const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Share of pixels in a screen rectangle for which `test` holds.
template <class F>
double Share(const Pixels& image, const Rect& r, F test) {
  int hits = 0, total = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      ++total;
      hits += test(At(image, x, y)) ? 1 : 0;
    }
  return total ? static_cast<double>(hits) / total : 0;
}

inline bool IsBackground(const Pixel& p) {
  return std::abs(p.r - 26) <= 3 && std::abs(p.g - 26) <= 3 && std::abs(p.b - 77) <= 3;
}

inline GameObject* Box(const std::string& name, const Vector3& position, const Color& color, float size = 1) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(position);
  go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Box, Vector3(size));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  return go;
}

class RenderScreenshot : public ::testing::Test {
 protected:
  RenderScreenshot() : world_(Options()) {
    ::heist::testing::SkipLeakCheckAtExit();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetLocalPosition({0, 0, -10});
    camera_ = cam->AddComponent<Camera>();
    camera_->backgroundColor = kBackground;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetLocalRotation(Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;
  }
  static WorldOptions Options() {
    WorldOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    return o;
  }
  Pixels Shoot(bool debugDraw = false) {
    world_.Step();  // the interface draw list is built in the frame's render phase
    Pixels image;
    std::string error;
    EXPECT_TRUE(heist::render::RenderWorldOffscreen(kWidth, kHeight, debugDraw, image, error)) << error;
    if (const char* dir = std::getenv("HEIST_SCREENSHOT_DIR")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      heist::render::WritePng(image, std::string(dir) + "/" + info->name() + (debugDraw ? "-debug" : "") + ".png",
                              error);
    }
    return image;
  }
  Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  World world_;
  Camera* camera_ = nullptr;
};

}  // namespace heist::render::testing
