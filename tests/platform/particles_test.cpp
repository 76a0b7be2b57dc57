// Particle effects: emission, lifetimes, stopping, and the restart of pooled effects.
#include "platform/particles.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

class ParticlesTest : public testing::Test {
 protected:
  // Builds the object inactive so that the settings are in place before the component is
  // activated. The rate is zeroed, so a test gets only the particles it asks for through bursts,
  // Emit or a rate of its own.
  ParticleSystem* Make(bool playOnAwake = true) {
    GameObject* go = GameObject::Create("Sparkle");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->startLifetime = 0.5f;
    ps->rateOverTime = 0;
    go->SetActive(true);
    return ps;
  }
  World world;  // 1/60 s frames
};

TEST_F(ParticlesTest, BurstsAndRateEmitOverTheCycle) {
  ParticleSystem* ps = Make(false);
  ps->loop = false;
  ps->duration = 1;
  ps->startLifetime = 5;
  ps->rateOverTime = 30;
  ps->bursts = {{0, 10}, {0.5f, 5}};
  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 10 + 7);  // the first burst, and 7.5 from the rate
  ps->Simulate(0.5f);
  // At 0.75 s both bursts are out and the rate has given 30 × 0.75 = 22.5, of which 22 are whole
  // particles. The 5 s lifetime keeps the early ones alive.
  EXPECT_EQ(ps->particleCount(), 10 + 5 + 22);
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 10 + 5 + 30) << "the one-shot cycle ends at 1 s";
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "until the last particle dies";
  // Brings the total to 6.25 s, past the 6 s at which a particle born at the very end of the cycle
  // dies.
  ps->Simulate(5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, LoopingRepeatsItsBurstsAndParticlesDieAtTheirLifetime) {
  ParticleSystem* ps = Make(false);
  // The cycle is as long as the lifetime set in Make, so one burst dies just as the next is born
  // and the count stays at 4 instead of growing to 8.
  ps->duration = 0.5f;
  ps->bursts = {{0, 4}};
  ps->Play();
  for (int i = 0; i < 3; ++i) ps->Simulate(0.2f);  // 0.6 s: bursts at 0 and 0.5, the first one dead at 0.5
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticlesTest, StopLetsParticlesFinishAndStopWithClearDropsThem) {
  ParticleSystem* ps = Make(false);
  ps->startLifetime = 1;
  ps->Emit(6);
  ps->Play();
  ps->Stop();
  EXPECT_EQ(ps->particleCount(), 6);
  EXPECT_FALSE(ps->isEmitting());
  world.RunFor(0.5);
  EXPECT_EQ(ps->particleCount(), 6);
  // 0.5 + 0.6 = 1.1 s in all, just past the 1 s lifetime.
  world.RunFor(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->Emit(3);
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, PooledEffectRestartsOnEachActivationAndPlaysItsChildren) {
  ParticleSystem* ps = Make();
  ps->bursts = {{0, 8}};
  GameObject* glow = GameObject::Create("Glow", ps->transform());
  glow->SetActive(false);
  auto* child = glow->AddComponent<ParticleSystem>();
  child->playOnAwake = false;
  glow->SetActive(true);
  // Make has already activated the object, yet the burst set afterwards still fires, because
  // emission starts with this first frame.
  world.Step();
  EXPECT_EQ(ps->particleCount(), 8);
  ps->gameObject()->SetActive(false);
  world.Steps(5);
  EXPECT_EQ(ps->particleCount(), 8) << "an inactive effect does not advance";
  ps->gameObject()->SetActive(true);
  // Reactivation drops the eight old particles at once; the new burst waits for the next frame.
  EXPECT_EQ(ps->particleCount(), 0);
  world.Step();
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_FALSE(child->isPlaying());
  ps->Stop();
  ps->Play();
  EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticlesTest, GravityPullsWorldSpaceParticlesDown) {
  ParticleSystem* ps = Make(false);
  ps->simulationSpace = SimulationSpace::World;
  ps->transform()->SetLocalPosition({3, 10, 0});
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->gravityModifier = 1;
  ps->shape = ParticleShape::Point;
  ps->Emit(1);
  // Each step changes the velocity before the position, so the drop is 0.55 × 9.81, not the 0.5 ×
  // 9.81 of the exact formula.
  for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 3, 1e-5f);
  EXPECT_NEAR(p.position.y, 10 - 9.81f * 0.55f, 1e-3f);  // stepped: sum of k × 0.01 × 9.81, k = 1..10
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
}

TEST(Particles, SameSeedSameParticlesWithoutTouchingTheGamesRandomNumbers) {
  // Returns the particles' x positions followed by one draw from the world's generator, so one
  // comparison covers both.
  auto run = [](uint64_t worldSeed) {
    WorldOptions options;
    options.seed = worldSeed;
    World w(std::move(options));
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Sphere;
    ps->startSpeed = FloatRange(1, 4);
    ps->rateOverTime = 100;
    w.Steps(10);
    std::vector<float> xs;
    for (const Particle& p : ps->particles()) xs.push_back(p.position.x);
    xs.push_back(Random::Value());
    return xs;
  };
  const auto a = run(1), b = run(1);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), 10u);
  WorldOptions options;
  options.seed = 1;
  World w(std::move(options));
  // The first draw of an untouched world with the same seed must equal the draw made after ten
  // frames of emission.
  EXPECT_EQ(a.back(), Random::Value()) << "the effect drew nothing from the world's generator";
}

}  // namespace
