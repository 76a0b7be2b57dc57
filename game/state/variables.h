#pragma once
// Shared variables: data assets holding one value each, with listeners and a save-string piece.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/resources.h"

class Listener_Int;
class Listener_Float;
class Listener_String;
class Listener_Bool;
class Listener_Event;

/// Base of the variables; on its own it saves and loads nothing.
class Variables_Behaviour : public engine::DataAsset {
 public:
  /// Name in the save string; unique within one saved list; no ':', '|', '>' or '['.
  std::string variableName;

  virtual void VirtualAfterSerialize() {}
  virtual std::string WriteSaveString() { return ""; }
  virtual void ReadSaveString(const std::string& _saveString) {}

  /// The engine's after-load callback.
  void OnAfterLoad() override { VirtualAfterSerialize(); }
};

/// Listeners are notified from the last registered down to the first. A direct write of
/// runtimeValue notifies nobody.
class Variable_Int : public Variables_Behaviour {
 public:
  int32_t InitValue = 0;
  int32_t runtimeValue = 0;
  std::vector<Listener_Int*> listOfListener;
  /// The values the game can hold; a loaded value outside is brought to the nearer end, with a
  /// warning (a damaged save). Writes during play are not checked.
  int32_t minValue = INT32_MIN;
  int32_t maxValue = INT32_MAX;

  int32_t RuntimeValue() const { return runtimeValue; }
  /// Assigns, then notifies even when the value did not change.
  void SetRuntimeValue(int32_t value);
  void AddValue(int32_t _valueToAdd);
  void SetValue(int32_t _valueToSet);
  void ResetValue();
  void RaiseOnClick() { Raise(); }
  void AddListener(Listener_Int* _new) { listOfListener.push_back(_new); }
  void RemoveListener(Listener_Int* _old);

  void VirtualAfterSerialize() override { runtimeValue = InitValue; }
  std::string WriteSaveString() override;
  void ReadSaveString(const std::string& _saveString) override;

 private:
  void Raise();
};

class Variable_Float : public Variables_Behaviour {
 public:
  float InitValue = 0;
  float runtimeValue = 0;
  std::vector<Listener_Float*> listOfListener;

  float RuntimeValue() const { return runtimeValue; }
  void SetRuntimeValue(float value);
  void AddValue(float _valueToAdd);
  void SetValue(float _valueToSet);
  void ResetValue();
  void RaiseOnClick() { Raise(); }
  void AddListener(Listener_Float* _new) { listOfListener.push_back(_new); }
  void RemoveListener(Listener_Float* _old);

  void VirtualAfterSerialize() override { runtimeValue = InitValue; }

 private:
  void Raise();
};

class Variable_String : public Variables_Behaviour {
 public:
  std::string InitValue;
  std::string runtimeValue;
  std::vector<Listener_String*> listOfListener;

  const std::string& RuntimeValue() const { return runtimeValue; }
  void SetRuntimeValue(const std::string& value);
  /// Appends to the end of the text, then notifies.
  void AddValue(const std::string& _valueToAdd);
  void SetValue(const std::string& _valueToSet);
  void ResetValue();
  void RaiseOnClick() { Raise(); }
  void AddListener(Listener_String* _new) { listOfListener.push_back(_new); }
  void RemoveListener(Listener_String* _old);

  void VirtualAfterSerialize() override { runtimeValue = InitValue; }
  std::string WriteSaveString() override;
  void ReadSaveString(const std::string& _saveString) override;

 private:
  void Raise();
};

/// Unlike the others, a boolean notifies only when its value changes (but InverseBool always).
class Variable_Bool : public Variables_Behaviour {
 public:
  bool InitValue = false;
  bool runtimeValue = false;
  std::vector<Listener_Bool*> listOfListener;

  bool RuntimeValue() const { return runtimeValue; }
  void SetRuntimeValue(bool value);
  void State(bool _state) { SetRuntimeValue(_state); }
  void InverseBool();
  void ResetValue();
  void RaiseOnClick() { Raise(); }
  void AddListener(Listener_Bool* _new) { listOfListener.push_back(_new); }
  void RemoveListener(Listener_Bool* _old);

  void VirtualAfterSerialize() override { runtimeValue = InitValue; }
  std::string WriteSaveString() override;
  /// Only "t" reads as true; listeners are not notified.
  void ReadSaveString(const std::string& _saveString) override;

 private:
  void Raise();
};

class Variable_Color : public Variables_Behaviour {
 public:
  engine::Color InitValue;
  engine::Color runtimeValue;

  engine::Color RuntimeValue() const { return runtimeValue; }
  void SetRuntimeValue(const engine::Color& value) { runtimeValue = value; }

  void VirtualAfterSerialize() override { runtimeValue = InitValue; }
};

/// A value-less signal from any raiser to any number of listeners.
class Variable_Event : public engine::DataAsset {
 public:
  std::vector<Listener_Event*> _listOfEvent;

  void AddListener(Listener_Event* _new) { _listOfEvent.push_back(_new); }
  void RemoveListener(Listener_Event* _old);
  void Raise();
};
