#pragma once
// What the autoplay bot foresees of the police: where each policeman's vision cone and each
// security camera's beam will be over the next moment, and whether a walk would be seen.
#include <array>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

class Policeman;
class PoliceCameraScript;

namespace heist::app {

/// The look-ahead, in frames of the headless clock: long enough to cross a beam or slip past the
/// edge of a cone, short enough that a patrol is still predictable.
inline constexpr float kForecastStep = 1.0f / 60.0f;
inline constexpr int kForecastSteps = 48;

/// Where the thief stands at each step of the look-ahead; step 0 is now.
using Track = std::array<engine::Vector3, kForecastSteps + 1>;

/// A walk along `corners` from `from` at the thief's speed; `still` delays it by the frame the box
/// takes to open.
void WalkAlong(const engine::Vector3& from, const std::vector<engine::Vector3>& corners, bool still, Track& out);

/// A rectangle on the floor: centre, heading (radians; a positive yaw turns +z towards +x) and
/// half sizes along its own right (x) and forward (z).
struct FloorRect {
  float cx = 0, cz = 0, yaw = 0, hx = 0, hz = 0;
};

/// The police of one level as the bot sees them coming: each patrol walked on as the game and its
/// agent would walk it, each camera's sweep carried on from what it has been seen to do.
class PoliceForecast {
 public:
  /// The policemen and the cameras (those under `level`) to watch; null entries are skipped.
  void Watch(const std::vector<engine::Ref<engine::GameObject>>& police, engine::GameObject* level);
  /// Once a frame: what the forecast cannot read from the game (pauses begun, sweep directions).
  void Observe(double now);
  /// Where every cone and beam will be at each step from now, for the police who could reach a
  /// body of half size `body` that walks from `thief` at the thief's speed: those too far away to
  /// see him within the look-ahead are left out (they would never see such a walk).
  void Forecast(double now, const engine::Vector3& thief, float body);
  /// Whether a body of half size `body` walking `walk` would be seen after step 0 and up to step
  /// `steps` (step 0 is settled: this frame's contacts use where everyone stands now). The walk
  /// starts where the last Forecast was told the thief stands, with the same `body`.
  bool Seen(const Track& walk, float body, int steps = kForecastSteps) const;

 private:
  struct Officer {
    engine::Ref<Policeman> cop;
    float coneX = 0, coneZ = 0, coneHX = 0, coneHZ = 0;  // the cone in his own frame
    engine::LayerMask blockers = 0;                      // what hides the thief from him
    double pauseSince = -1;                              // when his pause at a path's end began
    // This frame's forecast: his eye and his cone along two headings (a half turn may go
    // either way).
    Track eye;
    std::array<FloorRect, kForecastSteps + 1> coneA, coneB;
  };
  struct Camera {
    engine::Ref<PoliceCameraScript> camera;
    engine::Ref<engine::BoxCollider> beam;
    float lastM = 0;
    int direction = 0;  // -1, +1, 0 while not yet seen moving
    double holdSince = -1;
    bool seen = false;
    // This frame's forecast: the beams it may cast at each step.
    std::array<std::vector<FloorRect>, kForecastSteps + 1> beams;
  };

  std::vector<Officer> officers_;
  std::vector<Camera> cameras_;
};

}  // namespace heist::app
