#pragma once
// Walls drawn low once the house has opened: while the roof and the facade are on, the walls
// stand at full height; when those pieces have popped away, the walls sink to a low cut so that
// nobody in a room hides behind the wall in front of it. Only the drawing sinks: the walls'
// colliders keep their full height, so movement and sight are untouched.
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"

class WallCutaway : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> roofAndWalls;  // the reveal's pieces; the walls sink once all are gone
  float lowHeight = 0.8f;                        // walls taller than this are cut down to it
  float duration = 0.35f;

  void Start() override;
  void LateUpdate() override;

  /// 0 while the walls stand full, 1 once they are down.
  float lowered() const { return lowered_; }

 private:
  struct Piece {
    engine::Ref<engine::GameObject> wall;
    float fullHeight;
  };
  bool RevealOver() const;
  std::vector<Piece> pieces_;
  float lowered_ = 0;
};
