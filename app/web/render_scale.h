#pragma once
// How many device pixels the page draws per CSS pixel. A phone's screen has 2 or 3; drawing them
// all keeps the picture crisp, but the frame's cost grows with the pixels, and a weak phone (or a
// busy one) loses its frame rate first. So the scale starts at the screen's density, capped by a
// pixel budget, steps down while the frame rate stays below the target (far below it, a step as
// large as the shortfall asks for, so that a slow phone finds its scale in a few seconds and pays
// for few resizes), and climbs back once it has been comfortably above it for a while. Its floor
// is set by the page (a little under one device pixel per CSS pixel: softer, still legible).
#include <algorithm>
#include <cmath>

namespace heist::web {

class RenderScale {
 public:
  static constexpr double kSlowFps = 27;    // below: a step down (the target is 30)
  static constexpr double kRoomyFps = 50;   // at or above, for a while: a step up
  static constexpr double kTargetFps = 30;
  static constexpr double kStepDown = 0.8;  // the smallest step down (about 2/3 the pixels)
  static constexpr double kDeepestStep = 0.5;  // the largest (a quarter of the pixels)
  static constexpr double kStepUp = 1.2;
  static constexpr int kSettleSeconds = 2;  // seconds not judged after a change (the resize itself costs)
  static constexpr int kFirstRiseAfter = 5;  // roomy seconds before a step up
  static constexpr int kLongestRiseAfter = 60;

  /// The scale for a screen of `ratio` device pixels per CSS pixel and this CSS size, within a
  /// budget of `maxPixels` device pixels.
  static double Ceiling(double ratio, double cssWidth, double cssHeight, double maxPixels) {
    return std::min(ratio, std::sqrt(maxPixels / std::max(1.0, cssWidth * cssHeight)));
  }

  /// A new screen (its ceiling and floor); the scale keeps its place below the new ceiling. A
  /// fixed scale is a ceiling equal to the floor.
  void SetLimits(double ceiling, double floor) {
    floor_ = std::min(floor, ceiling);
    const bool first = ceiling_ == 0;
    ceiling_ = ceiling;
    scale_ = first ? ceiling_ : std::clamp(scale_, floor_, ceiling_);
    if (first) settle_ = kSettleSeconds;  // the first seconds load and warm up
  }

  /// One second's frame rate while the game runs; true when the scale changed.
  bool Judge(double fps) {
    if (settle_ > 0) {
      --settle_;
      return false;
    }
    if (fps < kSlowFps) {
      roomy_ = 0;
      if (scale_ <= floor_) return false;
      // Up a step and straight back down: that step costs more than it seemed; wait longer.
      if (justRose_) riseAfter_ = std::min(kLongestRiseAfter, riseAfter_ * 2);
      justRose_ = false;
      // The frame's cost is mostly its pixels: a rate at a quarter of the target asks for about a
      // quarter of them, half the scale.
      const double step = std::clamp(std::sqrt(fps / kTargetFps), kDeepestStep, kStepDown);
      scale_ = std::max(floor_, scale_ * step);
      settle_ = kSettleSeconds;
      return true;
    }
    justRose_ = false;
    if (fps < kRoomyFps || scale_ >= ceiling_) {
      roomy_ = 0;
      return false;
    }
    if (++roomy_ < riseAfter_) return false;
    roomy_ = 0;
    scale_ = std::min(ceiling_, scale_ * kStepUp);
    justRose_ = true;
    settle_ = kSettleSeconds;
    return true;
  }

  double scale() const { return scale_; }
  double ceiling() const { return ceiling_; }
  double floor() const { return floor_; }

 private:
  double scale_ = 1, ceiling_ = 0, floor_ = 1;
  int settle_ = 0, roomy_ = 0, riseAfter_ = kFirstRiseAfter;
  bool justRose_ = false;
};

}  // namespace heist::web
