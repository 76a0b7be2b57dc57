#pragma once

namespace engine {

/// Which point of a text block sits at its anchor: the object's position for 3-D texts, the
/// rectangle for interface texts.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace engine
