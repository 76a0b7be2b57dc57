/*
 * Edits a UTF-8 string a whole character at a time. Typed and assigned text both pass through
 * Filter, then Refresh updates the visible widgets before listeners are told. Keyboard input
 * counts only between activation and deactivation, and deactivation reports the final text.
 */
#include "platform/ui/input_field.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui/graphic.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence starting with byte c (1 for a stray continuation byte).
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte, so a two-byte "é" goes as a
// whole.
void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

}  // namespace

// Appends what is acceptable from `typed` to `current`, which is itself neither checked nor
// shortened. For IntegerNumber, "12" plus "-3x" gives "123": the minus is allowed only while the
// result is empty.
std::string InputField::Filter(const std::string& current, const std::string& typed) const {
  std::string out = current;
  size_t count = CodePoints(out);
  for (size_t i = 0; i < typed.size();) {
    // The cap keeps a sequence cut off at the end of the input within the string.
    const size_t len = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    const std::string ch = typed.substr(i, len);
    i += len;
    const unsigned char c0 = static_cast<unsigned char>(ch[0]);
    if (len == 1 && (c0 < 0x20 || c0 == 0x7F)) continue;  // control characters are keys, not text
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (contentType == ContentType::IntegerNumber) {
      const bool digit = len == 1 && c0 >= '0' && c0 <= '9';
      const bool sign = len == 1 && c0 == '-' && out.empty();
      if (!digit && !sign) continue;
    }
    out += ch;
    ++count;
  }
  return out;
}

void InputField::SetText(const std::string& value) {
  const std::string filtered = Filter("", value);
  if (filtered == text_) return;
  text_ = filtered;
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Filter("", value);
  Refresh();
}

void InputField::ActivateInputField() {
  if (!isInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that disables or deselects this field does not fire
  // onEndEdit twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::ProcessKeyboard() {
  if (!focused_) return;
  if (!isInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string next = text_;
  // Backspace goes first to free room under the limit: with a limit of 3, "abc" plus Backspace and
  // "d" becomes "abd", reported as one change.
  if (Input::GetKeyDown(KeyCode::Backspace)) PopCodePoint(next);
  next = Filter(next, Input::inputString());
  if (next != text_) {
    text_ = next;
    Refresh();
    onValueChanged.Invoke(text_);
  }
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Refresh() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine
