/*
 * Stores animator parameters and moves the animators' clocks once per frame. Setters go through
 * Use, which finds a parameter by the hash of its name, creates it if needed and refuses a
 * mismatched type. An enabled animator sits in the list of AnimationPass, whose Run calls Advance
 * after LateUpdate; there set triggers are consumed and become lastTrigger_. Setting a trigger
 * also records it in fired_, a separate history that consuming and Rebind leave alone.
 */
#include "platform/animation.h"

#include <algorithm>

#include "platform/active_list.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
constexpr size_t kMaxFired = 32;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

struct AnimationPass {
  ActiveList<Animator> animators;
  int systemId = 0;

  static AnimationPass& Get();
  void Run() {
    const float dt = Time::deltaTime();
    animators.ForEach([dt](Animator& a) { a.Advance(dt); });
  }
};

namespace {
WorldStatic<AnimationPass> g_pass;
}

AnimationPass& AnimationPass::Get() {
  AnimationPass& p = *g_pass;
  // Registers the frame system on first use only; systemId remembers that. The callback looks the
  // pass up through g_pass at each run instead of holding on to p.
  if (!p.systemId) p.systemId = World::Current().AddSystem(FramePhase::AfterLateUpdate, [] { g_pass->Run(); });
  return p;
}

int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  // Reading the characters as unsigned keeps bytes above 127 from being sign-extended, which would
  // change the hash where char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue) {
  const int id = StringToHash(name);
  // Redeclaring leaves the current value alone; the new default takes effect at the next Rebind. A
  // parameter first made by id gets its name here.
  if (Parameter* p = Find(id)) {
    p->type = type;
    p->defaultValue = defaultValue;
    if (p->name.empty()) p->name = name;
    return;
  }
  parameters_.push_back({id, name, type, defaultValue, defaultValue});
}

Animator::Parameter* Animator::Find(int id) {
  for (auto& p : parameters_)
    if (p.id == id) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::Find(int id) const {
  for (const auto& p : parameters_)
    if (p.id == id) return &p;
  return nullptr;
}

// Returns the parameter to write to, or null after a type mismatch, in which case the setters
// change nothing. The pointer goes into parameters_, so it must not be kept: adding another
// parameter can move the storage.
Animator::Parameter* Animator::Use(int id, std::string_view name, AnimatorParameterType type) {
  Parameter* p = Find(id);
  if (!p) {
    parameters_.push_back({id, std::string(name), type, 0, 0});
    return &parameters_.back();
  }
  if (p->name.empty() && !name.empty()) p->name = std::string(name);
  // Ints and floats are both numbers; anything else is a content mistake worth a line.
  const bool numeric = (p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int) &&
                       (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int);
  if (p->type != type && !numeric) {
    Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string()) + "': parameter '" +
                 (p->name.empty() ? std::to_string(id) : p->name) + "' is a " + TypeName(p->type) + ", not a " +
                 TypeName(type) + ".");
    return nullptr;
  }
  return p;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  if (Parameter* p = Use(id, name, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id) const {
  const Parameter* p = Find(id);
  return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) && p->value != 0;
}

void Animator::SetNumber(int id, float value, std::string_view name, AnimatorParameterType type) {
  Parameter* p = Use(id, name, type);
  if (!p) return;
  // The declared type decides, not the setter: SetFloat with 2.7 on an Int parameter stores 2,
  // while SetInteger on a Float parameter stores the number as it is.
  p->value = p->type == AnimatorParameterType::Int ? static_cast<float>(static_cast<int>(value)) : value;
}

float Animator::GetFloat(int id) const {
  const Parameter* p = Find(id);
  return p && (p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int) ? p->value : 0.0f;
}

int Animator::GetInteger(int id) const { return static_cast<int>(GetFloat(id)); }

void Animator::SetTrigger(int id, std::string_view name) {
  Parameter* p = Use(id, name, AnimatorParameterType::Trigger);
  if (!p) return;
  p->value = 1;
  // Drops the oldest record first, so the list stays within the room reserved in OnEnable.
  if (fired_.size() == kMaxFired) fired_.erase(fired_.begin());
  // Uses the stored name, so a trigger set by id is still recorded by name if the name is known.
  // The frame is 0 when no world exists.
  fired_.push_back({id, p->name, World::Exists() ? Time::frameCount() : 0});
}

void Animator::ResetTrigger(int id) {
  Parameter* p = Find(id);
  if (p && p->type == AnimatorParameterType::Trigger) p->value = 0;
}

bool Animator::WasTriggered(std::string_view name) const {
  const int id = StringToHash(name);
  return std::any_of(fired_.begin(), fired_.end(), [id](const FiredTrigger& f) { return f.id == id; });
}

void Animator::Rebind() {
  // Triggers go to 0 whatever default they were declared with, so a rebind cannot fire one.
  for (auto& p : parameters_) p.value = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
  timeInState_ = 0;
  lastTrigger_ = 0;
  timeSinceTrigger_ = 0;
}

void Animator::Advance(float dt) {
  timeInState_ += dt * speed;
  timeSinceTrigger_ += dt * speed;
  // Runs after the clocks have moved, so a trigger consumed now reads as 0 seconds old. If several
  // are set, all are cleared and the one latest in parameters_ becomes lastTrigger_, whatever
  // order they were set in.
  for (auto& p : parameters_)
    if (p.type == AnimatorParameterType::Trigger && p.value != 0) {
      p.value = 0;
      lastTrigger_ = p.id;
      timeSinceTrigger_ = 0;
    }
}

void Animator::OnEnable() {
  AnimationPass::Get().animators.Add(this);
  // The recent-trigger record is a bounded list: its room is taken once, not at the first trigger;
  // so is room for the parameters a controller usually has, made as the game first sets them.
  if (fired_.capacity() < kMaxFired) fired_.reserve(kMaxFired);
  if (parameters_.capacity() < 16) parameters_.reserve(16);
}
void Animator::OnDisable() { AnimationPass::Get().animators.Remove(this); }

}  // namespace engine
