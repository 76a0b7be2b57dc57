/*
 * Synthesises clips, tracks the audio sources and mixes them into an output device. Each source
 * enters itself in the shared AudioState when constructed and leaves it when destroyed; the first
 * one also registers RunAudio as a frame system. RunAudio first mixes from the sources' current
 * positions and hands the result to the backend, then advances the positions. That order matters,
 * because Mix reads positions without changing them. Clips made by AudioSynth hold only a recipe
 * and a sample count until their samples are first read.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/frame_loop.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct AudioState {
  bool registered = false;
  // Plain pointers, not owned; the source's destructor takes its entry out.
  std::vector<AudioSource*> sources;  // creation order
  std::unique_ptr<AudioBackend> backend;
  float masterVolume = 1;
  double pendingFrames = 0;  // fractional output frames carried between frames
  std::vector<float> buffer;
};
WorldStatic<AudioState> g_audio;

// Rounds to the nearest sample and turns negative times into 0: 0.05 s at 44100 gives 2205.
int SampleCount(float seconds, int rate) { return std::max(0, static_cast<int>(std::lround(seconds * rate))); }

// Gain of sample i of n: the lower of the fade-in and fade-out ramps, so they may overlap in a
// short note. With n = 100 and release = 10, sample 90 gets 9/10 and sample 99 gets 0, so the note
// ends in silence.
float Envelope(int i, int n, int attack, int release) {
  float e = 1;
  if (attack > 0 && i < attack) e = std::min(e, static_cast<float>(i) / attack);
  if (release > 0 && i >= n - release) e = std::min(e, static_cast<float>(n - 1 - i) / release);
  return std::max(0.0f, e);
}

// A small xorshift so noise is the same on every standard library.
struct NoiseSource {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
  }
};

// Reads between samples by linear interpolation: index 2.25 gives three quarters of sample 2 and
// one quarter of sample 3. Past the last sample it blends towards the first one when looping,
// otherwise towards 0. Out of range is silence.
float Sample(const AudioClip& clip, double index, bool loop) {
  const std::vector<float>& samples = clip.samples();
  const int n = static_cast<int>(samples.size());
  if (n == 0) return 0;
  if (loop) index = std::fmod(index, static_cast<double>(n));
  if (index < 0 || index >= n) return 0;
  const int i0 = static_cast<int>(index);
  const float frac = static_cast<float>(index - i0);
  const float a = samples[static_cast<size_t>(i0)];
  const int i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : -1);
  const float b = i1 >= 0 ? samples[static_cast<size_t>(i1)] : 0.0f;
  return a + (b - a) * frac;
}

void RunAudio() {
  AudioState& s = g_audio.get();
  const float dt = Time::unscaledDeltaTime();
  if (s.backend) {
    s.pendingFrames += static_cast<double>(dt) * s.backend->sampleRate();
    const int frames = static_cast<int>(s.pendingFrames);
    // Only whole frames can be queued, so the fraction is carried over. At 44100 Hz a frame of
    // 1/64 s is worth 689.0625: 689 are queued, and the remainders add up to one extra after 16
    // such frames.
    s.pendingFrames -= frames;
    if (frames > 0) {
      // The buffer grows but does not shrink, so pass on the frame count, not its size.
      if (s.buffer.size() < static_cast<size_t>(frames)) s.buffer.resize(static_cast<size_t>(frames));
      AudioOutput::Mix(s.buffer.data(), frames);
      s.backend->Queue(s.buffer.data(), frames);
    }
  }
  // Outside the backend test, so that clips also run to their end without a device.
  for (size_t i = 0; i < s.sources.size(); ++i)
    if (s.sources[i]->isPlaying()) s.sources[i]->Advance(dt);
}

}  // namespace

// ---------------------------------------------------------------- clips

AudioClip::AudioClip(std::string clipName, int sampleRate, std::vector<float> samples)
    : sampleRate_(std::max(1, sampleRate)), sampleCount_(static_cast<int>(samples.size())), samples_(std::move(samples)) {
  // The parameter has been moved from by now. Its size was read in time because sampleCount_ is
  // declared before samples_, and members are initialised in that order.
  name = std::move(clipName);
}

// The count is given up front so that length() and Play work without synthesising. It must match
// what make returns, since timing uses the count and mixing uses the actual samples.
AudioClip::AudioClip(std::string clipName, int sampleRate, int sampleCount, std::function<std::vector<float>()> make)
    : sampleRate_(std::max(1, sampleRate)), sampleCount_(std::max(0, sampleCount)), make_(std::move(make)) {
  name = std::move(clipName);
}

const std::vector<float>& AudioClip::samples() const {
  if (make_) {
    samples_ = make_();
    // Clearing the function marks the samples as made and frees what it captured.
    make_ = nullptr;
  }
  return samples_;
}

float AudioClip::length() const { return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_); }

namespace {

std::vector<float> ToneSamples(const ToneSpec& spec, int rate) {
  const int n = SampleCount(spec.duration, rate);
  std::vector<float> out(static_cast<size_t>(n));
  const float f1 = spec.endFrequency > 0 ? spec.endFrequency : spec.frequency;
  const int attack = SampleCount(spec.attack, rate), release = SampleCount(spec.release, rate);
  // Seed 0 is replaced because xorshift never leaves the state 0; the noise would be a constant.
  NoiseSource noise{spec.seed ? spec.seed : 1};
  double phase = 0;  // in cycles; integrated so sweeps stay continuous
  for (int i = 0; i < n; ++i) {
    // Runs from 0 on the first sample to 1 on the last, so a sweep reaches its end frequency; a
    // single sample would divide by 0.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    const double freq = spec.frequency + (f1 - spec.frequency) * t;
    const double p = phase - std::floor(phase);
    float v = 0;
    switch (spec.waveform) {
      case Waveform::Sine: v = static_cast<float>(std::sin(2 * kPi * p)); break;
      case Waveform::Square: v = p < 0.5 ? 1.0f : -1.0f; break;
      // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back to -1.
      case Waveform::Triangle: v = static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); break;
      case Waveform::Saw: v = static_cast<float>(2 * p - 1); break;
      case Waveform::Noise: v = noise.Next(); break;
    }
    out[static_cast<size_t>(i)] = v * spec.volume * Envelope(i, n, attack, release);
    phase += freq / rate;
  }
  return out;
}

std::vector<float> ChimeSamples(const std::vector<float>& frequencies, float noteDuration, float volume, int rate) {
  const int per = SampleCount(noteDuration, rate);
  std::vector<float> out(static_cast<size_t>(per) * frequencies.size());
  for (size_t k = 0; k < frequencies.size(); ++k) {
    for (int i = 0; i < per; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Exponential ring-out with a short fade at the end so notes join without a click.
      const float decay = static_cast<float>(std::exp(-4.0 * t / std::max(noteDuration, 1e-3f)));
      const float v = static_cast<float>(std::sin(2 * kPi * frequencies[k] * t));
      out[k * static_cast<size_t>(per) + static_cast<size_t>(i)] =
          v * volume * decay * Envelope(i, per, SampleCount(0.002f, rate), SampleCount(0.01f, rate));
    }
  }
  return out;
}

}  // namespace

// Synthesis waits for the first read of the samples (AudioClip's lazy form).
std::unique_ptr<AudioClip> AudioSynth::Tone(const std::string& name, const ToneSpec& spec, int rate) {
  return std::make_unique<AudioClip>(name, rate, SampleCount(spec.duration, rate),
                                     [spec, rate] { return ToneSamples(spec, rate); });
}

std::unique_ptr<AudioClip> AudioSynth::Noise(const std::string& name, float duration, float volume, uint32_t seed,
                                             int rate) {
  ToneSpec spec;
  spec.waveform = Waveform::Noise;
  spec.duration = duration;
  spec.volume = volume;
  spec.seed = seed;
  return Tone(name, spec, rate);
}

std::unique_ptr<AudioClip> AudioSynth::Chime(const std::string& name, const std::vector<float>& frequencies,
                                             float noteDuration, float volume, int rate) {
  // Must be computed as in ChimeSamples, which rounds each note before multiplying; rounding the
  // total duration could give a different count.
  const int count = SampleCount(noteDuration, rate) * static_cast<int>(frequencies.size());
  // Captured by value, since the function may run long after the caller's list is gone.
  return std::make_unique<AudioClip>(name, rate, count, [frequencies, noteDuration, volume, rate] {
    return ChimeSamples(frequencies, noteDuration, volume, rate);
  });
}

// ---------------------------------------------------------------- sources

AudioSource::AudioSource() {
  AudioOutput::EnsureSystem();
  g_audio->sources.push_back(this);
}

AudioSource::~AudioSource() { std::erase(g_audio->sources, this); }

void AudioSource::Play() {
  position_ = 0;
  // A clip without samples, or a source that is disabled or inactive, does not start; position_
  // has been reset by then all the same.
  playing_ = clip.get() != nullptr && clip->sampleCount() > 0 && isActiveAndEnabled();
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
}

void AudioSource::Advance(double seconds) {
  if (!playing_ || !clip) return;
  // A negative pitch counts as 0: the clip stands still rather than running backwards.
  position_ += seconds * std::max(0.0f, pitch);
  const double length = clip->length();
  // The tolerance lets a sum of frame times that falls short by a rounding error count as the end.
  if (position_ < length - 1e-9) return;
  if (loop && length > 0) {
    // Keeps the overshoot so loops stay in time: 1.02 s into a 1 s clip becomes 0.02 s, not 0.
    position_ = std::fmod(position_, length);
  } else {
    playing_ = false;
    position_ = 0;
  }
}

// ---------------------------------------------------------------- output

void AudioOutput::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  AudioState& s = g_audio.get();
  const int outRate = sampleRate();
  for (const AudioSource* src : s.sources) {
    if (!src->isPlaying() || src->mute || !src->clip) continue;
    const AudioClip& clip = *src->clip;
    const float gain = std::clamp(src->volume, 0.0f, 1.0f) * s.masterVolume;
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves 0.5
    // each time.
    const double step = std::max(0.0f, src->pitch) * clip.sampleRate() / outRate;
    const double start = src->position() * clip.sampleRate();
    for (int i = 0; i < frames; ++i) out[i] += Sample(clip, start + step * i, src->loop) * gain;
  }
  // Clamped once after summing. Sources at 0.8, 0.8 and -0.8 add up to 0.8; clamping after each
  // would leave 0.2.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioOutput::sampleRate() {
  const auto& b = g_audio->backend;
  return b ? b->sampleRate() : AudioSynth::kSampleRate;
}

void AudioOutput::SetBackend(std::unique_ptr<AudioBackend> backend) {
  EnsureSystem();
  g_audio->backend = std::move(backend);
  // The carried fraction was counted at the old backend's rate, so it is dropped. A null backend
  // is allowed and turns output off.
  g_audio->pendingFrames = 0;
}

AudioBackend* AudioOutput::backend() { return g_audio->backend.get(); }
float AudioOutput::masterVolume() { return g_audio->masterVolume; }
void AudioOutput::SetMasterVolume(float volume) { g_audio->masterVolume = std::clamp(volume, 0.0f, 1.0f); }

int AudioOutput::playingCount() {
  int n = 0;
  for (const AudioSource* src : g_audio->sources) n += src->isPlaying() ? 1 : 0;
  return n;
}

void AudioOutput::EnsureSystem() {
  AudioState& s = g_audio.get();
  if (s.registered) return;
  s.registered = true;
  World::Current().AddSystem(FramePhase::AfterLateUpdate, RunAudio);
}

}  // namespace engine
