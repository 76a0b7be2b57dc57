#pragma once
// Authored paths (police patrols): control points joined by a curve and looked up by arc length.
#include <vector>

#include "platform/math.h"

namespace engine {

/// A position and the rotation of something standing there facing along the path.
struct OrientedPoint {
  Vector3 position{0, 0, 0};
  Quaternion rotation = IdentityRotation();
};

/// How consecutive control points are joined.
enum class PathCurve {
  /// Centripetal Catmull-Rom: passes through every control point, without cusps or overshooting
  /// loops between unevenly spaced points. Open ends continue the first and last chord.
  CatmullRom,
  /// Straight segments between control points.
  Linear,
};

/// An ordered list of control points (position + rotation each), open or closed into a loop.
///
/// The curve is measured once, when the points are computed: `ComputePoints(spacing,
/// resolution)` stores an arc-length table (a few samples per metre, scaled by the resolution) and
/// fixes the computed points, evenly spaced along the curve. Computed points are not stored but
/// evaluated on demand from that table, so a fine spacing (0.001 on a 50 m path gives 50 001
/// points) costs no memory; every lookup is O(log samples) and allocation-free.
///
/// Rotations face along the curve's tangent; the up direction comes from the authored rotations,
/// blended between the two control points around the lookup.
class Path {
 public:
  Path() = default;
  /// Computes the points at the default spacing (0.1) and resolution (1).
  Path(std::vector<OrientedPoint> controlPoints, bool loop, PathCurve curve = PathCurve::CatmullRom);

  /// Replaces the control points and recomputes with the last spacing and resolution. Consecutive
  /// control points closer than 1e-5 (and, on a loop, a last point equal to the first) are merged.
  void SetControlPoints(std::vector<OrientedPoint> controlPoints, bool loop);
  const std::vector<OrientedPoint>& controlPoints() const { return control_; }
  PathCurve curve() const { return curve_; }

  /// Measures the curve and fixes the computed points. `spacing` (> 0, metres) is the distance
  /// between consecutive points along the curve, adjusted slightly so that they divide the length
  /// evenly. `resolution` (> 0) scales the measuring samples: 1 gives 20 per metre of chord and at
  /// least 8 per segment; higher values measure curved segments more exactly.
  void ComputePoints(float spacing, float resolution);

  /// Number of computed points: length / spacing + 1 on an open path (both ends included), one
  /// fewer on a loop (the end is the start). 1 for a single control point, 0 for none.
  int NumPoints() const { return numPoints_; }
  /// The computed point at `index`; out-of-range indices clamp on an open path and wrap on a loop.
  OrientedPoint GetPointAtIndex(int index) const;
  /// The point at `t` of the arc length (0 = start, 1 = end); t clamps to 0..1 on an open path and
  /// wraps on a loop (1.25 is 0.25 of the way round).
  OrientedPoint GetPoint(float t) const;
  OrientedPoint GetPointAtTime(float t) const { return GetPoint(t); }
  /// The point `metres` along the curve (clamped, or wrapped on a loop).
  OrientedPoint GetPointAtDistance(float metres) const;

  bool isLoop() const { return loop_; }
  /// Arc length in metres, closing segment included on a loop.
  float length() const { return length_; }
  /// The spacing actually used between computed points.
  float spacing() const { return actualSpacing_; }
  float resolution() const { return resolution_; }

 private:
  struct Segment {
    Vector3 p[4];  // neighbours around the segment p[1] → p[2]
    float knot[4];
    Quaternion from, to;
  };
  struct Sample {
    float distance;  // arc length at the end of this sample's piece
    int segment;
    float u;  // curve parameter inside the segment at that distance
  };

  void Rebuild();
  Vector3 Evaluate(int segment, float u) const;
  OrientedPoint PointAt(int segment, float u) const;

  std::vector<OrientedPoint> control_;
  bool loop_ = false;
  PathCurve curve_ = PathCurve::CatmullRom;
  float spacingRequest_ = 0.1f;
  float resolution_ = 1.0f;

  std::vector<Segment> segments_;
  std::vector<Sample> samples_;  // samples_[0] is the start
  float length_ = 0;
  float actualSpacing_ = 0;
  int numPoints_ = 0;
};

}  // namespace engine
