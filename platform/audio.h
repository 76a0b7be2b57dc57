#pragma once
// Sound: clips synthesised in code, players on scene objects, and the mixer that feeds a device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/resources.h"

namespace engine {

/// Mono PCM samples (−1..1) at a sample rate. A data asset, so content can register clips by name.
class AudioClip final : public DataAsset {
 public:
  AudioClip(std::string clipName, int sampleRate, std::vector<float> samples);
  /// A clip of `sampleCount` samples that `make` computes on the first read of `samples()`: a
  /// run without a sound device never pays for synthesising what it never plays. Main thread only.
  AudioClip(std::string clipName, int sampleRate, int sampleCount, std::function<std::vector<float>()> make);

  int sampleRate() const { return sampleRate_; }
  int sampleCount() const { return sampleCount_; }
  /// Seconds at pitch 1.
  float length() const;
  const std::vector<float>& samples() const;

 private:
  int sampleRate_;
  int sampleCount_;
  mutable std::function<std::vector<float>()> make_;
  mutable std::vector<float> samples_;
};

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Parameters of one synthesised note.
struct ToneSpec {
  Waveform waveform = Waveform::Sine;
  float frequency = 440;   // Hz at the start
  float endFrequency = 0;  // Hz at the end (a sweep); 0 = same as frequency
  float duration = 0.2f;   // seconds
  float volume = 0.5f;     // peak amplitude, 0..1
  float attack = 0.005f;   // seconds of fade-in
  float release = 0.05f;   // seconds of fade-out at the end
  uint32_t seed = 1;       // for Noise
};

/// Makes clips from parameters; the same parameters give the same samples everywhere.
class AudioSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static std::unique_ptr<AudioClip> Tone(const std::string& name, const ToneSpec& spec, int sampleRate = kSampleRate);
  static std::unique_ptr<AudioClip> Noise(const std::string& name, float duration, float volume, uint32_t seed = 1,
                                          int sampleRate = kSampleRate);
  /// Notes one after the other, each `noteDuration` long and ringing out with a decay.
  static std::unique_ptr<AudioClip> Chime(const std::string& name, const std::vector<float>& frequencies,
                                          float noteDuration, float volume, int sampleRate = kSampleRate);
};

/// Plays a clip. Time advances with unscaled frame time × pitch from the frame Play is called; a
/// clip that is not looping stops by itself after length / pitch seconds. Disabling the
/// component or deactivating its object stops it.
class AudioSource final : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;
  void OnDisable() override { Stop(); }

  /// The clip played; reads as null if the clip asset is destroyed.
  Ref<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  /// 0..1 (clamped when mixed).
  float volume = 1;
  /// Playback speed (and so pitch), at least 0.
  float pitch = 1;

  /// Plays the clip from the start (again, if it was playing). Without a clip nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip.
  float time() const { return static_cast<float>(position_); }

  // Used by the mixer.
  double position() const { return position_; }
  void Advance(double seconds);

 private:
  bool playing_ = false;
  double position_ = 0;
};

/// A sound device fed by the mixer each frame (SDL or the browser); headless runs have none, or
/// a NullAudioBackend that only counts.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int sampleRate() const = 0;
  /// `frames` mono samples for the time of one frame, −1..1. Called on the main thread.
  virtual void Queue(const float* samples, int frames) = 0;
};

class NullAudioBackend final : public AudioBackend {
 public:
  explicit NullAudioBackend(int rate = AudioSynth::kSampleRate) : rate_(rate) {}
  int sampleRate() const override { return rate_; }
  void Queue(const float* samples, int frames) override { framesQueued += frames; }
  int64_t framesQueued = 0;

 private:
  int rate_;
};

/// The world's audio output. Each frame (after LateUpdate) it mixes the playing sources for the
/// frame's time into the backend, if one is set, and then advances every playing source.
class AudioOutput {
 public:
  /// Mixes every playing, unmuted source from its current position into `out` (overwritten):
  /// the sum of each clip resampled to the output rate by pitch, times its volume and the master
  /// volume, clamped to −1..1. Sources are not advanced.
  static void Mix(float* out, int frames);
  /// The output rate: the backend's, or AudioSynth::kSampleRate without one.
  static int sampleRate();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend* backend();
  static float masterVolume();
  static void SetMasterVolume(float volume);
  /// Sources that are playing now, in creation order.
  static int playingCount();
  /// Makes sure the world advances sources each frame (sources call it).
  static void EnsureSystem();
};

}  // namespace engine
