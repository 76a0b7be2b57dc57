/*
 * Keeps a per-world list of enabled cameras and converts points between world space, viewport and
 * pixels. Enabling and disabling a camera edits the list that main() and ForEachActive read. The
 * matrices are rebuilt from the transform and the lens fields on each call, so there is no cached
 * state to refresh when those change. WorldToViewportPoint goes through both matrices, while
 * ScreenToWorldPoint undoes the projection by hand from the same fields, so a change to
 * projectionMatrix has to be matched there.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/active_list.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<ActiveList<Camera>> g_cameras;
}  // namespace

void Camera::OnEnable() { g_cameras->Add(this); }
void Camera::OnDisable() { g_cameras->Remove(this); }

Camera* Camera::main() {
  Camera* found = nullptr;
  g_cameras->ForEach([&](Camera& c) {
    if (!found && c.gameObject()->tag == "MainCamera") found = &c;
  });
  return found;
}

void Camera::ForEachActive(const std::function<void(Camera&)>& visit) {
  // Copied first: sorting by depth must not disturb the enable order main() relies on.
  std::vector<Ref<Camera>> cameras;
  g_cameras->ForEach([&](Camera& c) { cameras.emplace_back(&c); });
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
  // An earlier visit may have destroyed or disabled a camera still waiting in the copy, so each
  // one is checked again just before its turn.
  for (auto& c : cameras)
    if (c && c->isActiveAndEnabled()) visit(*c);
}

int Camera::allCamerasCount() { return static_cast<int>(g_cameras->size()); }

int Camera::pixelWidth() const { return World::Current().screenWidth(); }
int Camera::pixelHeight() const { return World::Current().screenHeight(); }
float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
  // The camera's placement without scale; then z mirrored so that forward (+z) becomes GL's −z.
  const Transform* t = transform();
  const Matrix4 placement = glm::translate(Matrix4(1), t->position()) * glm::mat4_cast(t->rotation());
  // A point 5 units ahead has z = 5 after the inverse and −5 after the mirror.
  return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(placement);
}

Matrix4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
  const Vector4 clip = projectionMatrix() * view;
  // In perspective w is the distance ahead, so a point level with the camera would divide by zero.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
  // Maps pixels to −1..1: on a screen 200 wide, x = 150 gives 0.5.
  const float nx = screen.x / w * 2 - 1, ny = screen.y / h * 2 - 1;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * aspect(), ny * orthographicSize, -screen.z};
  } else {
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the visible height at distance z is z * tan(fov / 2): at 90 degrees and z = 10 the top
    // edge lies 10 units above the axis.
    view = Vector3(nx * t * aspect(), ny * t, -1) * screen.z;
  }
  return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(view, 1));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const Vector3 a = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  // A second point one unit deeper gives the direction in both projections; in orthographic the
  // two differ in depth alone, so the rays are parallel.
  const Vector3 b = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
  return {a, glm::normalize(b - a)};
}

}  // namespace engine
