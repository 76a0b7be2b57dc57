// Audio players over frames, the mixer and the synthesiser.
#include "platform/audio.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Runs audio sources on clips of known samples, so that each expected position or mixed value can
// be worked out by hand. World steps move playback on, while direct calls to Mix render from the
// current position without moving it. A recording backend then checks the stream that the frames
// themselves produce, and the synthesiser is checked on its own without a world.
std::unique_ptr<AudioClip> Constant(const std::string& name, float value, int samples, int rate = 44100) {
  return std::make_unique<AudioClip>(name, rate, std::vector<float>(static_cast<size_t>(samples), value));
}

class AudioTest : public testing::Test {
 protected:
  AudioSource* MakeSource(AudioClip* clip) {
    AudioSource* s = GameObject::Create("Source")->AddComponent<AudioSource>();
    s->clip = clip;
    return s;
  }
  World world;  // 1/60 s frames
};

TEST_F(AudioTest, ASourceEndsAfterItsLengthOverPitchUnlessLooping) {
  AudioClip* clip = Resources::Add("half", Constant("half", 0.1f, 22050));  // 0.5 s
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    int frames;
    bool playing;
    // Position within the clip in clip seconds, not time elapsed; a source that has ended reads 0.
    float time;
  } cases[] = {
      {"pitch 1, before the end", 1, false, 29, true, 29 / 60.0f},
      {"pitch 1, at the end", 1, false, 30, false, 0},
      {"pitch 2 ends twice as fast", 2, false, 15, false, 0},
      {"pitch 0.5, half-way", 0.5f, false, 30, true, 0.25f},
      {"looping wraps round", 1, true, 45, true, 0.25f},
      {"looping keeps going", 1, true, 600, true, 0},
  };
  // Position is frames / 60 * pitch: 30 frames at pitch 0.5 give 0.25 s. Looping takes it modulo
  // 0.5 s, so 45 frames, 0.75 s, wrap to 0.25 and 600 frames, 10 s, are twenty whole rounds.
  for (const Case& c : cases) {
    AudioSource* s = MakeSource(clip);
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << c.name;
    world.Steps(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing) << c.name;
    EXPECT_NEAR(s->time(), c.time, 1e-4) << c.name;
    Destroy(s->gameObject());
    // Destruction completes at the end of a frame, so this step clears the old source before the
    // next case.
    world.Step();
  }
}

TEST_F(AudioTest, PlaybackFollowsUnscaledTimeAndStopsWithItsObject) {
  AudioClip* clip = Resources::Add("half", Constant("half", 0.1f, 22050));
  AudioSource* s = MakeSource(clip);
  Time::SetTimeScale(0);  // a paused game still plays its sounds
  s->Play();
  world.Steps(30);
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  world.Steps(10);
  s->Play();  // again from the start
  EXPECT_EQ(s->time(), 0);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // an inactive player cannot start
  EXPECT_FALSE(s->isPlaying());

  // Active again, so the missing clip is the one reason left for Play to do nothing.
  s->gameObject()->SetActive(true);
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MixingSumsPlayingSourcesByVolumeAndSkipsSilentOnes) {
  AudioClip* a = Resources::Add("a", Constant("a", 0.25f, 1000));
  AudioClip* b = Resources::Add("b", Constant("b", 0.1f, 1000));
  AudioSource* sa = MakeSource(a);
  AudioSource* sb = MakeSource(b);
  AudioSource* muted = MakeSource(a);
  AudioSource* idle = MakeSource(a);
  (void)idle;
  sb->volume = 0.5f;
  muted->mute = true;
  sa->Play();
  sb->Play();
  muted->Play();

  // Filled with 9 to show that Mix overwrites the buffer instead of adding to what it holds.
  std::vector<float> out(64, 9.0f);
  AudioOutput::Mix(out.data(), 64);
  // 0.25 from a, plus 0.1 * 0.5 from b. The muted source would add another 0.25 if it were mixed.
  for (float v : out) ASSERT_NEAR(v, 0.25f + 0.05f, 1e-6);

  AudioOutput::SetMasterVolume(0.5f);
  AudioOutput::Mix(out.data(), 64);
  EXPECT_NEAR(out[0], 0.15f, 1e-6);
  // Back to full volume, or the loud sum below would be halved to 0.575 and never reach the clamp.
  AudioOutput::SetMasterVolume(1);

  // Loud sums clamp instead of wrapping.
  sb->clip = Resources::Add("loud", Constant("loud", 0.9f, 1000));
  sb->volume = 1;
  // 0.25 + 0.9 = 1.15, which is held at 1.
  AudioOutput::Mix(out.data(), 4);
  EXPECT_EQ(out[0], 1.0f);

  sa->Stop();
  sb->Stop();
  AudioOutput::Mix(out.data(), 4);
  EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioTest, MixingResamplesByPitchAndRateFromThePlaybackPositionAndEndsCleanly) {
  std::vector<float> ramp(100);
  // Sample i holds i / 100, so a mixed value tells which clip position was read.
  for (int i = 0; i < 100; ++i) ramp[static_cast<size_t>(i)] = i / 100.0f;
  AudioClip* clip = Resources::Add("ramp", std::make_unique<AudioClip>("ramp", 22050, ramp));  // half the output rate
  AudioSource* s = MakeSource(clip);
  s->Play();
  std::vector<float> out(8);
  AudioOutput::Mix(out.data(), 8);
  // At half the output rate each output frame moves half a clip sample: frame 1 reads position
  // 0.5, interpolated to 0.005, and frame 2 reads sample 1.
  EXPECT_NEAR(out[1], 0.005f, 1e-6);  // between samples 0 and 1
  EXPECT_NEAR(out[2], 0.01f, 1e-6);

  s->pitch = 2;  // one clip sample per output frame
  AudioOutput::Mix(out.data(), 8);
  // Frame 5 reads sample 5, which also shows that the earlier Mix left the playback position at 0.
  EXPECT_NEAR(out[5], 0.05f, 1e-6);

  // From the current position: 90 samples in, the clip runs out after 10 and the rest is silence.
  s->pitch = 1;
  s->Advance(90.0 / 22050);
  AudioOutput::Mix(out.data(), 8);
  EXPECT_NEAR(out[0], 0.90f, 1e-5);
  s->Advance(0);
  std::vector<float> tail(30);
  AudioOutput::Mix(tail.data(), 30);
  // The 10 samples left last 20 output frames at this rate, so frame 25 lies past the end.
  EXPECT_EQ(tail[25], 0.0f);
}

TEST_F(AudioTest, TheBackendGetsExactlyTheFramesOfTheTimePlayed) {
  class Recorder : public AudioBackend {
   public:
    int sampleRate() const override { return 48000; }
    void Queue(const float* samples, int frames) override { got.insert(got.end(), samples, samples + frames); }
    std::vector<float> got;
  };
  auto owned = std::make_unique<Recorder>();
  // Ownership moves to AudioOutput on the next line; this plain pointer keeps the recording
  // readable.
  Recorder* backend = owned.get();
  AudioOutput::SetBackend(std::move(owned));
  AudioSource* s = MakeSource(Resources::Add("c", Constant("c", 0.5f, 48000 / 4, 48000)));  // 0.25 s
  s->Play();
  world.Steps(60);
  // Each of the 60 frames queues 48000 / 60 = 800 samples.
  ASSERT_EQ(backend->got.size(), 48000u);  // one second, fractions carried between frames
  EXPECT_EQ(backend->got[0], 0.5f);
  EXPECT_NEAR(backend->got[11998], 0.5f, 1e-3);
  // 0.25 s * 48000 = 12000 samples, so this index is the first one after the clip.
  EXPECT_EQ(backend->got[12000], 0.0f);  // the clip ended at 0.25 s
}

TEST(AudioSynthTest, SynthesisedClipsHaveTheirLengthStayInRangeAndRepeat) {
  ToneSpec beep;
  beep.waveform = Waveform::Square;
  beep.frequency = 880;
  beep.endFrequency = 440;
  beep.duration = 0.1f;
  beep.volume = 0.4f;
  auto a = AudioSynth::Tone("beep", beep);
  auto b = AudioSynth::Tone("beep", beep);
  // 0.1 s at 44100 samples a second.
  EXPECT_EQ(a->sampleCount(), 4410);
  EXPECT_NEAR(a->length(), 0.1f, 1e-6);
  EXPECT_EQ(a->samples(), b->samples());
  float peak = 0;
  for (float v : a->samples()) peak = std::max(peak, std::fabs(v));
  // The fades touch the ends and leave the body of the tone at its full volume.
  EXPECT_NEAR(peak, 0.4f, 1e-6);
  EXPECT_EQ(a->samples().front(), 0.0f);  // faded in and out: no click
  EXPECT_EQ(a->samples().back(), 0.0f);

  auto n1 = AudioSynth::Noise("n", 0.05f, 0.3f, 7);
  auto n2 = AudioSynth::Noise("n", 0.05f, 0.3f, 8);
  // Only the last argument differs, and that is enough to change the samples.
  EXPECT_NE(n1->samples(), n2->samples());
  auto chime = AudioSynth::Chime("chime", {523.25f, 659.25f, 783.99f}, 0.2f, 0.5f, 8000);
  // Three notes of 0.2 s at 8000 samples a second, 1600 each, laid end to end.
  EXPECT_EQ(chime->sampleCount(), 3 * 1600);
  EXPECT_EQ(chime->sampleRate(), 8000);
}

}  // namespace
