#pragma once
// Particle effects: a small CPU simulation the renderer draws as coloured points or quads.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"

namespace engine {

class MeshRenderer;

/// A value drawn uniformly between two bounds for each particle (equal bounds: a constant).
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float constant) : min(constant), max(constant) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape {
  Point,   // from the origin, in random directions
  Sphere,  // from inside a sphere of `radius`, outwards
  Cone,    // from a disc of `radius`, within `angle` degrees of local up
  Box,     // from inside `boxSize`, along local up
  Mesh,    // from the surface of `meshRenderer`'s mesh bounds, outwards
};

enum class SimulationSpace { Local, World };

/// One live particle. Positions are in the system's simulation space.
struct Particle {
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  Color color = Color::White();
  float size = 0;
  float startSize = 0;
  Color startColor = Color::White();
  float lifetime = 0;   // seconds it lives in all
  float remaining = 0;  // seconds left
};

/// Emits and moves particles in the animation pass (after LateUpdate) with the frame's scaled
/// time. With `playOnAwake`, each activation restarts it from scratch, as pooled effects expect.
/// Its random numbers come from its own generator, so effects never shift the game's draws.
class ParticleSystem : public Component {
 public:
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 0;
  };

  // Main settings.
  float duration = 1;  // one emission cycle
  bool loop = true;
  bool playOnAwake = true;
  FloatRange startLifetime{1};
  FloatRange startSpeed{5};
  FloatRange startSize{0.2f};
  Color startColor = Color::White();
  /// With `fadeColor`, a particle's colour runs linearly from startColor to endColor over its life.
  bool fadeColor = false;
  Color endColor = Color::Clear();
  /// Size multiplier at the end of a particle's life (1: constant).
  float endSizeFactor = 1;
  float gravityModifier = 0;  // times (0, -9.81, 0)
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;

  // Emission.
  float rateOverTime = 10;  // particles per second while emitting
  std::vector<Burst> bursts;

  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1;
  float angle = 25;
  Vector3 boxSize{1, 1, 1};
  Ref<MeshRenderer> meshRenderer;

  /// Fixed seed of each play (with the play count mixed in); 0: drawn from the world's seed.
  uint32_t randomSeed = 0;

  /// Starts (or restarts after Stop) emitting; also the particle systems among the children.
  void Play(bool withChildren = true);
  /// Stops emitting; the live particles fly on to the end of their lives unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes every live particle.
  void Clear(bool withChildren = true);
  /// Emits `count` particles at once, playing or not.
  void Emit(int count);
  /// Advances by `seconds` as the animation pass does (tests, previews).
  void Simulate(float seconds);

  /// From Play until it has stopped emitting (Stop, or the end of a one-shot cycle) and its last
  /// particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, oldest first; valid until the next step.
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  /// A particle position in world space.
  Vector3 WorldPosition(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(ParticleSystem&)>& visit);

 private:
  friend struct ParticlePass;
  void Step(float dt);
  /// Emits `count` particles that were born `age` seconds before now (the rest of the step),
  /// spread evenly over the following `spread` seconds of it.
  void Spawn(int count, float age = 0, float spread = 0);
  float Draw(const FloatRange& r) { return r.min + (r.max - r.min) * rng_.Value(); }
  Vector3 RandomDirection();
  void Reseed();

  std::vector<Particle> particles_;
  RandomSource rng_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  uint32_t plays_ = 0;
};

}  // namespace engine
