/*
 * Bridges shared variables to callbacks bound in the scene. The engine's enable and disable calls
 * drive registration, a variable's Raise then calls OnEventRaised on each registered component,
 * and that invokes the bound event with the value. The four value listeners differ only in type,
 * apart from the bool one, which also logs; the event listener passes no value.
 */
#pragma once
// Listener components: registered with their variable while enabled, they pass each
// notification on to the events bound in the scene.
#include "game/state/game_events.h"
#include "game/state/variables.h"
#include "platform/component.h"

class Listener_Int : public engine::Behaviour {
 public:
  // Set this before the component is enabled and change it only while disabled: RemoveFromList
  // works on whatever it points to at that moment, so a swap in between would leave the component
  // registered with the former variable.
  Variable_Int* variableToListen = nullptr;
  GameEvent_Int events;

  void OnEnable() override { AddToList(); }
  void OnDisable() override { RemoveFromList(); }
  void AddToList();
  void RemoveFromList();
  void OnEventRaised(int32_t _value) { events.Invoke(_value); }
};

class Listener_Float : public engine::Behaviour {
 public:
  Variable_Float* variableToListen = nullptr;
  GameEvent_Float events;

  void OnEnable() override { AddToList(); }
  void OnDisable() override { RemoveFromList(); }
  void AddToList();
  void RemoveFromList();
  void OnEventRaised(float _value) { events.Invoke(_value); }
};

class Listener_String : public engine::Behaviour {
 public:
  Variable_String* variableToListen = nullptr;
  GameEvent_String events;

  void OnEnable() override { AddToList(); }
  void OnDisable() override { RemoveFromList(); }
  void AddToList();
  void RemoveFromList();
  void OnEventRaised(const std::string& _value) { events.Invoke(_value); }
};

class Listener_Bool : public engine::Behaviour {
 public:
  Variable_Bool* variableToListen = nullptr;
  GameEvent_Bool events;

  void OnEnable() override { AddToList(); }
  void OnDisable() override { RemoveFromList(); }
  void AddToList();
  void RemoveFromList();
  /// Logs "RAISED RAISED with value : True|False" first.
  void OnEventRaised(bool _value);
};

class Listener_Event : public engine::Behaviour {
 public:
  Variable_Event* eventToListen = nullptr;
  GameEvent_Base eventToCall;

  void OnEnable() override;
  void OnDisable() override;
  void RaiseOnCall() { eventToCall.Invoke(); }
};
