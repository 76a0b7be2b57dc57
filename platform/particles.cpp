#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/active_list.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/render_data.h"
#include "platform/world.h"

namespace engine {

struct ParticlePass {
  ActiveList<ParticleSystem> systems;
  int systemId = 0;
  uint64_t seeds = 0;
  static ParticlePass& Get();
};

namespace {
WorldStatic<ParticlePass> g_pass;
constexpr float kGravity = 9.81f;
}  // namespace

ParticlePass& ParticlePass::Get() {
  ParticlePass& p = *g_pass;
  if (!p.systemId)
    p.systemId = World::Current().AddSystem(FramePhase::AfterLateUpdate, [] {
      const float dt = Time::deltaTime();
      g_pass->systems.ForEach([dt](ParticleSystem& s) { s.Step(dt); });
    });
  return p;
}

void ParticleSystem::ForEachActive(const std::function<void(ParticleSystem&)>& visit) {
  ParticlePass::Get().systems.ForEach(visit);
}

void ParticleSystem::OnEnable() {
  ParticlePass::Get().systems.Add(this);
  if (playOnAwake) {
    particles_.clear();
    playing_ = false;
    Play(false);
  }
}

void ParticleSystem::OnDisable() { ParticlePass::Get().systems.Remove(this); }

void ParticleSystem::Reseed() {
  // Without a fixed seed: the world's seed and the count of effects started in this world, so a
  // run replays exactly and no effect takes numbers from the game's generator.
  uint64_t seed;
  if (randomSeed) {
    seed = randomSeed ^ (static_cast<uint64_t>(plays_) << 32);
  } else {
    seed = World::Current().options().seed * 0x9E3779B97F4A7C15ull + ++ParticlePass::Get().seeds;
  }
  rng_.Seed(seed);
}

namespace {
// The systems below `t` (inactive ones too), depth-first, without building a list.
template <class Visit>
void ForEachSystemBelow(const Transform* t, const ParticleSystem* self, Visit&& visit) {
  for (const auto& c : t->gameObject()->components())
    if (auto* s = detail::ComponentCast<ParticleSystem>::Of(c.get()); s && s->isAlive() && s != self) visit(*s);
  for (const Transform* child : t->children()) ForEachSystemBelow(child, self, visit);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
  // Room for a burst or two, once, so that a pooled effect replayed in play does not grow it.
  if (particles_.capacity() == 0) particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 256)));
  if (!playing_) {
    time_ = 0;
    emitDebt_ = 0;
    ++plays_;
    Reseed();
  } else if (!emitting_) {
    time_ = 0;  // stopped but particles still alive: a new cycle
    emitDebt_ = 0;
  }
  playing_ = emitting_ = true;
  if (withChildren) ForEachSystemBelow(transform(), this, [](ParticleSystem& child) { child.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
  if (particles_.empty()) playing_ = false;
  if (withChildren) ForEachSystemBelow(transform(), this, [clear](ParticleSystem& child) { child.Stop(false, clear); });
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  if (!emitting_) playing_ = false;
  if (withChildren) ForEachSystemBelow(transform(), this, [](ParticleSystem& child) { child.Clear(false); });
}

void ParticleSystem::Emit(int count) {
  if (plays_ == 0 && !playing_) {
    ++plays_;
    Reseed();
  }
  Spawn(count);
}

void ParticleSystem::Simulate(float seconds) { Step(seconds); }

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Vector3 ParticleSystem::RandomDirection() {
  // Uniform on the sphere: height uniform in [-1, 1], angle uniform around.
  const float z = rng_.Value() * 2 - 1;
  const float a = rng_.Value() * glm::two_pi<float>();
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::Spawn(int count, float age, float spread) {
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const Transform* t = transform();
  for (int i = 0; i < count; ++i) {
    Vector3 pos(0), dir(0, 1, 0);
    bool worldPlaced = false;
    switch (shape) {
      case ParticleShape::Point: dir = RandomDirection(); break;
      case ParticleShape::Sphere:
        dir = RandomDirection();
        pos = dir * (radius * std::cbrt(rng_.Value()));
        break;
      case ParticleShape::Cone: {
        const float a = rng_.Value() * glm::two_pi<float>();
        const float r = radius * std::sqrt(rng_.Value());
        const float tilt = glm::radians(angle) * std::sqrt(rng_.Value());
        pos = {r * std::cos(a), 0, r * std::sin(a)};
        dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
        break;
      }
      case ParticleShape::Box: pos = (Vector3(rng_.Value(), rng_.Value(), rng_.Value()) - 0.5f) * boxSize; break;
      case ParticleShape::Mesh: {
        const MeshRenderer* mr = meshRenderer.get();
        const MeshFilter* mf = mr ? mr->GetComponent<MeshFilter>() : nullptr;
        if (!mf) {
          dir = RandomDirection();
          break;
        }
        // A point on the surface of the mesh's box, leaving outwards from its centre.
        const Bounds b = mf->mesh.bounds();
        Vector3 u = Vector3(rng_.Value(), rng_.Value(), rng_.Value()) * 2.0f - 1.0f;
        const int face = static_cast<int>(rng_.NextU32() % 3);
        u[face] = u[face] < 0 ? -1.0f : 1.0f;
        const Vector3 local = b.center + u * b.extents;
        pos = mr->transform()->TransformPoint(local);
        dir = mr->transform()->TransformDirection(glm::length(u) > 0 ? glm::normalize(u) : Vector3(0, 1, 0));
        worldPlaced = true;
        break;
      }
    }
    Particle p;
    if (simulationSpace == SimulationSpace::World) {
      if (!worldPlaced) {
        pos = t->TransformPoint(pos);
        dir = t->TransformDirection(dir);
      }
    } else if (worldPlaced) {
      pos = t->InverseTransformPoint(pos);
      dir = t->InverseTransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * Draw(startSpeed);
    p.lifetime = p.remaining = std::max(1e-4f, Draw(startLifetime));
    p.size = p.startSize = Draw(startSize);
    p.color = p.startColor = startColor;
    // Born part-way through the step: already that much older and further on.
    const float born = age + (count > 0 ? spread * (static_cast<float>(count - i) - 0.5f) / count : 0);
    p.remaining -= born;
    if (p.remaining <= 0) continue;
    p.position += p.velocity * born;
    particles_.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0) return;
  // Move and age what is alive.
  Vector3 gravity(0, -kGravity * gravityModifier, 0);
  if (simulationSpace == SimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
  std::erase_if(particles_, [&](Particle& p) {
    p.remaining -= dt;
    if (p.remaining <= 0) return true;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float f = 1 - p.remaining / p.lifetime;
    if (fadeColor) {
      const Color& a = p.startColor;
      p.color = {Lerp(a.r, endColor.r, f), Lerp(a.g, endColor.g, f), Lerp(a.b, endColor.b, f),
                 Lerp(a.a, endColor.a, f)};
    }
    p.size = p.startSize * Lerp(1, endSizeFactor, f);
    return false;
  });
  // Then emit for this step: the rate, and the bursts whose time falls inside it.
  if (emitting_) {
    float from = time_;
    float left = dt;
    const float cycle = std::max(duration, 1e-3f);
    while (left > 0 && emitting_) {
      const float to = std::min(from + left, cycle);
      // Step time left once this segment is done; none unless the cycle ended inside the step
      // (computed so, rounding can never leave a sliver that loops forever).
      const float after = to < cycle ? 0.0f : std::max(0.0f, left - (to - from));
      for (const Burst& b : bursts)
        if (b.time >= from && b.time < to) Spawn(b.count, after + (to - b.time));
      emitDebt_ += rateOverTime * (to - from);
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Spawn(n, after, to - from);
      left = after;
      from = to;
      if (from >= cycle) {
        if (loop) {
          from = 0;
        } else {
          emitting_ = false;
        }
      }
    }
    time_ = from;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
