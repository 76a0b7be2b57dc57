/*
 * Turns control points into curve segments and a table of cumulative arc length, then answers
 * lookups by inverting that table. Changing the control points or the spacing ends in a full
 * rebuild, so segments, table, length and point count stay in step. Lookups by fraction or index
 * are converted to metres; a binary search finds the table piece holding that distance, and
 * interpolation gives the curve parameter to evaluate.
 */
#include "platform/path.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
constexpr float kSamplesPerMetre = 20.0f;
constexpr int kMinSamplesPerSegment = 8;
constexpr int kMaxSamplesPerSegment = 100000;
constexpr float kMergeDistance = 1e-5f;
// Keeps the point count, plus one for an open end, within int: 2^30 + 1 is below 2^31.
constexpr double kMaxPointCount = 1 << 30;
}  // namespace

Path::Path(std::vector<OrientedPoint> controlPoints, bool loop, PathCurve curve) : curve_(curve) {
  SetControlPoints(std::move(controlPoints), loop);
}

void Path::SetControlPoints(std::vector<OrientedPoint> controlPoints, bool loop) {
  control_.clear();
  // Measures against the last kept point, not the previous input, so a run of tiny steps collapses
  // onto its first point and keeps that one's rotation. Coinciding neighbours would give equal
  // knots, and Evaluate divides by knot differences.
  for (const OrientedPoint& p : controlPoints)
    if (control_.empty() || glm::distance(control_.back().position, p.position) > kMergeDistance) control_.push_back(p);
  // A loop closes by itself; an authored copy of the first point would make a zero-length segment.
  while (loop && control_.size() > 1 &&
         glm::distance(control_.back().position, control_.front().position) <= kMergeDistance)
    control_.pop_back();
  loop_ = loop;
  Rebuild();
}

void Path::ComputePoints(float spacing, float resolution) {
  assert(spacing > 0 && resolution > 0);
  spacingRequest_ = spacing > 0 ? spacing : 0.1f;
  resolution_ = resolution > 0 ? resolution : 1.0f;
  Rebuild();
}

void Path::Rebuild() {
  segments_.clear();
  samples_.clear();
  length_ = 0;
  actualSpacing_ = 0;
  const int n = static_cast<int>(control_.size());
  numPoints_ = n == 0 ? 0 : 1;
  if (n < 2) return;

  // An open path mirrors the second point through the first: points at x = 0 and 3 give -3 for
  // index -1. A loop wraps, with a second modulo because % keeps the sign: -1 of 4 points becomes
  // 3.
  auto at = [&](int i) -> Vector3 {
    if (loop_) return control_[static_cast<size_t>(((i % n) + n) % n)].position;
    if (i < 0) return 2.0f * control_[0].position - control_[1].position;
    if (i >= n) return 2.0f * control_[n - 1].position - control_[n - 2].position;
    return control_[static_cast<size_t>(i)].position;
  };
  const int segmentCount = loop_ ? n : n - 1;
  segments_.reserve(static_cast<size_t>(segmentCount));
  for (int s = 0; s < segmentCount; ++s) {
    Segment seg;
    for (int k = 0; k < 4; ++k) seg.p[k] = at(s - 1 + k);
    seg.knot[0] = 0;
    for (int k = 1; k < 4; ++k)  // centripetal: knots advance by the square root of the chord
      seg.knot[k] = seg.knot[k - 1] + std::sqrt(glm::distance(seg.p[k - 1], seg.p[k]));
    seg.from = control_[static_cast<size_t>(s)].rotation;
    seg.to = control_[static_cast<size_t>((s + 1) % n)].rotation;
    segments_.push_back(seg);
  }

  samples_.push_back({0.0f, 0, 0.0f});
  double distance = 0;
  for (int s = 0; s < segmentCount; ++s) {
    const Segment& seg = segments_[static_cast<size_t>(s)];
    int pieces = 1;
    if (curve_ == PathCurve::CatmullRom) {
      const float wanted = std::ceil(glm::distance(seg.p[1], seg.p[2]) * kSamplesPerMetre * resolution_);
      // Clamped while still a float, since converting an oversized value to int is undefined. At
      // resolution 1 a 3 m chord gets 60 pieces; a 0.25 m one wants 5 but gets 8.
      pieces = static_cast<int>(std::clamp(wanted, float(kMinSamplesPerSegment), float(kMaxSamplesPerSegment)));
    }
    Vector3 previous = Evaluate(s, 0.0f);
    for (int k = 1; k <= pieces; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(pieces);
      const Vector3 q = Evaluate(s, u);
      distance += glm::distance(previous, q);
      samples_.push_back({static_cast<float>(distance), s, u});
      previous = q;
    }
  }
  length_ = static_cast<float>(distance);
  if (length_ <= 0) return;
  // A 10 m length at a requested 0.3 rounds to 33 intervals of about 0.303: 34 points when open,
  // 33 on a loop. A spacing longer than the path still leaves one interval.
  const double count = std::clamp(std::round(distance / spacingRequest_), 1.0, kMaxPointCount);
  actualSpacing_ = static_cast<float>(distance / count);
  numPoints_ = static_cast<int>(count) + (loop_ ? 0 : 1);
}

Vector3 Path::Evaluate(int segment, float u) const {
  const Segment& s = segments_[static_cast<size_t>(segment)];
  if (curve_ == PathCurve::Linear) return glm::mix(s.p[1], s.p[2], u);
  // Barry–Goldman pyramid: exact for any knot spacing.
  const float* t = s.knot;
  const float tt = t[1] + u * (t[2] - t[1]);
  auto lerp = [tt](const Vector3& a, const Vector3& b, float ta, float tb) {
    return (tb - tt) / (tb - ta) * a + (tt - ta) / (tb - ta) * b;
  };
  const Vector3 a1 = lerp(s.p[0], s.p[1], t[0], t[1]);
  const Vector3 a2 = lerp(s.p[1], s.p[2], t[1], t[2]);
  const Vector3 a3 = lerp(s.p[2], s.p[3], t[2], t[3]);
  const Vector3 b1 = lerp(a1, a2, t[0], t[2]);
  const Vector3 b2 = lerp(a2, a3, t[1], t[3]);
  return lerp(b1, b2, t[1], t[2]);
}

OrientedPoint Path::PointAt(int segment, float u) const {
  const Segment& s = segments_[static_cast<size_t>(segment)];
  OrientedPoint out;
  out.position = Evaluate(segment, u);
  constexpr float h = 1e-3f;
  // A central difference inside the segment, one-sided at its ends because u is clamped.
  Vector3 tangent = Evaluate(segment, std::min(1.0f, u + h)) - Evaluate(segment, std::max(0.0f, u - h));
  if (glm::length(tangent) < 1e-7f) tangent = s.p[2] - s.p[1];
  const Vector3 up = glm::slerp(s.from, s.to, u) * Vector3(0, 1, 0);
  out.rotation = LookRotation(tangent, up);
  return out;
}

OrientedPoint Path::GetPointAtDistance(float metres) const {
  if (control_.empty()) return {};
  if (samples_.size() < 2 || length_ <= 0) return control_.front();
  float d = metres;
  if (loop_) {
    // fmod keeps the sign, so -2 on a 10 m loop stays -2 and then becomes 8; exactly 10 gives 0,
    // the start.
    d = std::fmod(d, length_);
    if (d < 0) d += length_;
  } else {
    d = std::clamp(d, 0.0f, length_);
  }
  auto it = std::lower_bound(samples_.begin() + 1, samples_.end(), d,
                             [](const Sample& s, float value) { return s.distance < value; });
  if (it == samples_.end()) --it;
  const Sample& end = *it;
  const Sample& start = *(it - 1);
  // Across a boundary the previous sample sits at u = 1 of the earlier segment, the same place as
  // u = 0 of this one.
  const float u0 = start.segment == end.segment ? start.u : 0.0f;
  const float span = end.distance - start.distance;
  const float f = span > 0 ? std::clamp((d - start.distance) / span, 0.0f, 1.0f) : 0.0f;
  return PointAt(end.segment, u0 + f * (end.u - u0));
}

OrientedPoint Path::GetPoint(float t) const {
  const float wrapped = loop_ ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
  return GetPointAtDistance(wrapped * length_);
}

OrientedPoint Path::GetPointAtIndex(int index) const {
  if (numPoints_ <= 0) return {};
  if (loop_) {
    index = ((index % numPoints_) + numPoints_) % numPoints_;
  } else {
    index = std::clamp(index, 0, numPoints_ - 1);
    // Uses the stored length, as index times the rounded spacing could miss the end slightly.
    if (index == numPoints_ - 1) return GetPointAtDistance(length_);
  }
  return GetPointAtDistance(static_cast<float>(static_cast<double>(index) * actualSpacing_));
}

}  // namespace engine
