// People posed from their animators, seen from the side: standing still, running (legs and arms
// swing, the body bobs), walking, and crouching in the box (lower and wider).
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/model.h"
#include "render_test_support.h"

using namespace heist::render::testing;
using heist::render::Pixels;

namespace {

// The silhouette's extent in a band of rows, in pixels (empty: width 0).
struct Extent {
  int left = 1 << 20, right = -1, top = -1;
  int width() const { return right >= left ? right - left + 1 : 0; }
};

Extent Silhouette(const Pixels& image, int y0, int y1) {
  Extent e;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
    for (int x = 0; x < image.width; ++x)
      if (!IsBackground(At(image, x, y))) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::max(e.top, y);
      }
  return e;
}

class RenderPose : public RenderScreenshot {
 protected:
  // A figure as the game builds one: the animator on the root, the body under its first child.
  Animator* Figure(const std::string& controller) {
    GameObject* root = GameObject::Create("Figure");
    Animator* animator = root->AddComponent<Animator>();
    animator->controller = controller;
    for (const char* name : {"Run", "Walk", "Crouch"}) animator->AddParameter(name, AnimatorParameterType::Bool);
    GameObject* model = GameObject::Create("MeshParent", root->transform());
    GameObject* torso = GameObject::Create("Torso", model->transform());
    torso->transform()->SetLocalPosition({0, 0.65f, 0});
    torso->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Capsule, {0.6f, 1.1f, 0.45f});
    torso->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Torso", {0.9f, 0.3f, 0.2f}));
    // Seen from his right: he faces +z, which runs across the picture.
    camera_->transform()->SetLocalPosition({6, 0.7f, 0});
    camera_->transform()->LookAt({0, 0.7f, 0});
    camera_->fieldOfView = 30;
    return animator;
  }
  // The widest the feet spread over `samples` pictures a tenth of a second apart (a stride), below
  // the body, and the highest the figure gets.
  Extent OverAStride(int samples = 5, float bandFrom = 0, float bandTo = 0.09f) {
    const int feet = static_cast<int>(ScreenOf({0, bandFrom, 0}).y),
              ankles = static_cast<int>(ScreenOf({0, bandTo, 0}).y);
    Extent most;
    for (int sample = 0; sample < samples; ++sample) {
      for (int i = 0; i < 6; ++i) world_.Step();
      const Pixels image = Shoot();
      const Extent legs = Silhouette(image, feet - 2, ankles);
      const Extent all = Silhouette(image, 0, kHeight);
      if (legs.width() > most.width()) {
        most.left = legs.left;
        most.right = legs.right;
      }
      most.top = std::max(most.top, all.top);
    }
    return most;
  }
};

TEST_F(RenderPose, RunningSwingsTheLegsAndCrouchingLowersTheBody) {
  Animator* figure = Figure("Thief");
  const Extent standing = OverAStride(1);
  ASSERT_GT(standing.width(), 0) << "feet under the body";

  struct Case {
    const char* controller;
    const char* flag;
    double minSpread;  // leg width over a stride, against standing
    double maxTop;     // the highest point, against standing
    double minTop;
  };
  const Case cases[] = {
      {"Thief", "Run", 1.8, 1.15, 0.97},
      {"Police", "Walk", 1.4, 1.1, 0.97},
      {"Thief", "Crouch", 0.0, 0.8, 0.0},
  };
  const int floor = static_cast<int>(ScreenOf({0, 0, 0}).y);
  for (const Case& c : cases) {
    figure->controller = c.controller;
    for (const char* name : {"Run", "Walk", "Crouch"}) figure->SetBool(name, std::string(name) == c.flag);
    const Extent posed = OverAStride(c.minSpread > 0 ? 5 : 1);
    if (c.minSpread > 0) {
      EXPECT_GT(posed.width(), standing.width() * c.minSpread) << c.flag << ": the legs swing apart";
    }
    const double height = static_cast<double>(posed.top - floor) / (standing.top - floor);
    EXPECT_LT(height, c.maxTop) << c.flag;
    EXPECT_GT(height, c.minTop) << c.flag;
  }
  // An animator of another kind (a car's) poses nothing.
  figure->controller = "Car";
  figure->SetBool("Run", true);
  figure->SetBool("Crouch", false);
  const Extent car = OverAStride(1);
  EXPECT_EQ(car.width(), 0) << "no legs drawn";
}

// A figure drawn from its model turns the model's own limbs: the legs swing apart running, the
// body sinks into the box crouching, and a caught thief ("Hit") falls on his back.
TEST_F(RenderPose, AModelFigureTurnsItsLimbNodes) {
  Model::SetDirectory(std::string(HEIST_SOURCE_DIR) + "/content/models");
  ASSERT_NE(Model::Get("thief"), nullptr);
  Animator* figure = Figure("Thief");
  GameObject* torso = GameObject::Find("Torso");
  ASSERT_NE(torso, nullptr);
  torso->transform()->SetLocalPosition({0, 0.8f, 0});
  Mesh& mesh = torso->GetComponent<MeshFilter>()->mesh;
  mesh = Mesh::Primitive(PrimitiveType::Box, {0.6f, 1.6f, 0.45f});
  mesh.model = "thief";
  // The shins, above the contact shadow on the floor.
  const float shoes = 0.2f, ankles = 0.35f;
  const Extent standing = OverAStride(1, shoes, ankles);
  ASSERT_GT(standing.width(), 0) << "the model's legs";
  const int floor = static_cast<int>(ScreenOf({0, 0, 0}).y);
  auto height = [&](const Extent& e) { return static_cast<double>(e.top - floor) / (standing.top - floor); };

  figure->SetBool("Run", true);
  const Extent running = OverAStride(5, shoes, ankles);
  EXPECT_GT(running.width(), standing.width() * 1.5) << "the leg nodes swing apart";
  figure->SetBool("Run", false);
  figure->SetBool("Crouch", true);
  EXPECT_LT(height(OverAStride(1)), 0.75) << "down in the box";
  figure->SetBool("Crouch", false);
  figure->SetTrigger("Hit");
  for (int i = 0; i < 40; ++i) world_.Step();
  EXPECT_LT(height(OverAStride(1)), 0.6) << "fallen over";
}

}  // namespace
