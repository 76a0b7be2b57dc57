#pragma once
// Animators: the parameters that pose a model. The game sets them; the renderer reads them to
// pick and time the pose (run, crouch, a one-shot after a trigger).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// Named parameters with defaults, a state clock and the triggers fired. Parameters set without
/// being declared are declared on the spot with a zero default. A trigger stays set until the
/// animation pass at the end of the frame consumes it (or ResetTrigger clears it).
class Animator : public Component {
 public:
  /// The id of a parameter name; the same name always gives the same id.
  static int StringToHash(std::string_view name);

  /// Names the pose set the renderer uses for this model ("Thief", "Police", ...).
  std::string controller;
  /// Multiplies the state clock.
  float speed = 1;

  /// Declares a parameter and its default (Rebind returns to it); redeclaring updates the default.
  void AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0);
  bool HasParameter(std::string_view name) const { return Find(StringToHash(name)) != nullptr; }

  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetBool(int id, bool value) { SetBool(id, value, {}); }
  /// For a trigger: whether it is set and not yet consumed.
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value) {
    SetNumber(StringToHash(name), value, name, AnimatorParameterType::Float);
  }
  void SetFloat(int id, float value) { SetNumber(id, value, {}, AnimatorParameterType::Float); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) {
    SetNumber(StringToHash(name), static_cast<float>(value), name, AnimatorParameterType::Int);
  }
  void SetInteger(int id, int value) { SetNumber(id, static_cast<float>(value), {}, AnimatorParameterType::Int); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
  void SetTrigger(int id) { SetTrigger(id, {}); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);

  /// Back to the default state: every parameter to its default, no trigger set, the state clock
  /// and the last one-shot cleared. The list of fired triggers is kept.
  void Rebind();

  /// Scaled seconds since the last Rebind (or the first enable), times `speed`; advances in the
  /// animation pass while enabled.
  float timeInState() const { return timeInState_; }
  /// The trigger consumed last, 0 if none since Rebind, and seconds since it was consumed.
  int lastTrigger() const { return lastTrigger_; }
  float timeSinceTrigger() const { return timeSinceTrigger_; }

  struct FiredTrigger {
    int id;
    std::string name;  // empty when set by id only
    int frame;
  };
  /// The most recent SetTrigger calls (up to 32), oldest first.
  const std::vector<FiredTrigger>& recentTriggers() const { return fired_; }
  /// Whether `name` was fired at least once and is among the recent triggers.
  bool WasTriggered(std::string_view name) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Parameter {
    int id;
    std::string name;
    AnimatorParameterType type;
    float value;
    float defaultValue;
  };
  friend struct AnimationPass;
  Parameter* Find(int id);
  const Parameter* Find(int id) const;
  Parameter* Use(int id, std::string_view name, AnimatorParameterType type);
  void SetBool(int id, bool value, std::string_view name);
  void SetNumber(int id, float value, std::string_view name, AnimatorParameterType type);
  void SetTrigger(int id, std::string_view name);
  void Advance(float dt);

  std::vector<Parameter> parameters_;
  std::vector<FiredTrigger> fired_;
  float timeInState_ = 0;
  int lastTrigger_ = 0;
  float timeSinceTrigger_ = 0;
};

}  // namespace engine
