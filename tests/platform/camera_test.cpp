// Cameras: which one is main, and the mapping between world points, screen pixels and rays.
#include "platform/camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Checks which camera counts as main, the order in which cameras are visited, and the projection
// between world and screen. Projection cases go from world to screen, then back again both as a
// point and as a ray, so the three mappings must agree with each other as well as with the table.
// Positions rest on the default 1080 x 1920 screen and 60 degree view unless a test resizes the
// screen. This tolerance is in world units; screen results are allowed half a pixel.
constexpr float kTol = 0.02f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

Camera* MakeCamera(const std::string& name, const Vector3& position, const Quaternion& rotation,
                   const std::string& tag = "MainCamera") {
  GameObject* go = GameObject::Create(name);
  // Tag and pose are set before the Camera is added, so the component never exists with the wrong
  // ones.
  go->tag = tag;
  go->transform()->SetPositionAndRotation(position, rotation);
  return go->AddComponent<Camera>();
}

}  // namespace

TEST(Camera, MainIsTheFirstEnabledTaggedCamera) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera("Overlay", {}, IdentityRotation(), "Untagged");
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main";
  Camera* first = MakeCamera("First", {}, IdentityRotation());
  Camera* second = MakeCamera("Second", {}, IdentityRotation());
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), second) << "re-enabled cameras queue behind the others";
  // An inactive object takes its camera out of the running just as disabling the component does.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  world.Step();
  EXPECT_EQ(Camera::main(), nullptr);
  // First is destroyed and Second inactive, which leaves the untagged Overlay: it counts as a
  // camera though it cannot be main.
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  (void)other;
}

TEST(Camera, ActiveCamerasAreVisitedByDepth) {
  World world;
  Camera* top = MakeCamera("Top", {}, IdentityRotation());
  top->depth = 5;
  Camera* base = MakeCamera("Base", {}, IdentityRotation());
  base->depth = -1;
  // Keeps its default depth, which must fall between -1 and 5. The cameras are created in the
  // order Top, Base, Mid, so sorting by creation would fail.
  Camera* mid = MakeCamera("Mid", {}, IdentityRotation());
  std::vector<std::string> order;
  Camera::ForEachActive([&](Camera& c) { order.push_back(c.gameObject()->name); });
  EXPECT_EQ(order, (std::vector<std::string>{"Base", "Mid", "Top"}));
  (void)mid;
}

// Screen 1080 x 1920 (the default), 60 degrees vertical: at 10 units ahead the screen's half
// height is 10 tan 30 = 5.7735 units and its half width 5.7735 * 1080 / 1920 = 3.2476.
struct ProjectionCase {
  const char* name;
  bool orthographic;
  Vector3 cameraPosition;
  // Degrees; a positive x turns the view down and a positive y turns it right.
  Vector3 cameraEuler;
  Vector3 world;
  // x and y in pixels from the lower-left corner, z the distance ahead of the camera in world
  // units.
  Vector3 screen;
};

// In the orthographic case the half height is 5 units and the half width 5 * 0.5625 = 2.8125. So x
// is 540 + 2 / 2.8125 * 540 = 924 and y is 960 + 3 / 5 * 960 = 1536, whatever the depth.
const ProjectionCase kProjectionCases[] = {
    {"straight ahead is the centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {540, 960, 10}},
    {"top edge", false, {0, 0, 0}, {0, 0, 0}, {0, 5.7735f, 10}, {540, 1920, 10}},
    {"right edge: +x is to the right", false, {0, 0, 0}, {0, 0, 0}, {3.2476f, 0, 10}, {1080, 960, 10}},
    {"lower-left corner", false, {0, 0, 0}, {0, 0, 0}, {-3.2476f, -5.7735f, 10}, {0, 0, 10}},
    {"moved camera", false, {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, {540, 960, 10}},
    {"looking down: +z is up the screen", false, {0, 10, 0}, {90, 0, 0}, {0, 0, 5.7735f}, {540, 1920, 10}},
    {"turned right: +x ahead", false, {0, 0, 0}, {0, 90, 0}, {4, 0, 0}, {540, 960, 4}},
    {"behind the camera has negative depth", false, {0, 0, 0}, {0, 0, 0}, {0, 0, -2}, {540, 960, -2}},
    {"orthographic keeps sizes",
     true,
     {0, 0, 0},
     {0, 0, 0},
     {2, 3, 4},
     {540 + 2 / (5 * 0.5625f) * 540, 960 + 3.0f / 5 * 960, 4}},
};

TEST(Camera, WorldToScreenPoint) {
  for (const ProjectionCase& c : kProjectionCases) {
    World world;
    Camera* camera = MakeCamera("Main", c.cameraPosition, Euler(c.cameraEuler));
    camera->orthographic = c.orthographic;
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.5f, c.name);
    // The way back is tried for points ahead only, since a ray starts at the near plane and runs
    // forward.
    if (c.screen.z > 0) {
      ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, kTol, std::string(c.name) + " (back)");
      const Ray ray = camera->ScreenPointToRay(c.screen);
      // Distance along the ray to the point nearest c.world; GetPoint gives c.world back only if
      // the ray passes through it. This relies on a direction of length 1, checked below.
      const float along = glm::dot(c.world - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), c.world, kTol, std::string(c.name) + " (ray)");
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f) << c.name;
      // Measured along forward, not along the ray, because a ray towards a screen edge is slanted
      // and travels further than 0.3 to reach the plane.
      EXPECT_NEAR(glm::dot(ray.origin - c.cameraPosition, camera->transform()->forward()), 0.3f, 1e-3f)
          << c.name << ": the ray starts on the near plane";
    }
  }
}

TEST(Camera, FollowsTheScreenSize) {
  World world;
  Camera* camera = MakeCamera("Main", {}, IdentityRotation());
  world.SetScreenSize(540, 960);
  EXPECT_EQ(camera->pixelWidth(), 540);
  EXPECT_EQ(camera->pixelHeight(), 960);
  // Half the size but the same proportions, so the same world corner lands on the new screen
  // corner.
  ExpectNear(camera->WorldToScreenPoint({3.2476f, 5.7735f, 10}), {540, 960, 10}, 0.5f, "upper-right corner");
  world.SetScreenSize(1920, 1080);  // landscape: same vertical view, wider
  ExpectNear(camera->WorldToScreenPoint({0, 5.7735f, 10}), {960, 1080, 10}, 0.5f, "landscape top");
  // The half width is now 5.7735 * 1920 / 1080 = 10.264 units.
  ExpectNear(camera->WorldToScreenPoint({10.2640f, 0, 10}), {1920, 540, 10}, 0.5f, "landscape right edge");
}

TEST(Camera, RayFromTheCentreGoesAlongForward) {
  World world;
  Camera* camera = MakeCamera("Main", {1, 8, -6}, Euler(50, 20, 0));
  const Ray ray = camera->ScreenPointToRay({540, 960, 0});
  ExpectNear(ray.direction, camera->transform()->forward(), 1e-4f, "direction");
  ExpectNear(ray.origin, Vector3(1, 8, -6) + camera->transform()->forward() * 0.3f, 1e-3f, "origin");
  // A view-projection of the origin lands in clip space within the frustum.
  const Vector4 clip = camera->viewProjectionMatrix() * Vector4(ray.GetPoint(10), 1);
  // Dividing by w gives normalised coordinates, where the screen centre is 0, 0 and visible depths
  // lie between -1 and 1.
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w, 0, 1e-4f);
  EXPECT_GT(clip.z / clip.w, -1);
  EXPECT_LT(clip.z / clip.w, 1);
}
