#pragma once
// What the renderer draws: mesh and sprite renderers and lights. The render layer of each is its
// game object's layer (layer 5 is the interface camera's).
#include <cstddef>
#include <functional>
#include <string>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/material.h"
#include "platform/math.h"

namespace engine {

/// Base of everything drawn with a material. Switched on and off with SetEnabled.
class Renderer : public Component {
 public:
  /// The material as shared with other renderers; setting it drops a private copy made before.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
  }
  /// This renderer's own material: the first call replaces the shared material with a private
  /// copy, later calls return that copy. Null when there is no material.
  const MaterialPtr& material();
  /// Same as SetSharedMaterial (assigning does not copy).
  void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
  /// True once material() made the private copy that is now in use.
  bool hasPrivateMaterial() const { return ownsMaterial_; }

  /// Draw order among transparent surfaces and sprites; higher draws later.
  int sortingOrder = 0;

  /// World-space bounds of what is drawn, as of now.
  virtual Bounds bounds() const = 0;

 private:
  MaterialPtr material_;
  bool ownsMaterial_ = false;
};

/// Draws the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  bool castShadows = true;
  /// Set by content on scenery that neither moves nor changes its look once built (floors, walls
  /// at their final height, furniture, the surroundings): the renderer merges such meshes into a
  /// few large buffers made once, and makes them again when what they hold changes. Clear it
  /// before animating the object.
  bool isStatic = false;
  // Each one made keeps room for itself in the list of enabled renderers (see ActiveList::Join).
  MeshRenderer();
  ~MeshRenderer() override;
  Bounds bounds() const override;

  void OnEnable() override;
  void OnDisable() override;
  /// Every enabled renderer on an active object, in the order they were enabled.
  static void ForEachActive(const std::function<void(MeshRenderer&)>& visit);
};

/// A flat picture facing the camera or lying in the x/y plane (markers, lamp sprites).
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;  // picture name; empty draws a plain quad
  Color color = Color::White();
  Vector2 size{1, 1};  // in local units
  bool flipX = false, flipY = false;
  /// Always turned towards the camera rather than lying in its plane.
  bool billboard = false;
  SpriteRenderer();
  ~SpriteRenderer() override;
  Bounds bounds() const override;

  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(SpriteRenderer&)>& visit);
  /// Enabled sprites the list holds without growing: at least as many as there are sprites.
  static size_t ActiveListCapacity();
};

enum class LightType { Directional, Point, Spot };

/// A light source; its colour tints what it reaches.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;      // point and spot
  float spotAngle = 30;  // full cone angle in degrees, spot only
  Light();
  ~Light() override;

  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(Light&)>& visit);
};

}  // namespace engine
