#pragma once
// Debug-only SDK components: a version label in the screen's corner, and a component that
// removes itself as soon as it exists (a probe that a build strips or keeps it).
#include "platform/component.h"
#include "platform/ui/draw_list.h"

namespace VeltoInternal {

class VeltoSDKDebug : public engine::GuiBehaviour {
 public:
  static constexpr const char* label = "Velto SDK v0.1.8_IronSource debug";

  float fontSize = 30;
  float top = 20;
  float left = 20;
  float screenHeightOfReference = 2048;
  engine::GuiStyle style;

  void OnGUI() override;
  /// Where and how the label is drawn on the current screen (pixels from the top-left, y down).
  engine::Rect LabelRect();
};

class VeltoSDKInternalTest : public engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace VeltoInternal
