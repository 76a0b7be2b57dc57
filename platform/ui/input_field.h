#pragma once
// A one-line text entry widget.
#include <string>

#include "platform/events.h"
#include "platform/ui/selectable.h"

namespace engine {

class Text;

enum class ContentType { Standard, IntegerNumber };

/// A click focuses it; while focused it takes the characters typed on the keyboard
/// (Input::inputString), Backspace removes the last character, and Return or selecting anything
/// else ends the edit. `textComponent` shows the text; `placeholder` shows while it is empty.
class InputField final : public Selectable {
 public:
  void OnEnable() override { Refresh(); }
  void OnDisable() override { DeactivateInputField(); }

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  /// Characters at most; 0 = no limit.
  int characterLimit = 0;
  /// IntegerNumber accepts digits and a leading minus sign only.
  ContentType contentType = ContentType::Standard;
  /// Each change of the text, by typing or SetText.
  BoundEvent<std::string> onValueChanged;
  /// The text when an edit ends.
  BoundEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  /// Sets the text (limited and filtered like typing); notifies when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  /// Ends the edit (onEndEdit) if focused.
  void DeactivateInputField();

  /// Applies this frame's keyboard input; the event system calls it for the selected field.
  void ProcessKeyboard();

  void OnPointerClick() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }

 private:
  std::string Filter(const std::string& current, const std::string& typed) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
