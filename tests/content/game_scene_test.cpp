// The game scene as the program builds it: the actors' moments of play reach their sounds.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/scenes.h"
#include "game/actors/actor_sounds.h"
#include "game/ui/holder_audio.h"
#include "platform/audio.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Counts the sources in the shared Holder_Audio list that are playing a clip with this name. Clips
// are compared by name, not by object, and null entries and sources without a clip are skipped.
int PlayingWith(const std::string& clipName) {
  int n = 0;
  for (const auto& source : *Holder_Audio::_listOfSources)
    if (source && source->isPlaying() && source->clip && source->clip->name == clipName) ++n;
  return n;
}

TEST(GameScene, PickupKeyCarAndBustPlayTheirSounds) {
  World world;
  heist::content::RegisterAll();
  SceneManager::LoadSceneImmediate(heist::content::kGameScene);
  world.Step();
  auto* pickup = Resources::Load<Holder_Audio>("Sound_Pickup");
  auto* golden = Resources::Load<Holder_Audio>("Sound_GoldenPickup");
  auto* bust = Resources::Load<Holder_Audio>("Sound_Bust");
  ASSERT_TRUE(pickup && golden && bust && pickup->_soundToPlay && golden->_soundToPlay && bust->_soundToPlay);
  // No Step runs between these calls and the counts, so each sound has to start inside its event.
  // A golden pickup that also played the plain sound would raise the first count to 2.
  ActorSounds::onLoot->Invoke(false);
  ActorSounds::onLoot->Invoke(true);
  ActorSounds::onBust->Invoke();
  EXPECT_EQ(PlayingWith(pickup->_soundToPlay->name), 1);
  EXPECT_EQ(PlayingWith(golden->_soundToPlay->name), 1);
  EXPECT_EQ(PlayingWith(bust->_soundToPlay->name), 1);
}

}  // namespace
