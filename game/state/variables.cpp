/*
 * Implements shared game values that tell registered listeners when they change. Most setters
 * store the value and then call Raise, which walks the listener list from the back. The int,
 * string and bool types also turn themselves into a "name:value" piece of the save and read it
 * back. On loading, each variable is offered pieces meant for others too, so a reader first
 * compares the name and quietly ignores what is not its own.
 */
#include "game/state/variables.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "game/state/listeners.h"
#include "game/state/split_text.h"
#include "platform/log.h"

namespace {

// Decimal 32-bit integer with optional surrounding white space and one leading sign.
bool ParseInt32(const std::string& text, int32_t& out) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  bool negative = false;
  // The index moves past a sign of either kind, but only '-' sets the flag.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Rejects empty or blank text and a sign with no digits.
  if (i == n) return false;
  int64_t value = 0;
  for (; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
    // Checked at each digit so that a long number cannot overflow the 64-bit value. The extra 1
    // lets 2147483648 through, which is the size of INT32_MIN.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  // Turns down 2147483648 without a minus sign, which the loop let pass.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

template <class List, class Listener>
void RemoveFirst(List& list, Listener* old) {
  // Takes out a single entry: a listener registered twice stays registered once, and an unknown
  // one is ignored.
  auto it = std::find(list.begin(), list.end(), old);
  if (it != list.end()) list.erase(it);
}

// Last registered first; the value is read anew for each listener, and a listener may
// unregister others while we walk.
template <class List, class Value>
void NotifyBackwards(List& list, const Value& value) {
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // A callback may have shortened the list. If five listeners shrink to two during the call at
    // index 4, indexes 3 and 2 are skipped and the walk goes on at 1.
    if (i >= static_cast<int>(list.size())) continue;
    if (list[static_cast<size_t>(i)]) list[static_cast<size_t>(i)]->OnEventRaised(value);
  }
}

void ParseError(const std::string& name) { engine::Log::Error("Error trying to parse var " + name); }

}  // namespace

// ---------------------------------------------------------------- Variable_Int

void Variable_Int::SetRuntimeValue(int32_t value) {
  // Listeners are told even when the value is unchanged, unlike with Variable_Bool.
  runtimeValue = value;
  Raise();
}
void Variable_Int::AddValue(int32_t _valueToAdd) {
  // Saved values can sit near the limits (an edited save): hold the sum there rather than wrap.
  const int64_t sum = int64_t{runtimeValue} + _valueToAdd;
  // Adding 1000 to 2147483000 gives 2147483647, not a negative number.
  runtimeValue = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  Raise();
}
void Variable_Int::SetValue(int32_t _valueToSet) {
  runtimeValue = _valueToSet;
  Raise();
}
void Variable_Int::ResetValue() {
  runtimeValue = InitValue;
  Raise();
}
void Variable_Int::RemoveListener(Listener_Int* _old) { RemoveFirst(listOfListener, _old); }
void Variable_Int::Raise() { NotifyBackwards(listOfListener, runtimeValue); }

// The name must not contain ':', because ReadSaveString takes the text before the first one as the
// name.
std::string Variable_Int::WriteSaveString() { return variableName + ":" + std::to_string(runtimeValue); }

void Variable_Int::ReadSaveString(const std::string& _saveString) {
  const std::vector<std::string> parts = SplitText(_saveString, ':');
  // SplitText returns at least one part even for empty text, so parts[0] exists.
  if (parts[0] != variableName) return;
  int32_t value;
  // A missing or unreadable number is logged and the present value stays, with no notification.
  if (parts.size() < 2 || !ParseInt32(parts[1], value)) {
    ParseError(variableName);
    return;
  }
  // With limits 0 and 100, a stored 250 is logged and loaded as 100. The limits apply here on
  // loading, not in the setters above.
  if (value < minValue || value > maxValue) {
    const int32_t kept = std::clamp(value, minValue, maxValue);
    engine::Log::Warning("Out of range var " + variableName + " : " + std::to_string(value) + " loaded as " +
                         std::to_string(kept));
    value = kept;
  }
  runtimeValue = value;
  Raise();
}

// ---------------------------------------------------------------- Variable_Float

void Variable_Float::SetRuntimeValue(float value) {
  runtimeValue = value;
  Raise();
}
void Variable_Float::AddValue(float _valueToAdd) {
  runtimeValue += _valueToAdd;
  Raise();
}
void Variable_Float::SetValue(float _valueToSet) {
  runtimeValue = _valueToSet;
  Raise();
}
void Variable_Float::ResetValue() {
  runtimeValue = InitValue;
  Raise();
}
void Variable_Float::RemoveListener(Listener_Float* _old) { RemoveFirst(listOfListener, _old); }
void Variable_Float::Raise() { NotifyBackwards(listOfListener, runtimeValue); }

// ---------------------------------------------------------------- Variable_String

void Variable_String::SetRuntimeValue(const std::string& value) {
  runtimeValue = value;
  Raise();
}
void Variable_String::AddValue(const std::string& _valueToAdd) {
  runtimeValue += _valueToAdd;
  Raise();
}
void Variable_String::SetValue(const std::string& _valueToSet) {
  runtimeValue = _valueToSet;
  Raise();
}
void Variable_String::ResetValue() {
  runtimeValue = InitValue;
  Raise();
}
void Variable_String::RemoveListener(Listener_String* _old) { RemoveFirst(listOfListener, _old); }
void Variable_String::Raise() { NotifyBackwards(listOfListener, runtimeValue); }

std::string Variable_String::WriteSaveString() { return variableName + ":" + runtimeValue; }

void Variable_String::ReadSaveString(const std::string& _saveString) {
  const std::vector<std::string> parts = SplitText(_saveString, ':');
  if (parts[0] != variableName) return;
  // A piece with the name but no ':' is an error, while "name:" loads as an empty string.
  if (parts.size() < 2) {
    ParseError(variableName);
    return;
  }
  runtimeValue = parts[1];
  Raise();
}

// ---------------------------------------------------------------- Variable_Bool

void Variable_Bool::SetRuntimeValue(bool value) {
  // Setting the same value again is silent, so listeners hear only real changes.
  if (runtimeValue == value) return;
  runtimeValue = value;
  Raise();
}
void Variable_Bool::InverseBool() {
  runtimeValue = !runtimeValue;
  Raise();
}
// Goes through SetRuntimeValue, so resetting a variable already at InitValue notifies nobody.
void Variable_Bool::ResetValue() { SetRuntimeValue(InitValue); }
void Variable_Bool::RemoveListener(Listener_Bool* _old) { RemoveFirst(listOfListener, _old); }
void Variable_Bool::Raise() { NotifyBackwards(listOfListener, runtimeValue); }

std::string Variable_Bool::WriteSaveString() { return variableName + ":" + (runtimeValue ? "t" : "f"); }

void Variable_Bool::ReadSaveString(const std::string& _saveString) {
  const std::vector<std::string> parts = SplitText(_saveString, ':');
  // A piece without a value is skipped without a log entry, unlike in the int and string readers.
  if (parts[0] != variableName || parts.size() < 2) return;
  // Any text other than "t" reads as false. The value is assigned without Raise, so loading does
  // not notify listeners.
  runtimeValue = parts[1] == "t";
}

// ---------------------------------------------------------------- Variable_Event

void Variable_Event::RemoveListener(Listener_Event* _old) { RemoveFirst(_listOfEvent, _old); }

void Variable_Event::Raise() {
  for (int i = static_cast<int>(_listOfEvent.size()) - 1; i >= 0; --i) {
    // The same guard as in NotifyBackwards, for callbacks that unregister listeners during the
    // walk; this loop is separate because RaiseOnCall takes no value.
    if (i >= static_cast<int>(_listOfEvent.size())) continue;
    if (_listOfEvent[static_cast<size_t>(i)]) _listOfEvent[static_cast<size_t>(i)]->RaiseOnCall();
  }
}
