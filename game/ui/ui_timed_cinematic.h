#pragma once
// A screen's entrance: its elements pop in one after another over a darkening background; a tap
// shows everything at once.
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/ui.h"

class UI_TimedCinematic : public engine::Behaviour {
 public:
  bool animateOnEnable = false;
  bool initDelay = true;
  std::vector<engine::Ref<engine::Transform>> objectsToScale;
  engine::Ref<engine::Image> backGroundImage;
  /// (element index, seconds held back before it pops)
  std::vector<std::pair<int, float>> delayIndex;
  /// Elements that pop and then vanish.
  std::vector<int> indexToScaleTo0;
  float _rotationSpeed = 30;
  std::vector<engine::Ref<engine::Transform>> objectsToRotate;
  float _imageAlpha = 0.8f;
  float _scale = 1.2f;
  float _upTimer = 0.16f;
  float _downTimer = 0.08f;
  bool hasSkipped = false;

  void OnEnable() override {
    if (animateOnEnable) ScaleObjects();
  }
  void OnDisable() override { StopAllRoutines(); }

  /// Starts the cinematic (the screen framework calls it at every opening of the panel).
  void ScaleObjects();
  void SkipRoutine();

 private:
  engine::Routine ScalingRoutine();
  engine::Routine SingleScale(engine::Ref<engine::Transform> _tr, engine::Vector3 _tVector);
  engine::Routine RotateObjects();
  engine::Routine WatchForSkip();
  engine::Vector3 FinalScale(int _index) const;
};
