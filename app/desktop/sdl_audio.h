#pragma once
// Sound out through SDL: the mixer's samples of each frame go into a short queue that the audio
// thread drains.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"

namespace heist::desktop {

/// The samples between the game's frames and the device. The main thread pushes, SDL's audio
/// thread pulls; at most `capacity` samples wait, so sound never lags far behind the picture.
class SampleQueue {
 public:
  explicit SampleQueue(size_t capacity) : buffer_(capacity) {}
  /// Adds samples; when full, the oldest are dropped.
  void Push(const float* samples, size_t count);
  /// Fills `out`; what is missing is silence. Returns how many samples were real.
  size_t Pull(float* out, size_t count);
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<float> buffer_;
  size_t head_ = 0, count_ = 0;
};

/// Opens the default output device; null (and a message on stderr) when there is none.
class SdlAudio {
 public:
  static std::unique_ptr<SdlAudio> Open();
  ~SdlAudio();
  /// A backend for the world's mixer that feeds this device; valid while this object lives.
  std::unique_ptr<engine::AudioBackend> MakeBackend();
  int sampleRate() const { return rate_; }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  std::shared_ptr<SampleQueue> queue_;
};

}  // namespace heist::desktop
