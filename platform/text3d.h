#pragma once
// Text placed in the world (floating scores, "KEY!").
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/text_anchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

/// A block of text facing along the object's forward axis. The height of a line in world units is
/// fontSize × characterSize × 0.1 (before the object's scale).
class TextMesh : public Component {
 public:
  std::string text;
  int fontSize = 10;
  float characterSize = 1;
  float lineSpacing = 1;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  bool bold = false;

  /// Line height in local units.
  float lineHeight() const { return static_cast<float>(fontSize) * characterSize * 0.1f; }

  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(TextMesh&)>& visit);
};

}  // namespace engine
