/*
 * Connects each listener component to the variable or event it watches. Enabling adds the
 * component to that variable's list and disabling takes it out, so a disabled component gets no
 * notifications.
 */
#include "game/state/listeners.h"

#include "platform/log.h"

void Listener_Int::AddToList() {
  // With no variable assigned the component stays idle; assigning one later registers nothing
  // until the next enable or a direct AddToList call.
  if (variableToListen) variableToListen->AddListener(this);
}
void Listener_Int::RemoveFromList() {
  if (variableToListen) variableToListen->RemoveListener(this);
}
void Listener_Float::AddToList() {
  if (variableToListen) variableToListen->AddListener(this);
}
void Listener_Float::RemoveFromList() {
  if (variableToListen) variableToListen->RemoveListener(this);
}
void Listener_String::AddToList() {
  if (variableToListen) variableToListen->AddListener(this);
}
void Listener_String::RemoveFromList() {
  if (variableToListen) variableToListen->RemoveListener(this);
}
void Listener_Bool::AddToList() {
  if (variableToListen) variableToListen->AddListener(this);
}
void Listener_Bool::RemoveFromList() {
  if (variableToListen) variableToListen->RemoveListener(this);
}

void Listener_Bool::OnEventRaised(bool _value) {
  // The log line comes before the bound callbacks, so it precedes anything they log.
  engine::Log::Info(std::string("RAISED RAISED with value : ") + (_value ? "True" : "False"));
  events.Invoke(_value);
}

void Listener_Event::OnEnable() {
  if (eventToListen) eventToListen->AddListener(this);
}
void Listener_Event::OnDisable() {
  if (eventToListen) eventToListen->RemoveListener(this);
}
