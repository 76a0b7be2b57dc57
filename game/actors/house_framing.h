#pragma once
// Places the camera mounts so that the current house fills the screen: its whole width always
// in view, on any screen shape, and again after the screen changes size. The overview mount
// shows all of the house and the street in front of it; the thief's mount follows him up and down
// the house as far as all of it stays in view, and stays centred across it. The rig keeps its own glide, view angle and
// pull-back: only the mounts move.
#include "platform/component.h"
#include "platform/math.h"

class HouseFraming : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> overviewMount;  // the controller's overview mount
  float margin = 0.8f;                           // world units kept clear at each side of the house
  /// Share of the thief's way up the house the view follows, as far as the whole house stays
  /// inside the band.
  float follow = 1;
  /// The screen band the house is framed into, in normalised device y: under the interface's top
  /// bar and above its bottom row.
  float bandBottom = -0.84f, bandTop = 0.64f;

  void LateUpdate() override;

  /// Where the rig's camera must stand to frame the floor rectangle [min, max] (x, z; wall tops at
  /// `height`) looking along `forward` with this vertical field of view and width ÷ height.
  static engine::Vector3 FrameRectangle(const engine::Vector2& min, const engine::Vector2& max, float height,
                                        const engine::Vector3& forward, float fieldOfView, float aspect,
                                        float bandBottom, float bandTop);

 private:
  bool Measure();
  void PlaceMounts();

  const void* level_ = nullptr;
  int screenW_ = 0, screenH_ = 0;
  engine::Vector2 min_{0, 0}, max_{0, 0};
  float height_ = 0;
  engine::Vector3 overviewEye_{0, 0, 0}, playEye_{0, 0, 0};
  float houseMiddleZ_ = 0, houseMinZ_ = 0, houseMaxZ_ = 0;
  float followMin_ = 0, followMax_ = 0;
};
