#pragma once
// Cameras: where the world is seen from, and the mapping between the world and screen pixels.
#include <functional>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

/// A half-line: origin plus a unit direction.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

/// Sees along its transform's forward (+z), y up. Every enabled camera on an active object is drawn
/// each frame, lowest `depth` first, over the whole screen. Pixel coordinates are those of the
/// screen (World::screenWidth/Height), from the bottom-left corner, y up.
class Camera : public Behaviour {
 public:
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60;
  /// Half the height seen, in world units (orthographic).
  float orthographicSize = 5;
  bool orthographic = false;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.17f, 0.23f, 0.33f, 1};
  /// Layers drawn (bit n = layer n). By default every layer but the interface models' (5), which
  /// the interface camera draws inside the screens that hold them.
  uint32_t cullingMask = ~(uint32_t{1} << 5);
  /// Draw order among cameras: higher draws later, over the lower ones.
  float depth = 0;

  void OnEnable() override;
  void OnDisable() override;

  /// The first enabled camera on an active object tagged "MainCamera" (in the order they were
  /// enabled), or null.
  static Camera* main();
  /// Every enabled camera on an active object, by depth, then in the order they were enabled.
  static void ForEachActive(const std::function<void(Camera&)>& visit);
  static int allCamerasCount();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// World to camera space: x right, y up, looking down −z (the usual GL view).
  Matrix4 worldToCameraMatrix() const;
  /// Camera space to clip space, depth −1 (near) to 1 (far).
  Matrix4 projectionMatrix() const;
  Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  /// Pixels (x, y) and, in z, the distance in front of the camera along its forward axis (negative
  /// behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// 0..1 across the screen in x and y; z as WorldToScreenPoint.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  /// The world point at pixel (x, y) lying z units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  /// The ray from the camera through pixel (x, y) (z ignored), starting on the near plane.
  Ray ScreenPointToRay(const Vector3& screen) const;
};

}  // namespace engine
