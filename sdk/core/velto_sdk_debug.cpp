#include "sdk/core/velto_sdk_debug.h"

#include "platform/input.h"
#include "platform/object.h"

namespace VeltoInternal {

engine::Rect VeltoSDKDebug::LabelRect() {
  const float screenHeight = static_cast<float>(engine::Screen::height());
  // A zero reference height would make the scale infinite; fall back to pixel units.
  const float scale = screenHeightOfReference > 0 ? screenHeight / screenHeightOfReference : 1.0f;
  style.fontSize = static_cast<int>(scale * fontSize);
  style.textColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
  // The safe area is measured y up from the bottom; the label wants its inset from the top.
  const engine::Rect safe = engine::Screen::safeArea();
  const float topInset = screenHeight - (safe.y + safe.height);
  return engine::Rect(safe.x + scale * left, topInset + scale * top, 0, 0);
}

void VeltoSDKDebug::OnGUI() {
  const engine::Rect rect = LabelRect();
  engine::GuiLabel::Draw(rect, label, style);
}

void VeltoSDKInternalTest::Awake() { engine::Destroy(this); }

}  // namespace VeltoInternal
