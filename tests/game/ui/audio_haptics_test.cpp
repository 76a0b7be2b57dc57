// Sound effects from a pool of 16 players, the music player and its switch, haptic feedback and
// its switch, and the game's synthesised sounds.
#include <vector>

#include <gtest/gtest.h>

#include "content/screens/game_ui.h"
#include "game/ui/holder_audio.h"
#include "platform/engine.h"
#include "platform/haptics.h"

using namespace engine;

namespace {

// Checks which audio player a sound gets and when it stays silent. Effects share the static list
// of players: a free one is reused, a new one is made while there are fewer than 16, and after
// that the least recently used is cut off. Music has its own player outside that list and follows
// its switch when told to. The same switch idea is then tested for haptic feedback, where one
// service passes types on to the device.
class Sounds : public testing::Test {
 protected:
  World world;
  // These are plain members and not loaded through Resources, so the tests set runtimeValue
  // themselves.
  Variable_Bool soundOn, musicOn;
  // The fixture owns both clips; the holders are only given their addresses, so the clips have to
  // stay alive while sounds play.
  std::unique_ptr<AudioClip> clip = AudioSynth::Tone("Beep", ToneSpec{});
  std::unique_ptr<AudioClip> longClip = AudioSynth::Chime("Tune", {440, 550, 660, 880}, 0.5f, 0.3f);

  Holder_Audio* Effect(Variable_Bool* _switch = nullptr, float _randomPitch = 0) {
    auto h = std::make_unique<Holder_Audio>();
    h->_soundToPlay = clip.get();
    h->_volume = 0.7f;
    h->_randomPitch = _randomPitch;
    h->relatedBool = _switch;
    // The counter gives each effect a resource name of its own.
    return Resources::Add("Effect" + std::to_string(++made), std::move(h));
  }
  int made = 0;
};

TEST_F(Sounds, ASwitchedOffSoundPlaysNothingAndOneWithoutASwitchAlwaysPlays) {
  soundOn.runtimeValue = false;
  Holder_Audio* gated = Effect(&soundOn);
  gated->PlayClip();
  // A sound that is switched off must not even create a player.
  EXPECT_TRUE(Holder_Audio::_listOfSources->empty());
  Holder_Audio* free = Effect();
  free->PlayClip();
  ASSERT_EQ(Holder_Audio::_listOfSources->size(), 1u);
  // The raw pointer stays usable below because the second sound adds a player and does not replace
  // this one.
  AudioSource* s = Holder_Audio::_listOfSources->front().get();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume, 0.7f);
  EXPECT_EQ(s->clip.get(), clip.get());
  EXPECT_EQ(s->gameObject()->name, "AudioSource_0");
  soundOn.runtimeValue = true;
  gated->PlayClip();
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), 2u) << "the first player is still busy";
}

TEST_F(Sounds, AFilledPoolPlaysSixteenSoundsAtOnceWithoutMakingAPlayer) {
  Holder_Audio::FillPool();
  ASSERT_EQ(Holder_Audio::_listOfSources->size(), 16u);
  EXPECT_EQ(Holder_Audio::_listOfSources->back()->gameObject()->name, "AudioSource_15");
  // This is a copy, so it still shows the original players and their order after the sounds have
  // run.
  const std::vector<engine::Ref<AudioSource>> made = *Holder_Audio::_listOfSources;
  Holder_Audio* effect = Effect();
  for (int i = 0; i < 16; ++i) effect->PlayClip();
  EXPECT_EQ(*Holder_Audio::_listOfSources, made) << "each sound took the next idle player, in the order made";
  for (const auto& s : made) EXPECT_TRUE(s->isPlaying());
  Holder_Audio::FillPool();  // a later level's start finds the pool full and leaves it so
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), 16u);
}

TEST_F(Sounds, SeventeenSoundsInOneFrameLeaveSixteenPlayersTheLastReusingTheFirst) {
  Holder_Audio* effect = Effect();
  // The pool was not filled beforehand, so each of these calls finds the earlier players busy and
  // makes one more.
  for (int i = 0; i < 16; ++i) effect->PlayClip();
  ASSERT_EQ(Holder_Audio::_listOfSources->size(), 16u);
  AudioSource* first = Holder_Audio::_listOfSources->front().get();
  EXPECT_EQ(first->gameObject()->name, "AudioSource_0");
  // The step moves the playing clips forward, so a time near 0 afterwards shows a restart.
  world.Step();
  effect->PlayClip();
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), 16u);
  EXPECT_EQ(Holder_Audio::_listOfSources->back().get(), first) << "the least recently used, moved to the end";
  EXPECT_NEAR(first->time(), 0.0f, 1e-6f) << "cut off and started again";
  world.RunFor(1.0);  // every clip has ended: a free player is reused, none is added
  effect->PlayClip();
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), 16u);
}

TEST_F(Sounds, ASoundWithoutRandomPitchKeepsThePitchOfItsPlayer) {
  Holder_Audio* pitched = Effect(nullptr, 0.3f);
  pitched->PlayClip();
  AudioSource* s = Holder_Audio::_listOfSources->front().get();
  const float pitch = s->pitch;
  EXPECT_NE(pitch, 1.0f);
  // A random pitch of 0.3 spreads around 1, from 0.7 to 1.3.
  EXPECT_GE(pitch, 0.7f);
  EXPECT_LE(pitch, 1.3f);
  // The wait frees the player, so the next sound reuses it instead of making a second one with a
  // pitch of its own.
  world.RunFor(1.0);
  Holder_Audio* plain = Effect();
  plain->PlayClip();
  ASSERT_EQ(Holder_Audio::_listOfSources->size(), 1u);
  // A holder with no random pitch leaves the pitch alone, so the value drawn earlier is still
  // there.
  EXPECT_EQ(s->pitch, pitch);
}

TEST_F(Sounds, TheMusicSwitchStartsStopsAndRestartsTheMusicFromTheStart) {
  Holder_Audio music;
  music._soundToPlay = longClip.get();
  music.isMusic = true;
  // Looping keeps the tune running through the half second below, so only the switch can stop it.
  music._isLooping = true;
  music.relatedBool = &musicOn;
  // The switch is set before the call: despite its name, InvertMusicState does not flip the value
  // here but brings the player in line with it.
  musicOn.runtimeValue = true;
  music.InvertMusicState();
  AudioSource* player = Holder_Audio::_musicSource->get();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->loop);
  EXPECT_EQ(player->gameObject()->name, "AudioSource_0_music");
  EXPECT_TRUE(Holder_Audio::_listOfSources->empty()) << "the music is not pooled";
  world.RunFor(0.5);
  musicOn.runtimeValue = false;
  music.InvertMusicState();
  EXPECT_FALSE(player->isPlaying());
  musicOn.runtimeValue = true;
  music.InvertMusicState();
  EXPECT_TRUE(player->isPlaying());
  // Exactly 0 and not about 0.5: switching on again starts the tune over instead of resuming it.
  EXPECT_EQ(player->time(), 0.0f);
}

TEST_F(Sounds, ADelayedSoundPlaysAfterItsDelay) {
  Holder_Audio* effect = Effect();
  effect->_delay = 0.5f;
  effect->PlayDelayClip();
  // 0.45 is still short of the delay of 0.5; the next 0.1 brings the total to 0.55 and past it.
  world.RunFor(0.45);
  EXPECT_TRUE(Holder_Audio::_listOfSources->empty());
  world.RunFor(0.1);
  EXPECT_EQ(Holder_Audio::_listOfSources->size(), 1u);
}

TEST_F(Sounds, TheGameSoundsAreSynthesisedAndTiedToTheirSwitches) {
  heist::screens::GameSounds s = heist::screens::MakeGameSounds(&soundOn, &musicOn);
  const std::vector<Holder_Audio*> all = {s.pickup, s.goldenPickup, s.key,     s.car,   s.bust,
                                          s.button, s.chest,        s.spotted, s.coins, s.music};
  for (Holder_Audio* h : all) {
    // An assertion that ends the test is needed here, since the next lines read through the
    // pointer.
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->_soundToPlay);
    EXPECT_GT(h->_soundToPlay->length(), 0.04f);
    // The tune hangs on the music switch and the other sounds on the sound switch, so a player can
    // silence one without the other.
    EXPECT_EQ(h->relatedBool, h == s.music ? &musicOn : &soundOn);
    // The length is known before the samples are made (they are made on first read) and must be
    // what they turn out to be: players loop and stop by it.
    const int promised = h->_soundToPlay->sampleCount();
    EXPECT_EQ(static_cast<int>(h->_soundToPlay->samples().size()), promised) << h->_soundToPlay->name;
  }
  // Each moment has a cue of its own: no two clips are the same sound.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_NE(all[i]->_soundToPlay->samples(), all[j]->_soundToPlay->samples()) << i << " and " << j;
  EXPECT_TRUE(s.music->isMusic);
  EXPECT_TRUE(s.music->_isLooping);
  EXPECT_GE(s.music->_soundToPlay->length(), 12.0f) << "a tune that does not come round every few seconds";
}

TEST(Haptics, EveryTypeReachesTheDeviceWhileTheSwitchIsOnAndNoneWhileOff) {
  World world;
  Variable_Bool hapticOn;
  HapticFeedbackService* service = HapticFeedbackService::Current();
  // The service keeps the address of this local variable, so the variable has to live as long as
  // haptics are played here.
  service->hapticBool = &hapticOn;
  for (bool on : {true, false}) {
    hapticOn.runtimeValue = on;
    // The history is shared by both rounds; without clearing it, the eight entries of the first
    // would count in the second.
    Haptics::ClearHistory();
    for (int type = 0; type <= 7; ++type) {
      Holder_Haptic h;
      h.typeOfHaptic = type;
      h.PlayHaptic();
    }
    ASSERT_EQ(Haptics::History().size(), on ? 8u : 0u);
    // While the switch is off the history is empty, so the condition on `on` also keeps the index
    // inside it. While it is on, entry n must hold type n, in the order played.
    for (int type = 0; on && type <= 7; ++type)
      EXPECT_EQ(static_cast<int>(Haptics::History()[static_cast<size_t>(type)].type), type);
  }
  hapticOn.runtimeValue = true;
  // The variable is on again but the service itself is disabled, and that alone must block the
  // feedback.
  service->SetEnabled(false);
  Haptics::ClearHistory();
  Holder_Haptic light;
  light.typeOfHaptic = 1;
  light.PlayHaptic();
  EXPECT_TRUE(Haptics::History().empty()) << "the main screen switches the service off with the switch";
  // A disabled service is still found, so asking for the current one does not create a second.
  EXPECT_EQ(HapticFeedbackService::Current(), service) << "one service per scene";
}

}  // namespace
