#include "app/desktop/sdl_audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>


namespace heist::desktop {

void SampleQueue::Push(const float* samples, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t cap = buffer_.size();
  for (size_t i = 0; i < count; ++i) {
    buffer_[(head_ + count_) % cap] = samples[i];
    if (count_ < cap) {
      ++count_;
    } else {
      head_ = (head_ + 1) % cap;
    }
  }
}

size_t SampleQueue::Pull(float* out, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t n = std::min(count, count_);
  for (size_t i = 0; i < n; ++i) out[i] = buffer_[(head_ + i) % buffer_.size()];
  head_ = (head_ + n) % buffer_.size();
  count_ -= n;
  std::fill(out + n, out + count, 0.0f);
  return n;
}

size_t SampleQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

namespace {

class QueueBackend final : public engine::AudioBackend {
 public:
  QueueBackend(std::shared_ptr<SampleQueue> queue, int rate) : queue_(std::move(queue)), rate_(rate) {}
  int sampleRate() const override { return rate_; }
  void Queue(const float* samples, int frames) override {
    if (frames > 0) queue_->Push(samples, static_cast<size_t>(frames));
  }

 private:
  std::shared_ptr<SampleQueue> queue_;
  int rate_;
};

// ALSA's library writes its own lines to stderr while SDL looks for a sound card (eight of them
// when there is none); the line Open writes says it once. SDL loads the library by this name, so
// the handler set on it here is the one SDL's calls meet.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}

void NoSound(const char* what) {
  std::fprintf(stderr, "heist: no sound device, the game plays silently (%s: %s)\n", what, SDL_GetError());
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    NoSound("SDL audio cannot start");
    return nullptr;
  }
  auto audio = std::unique_ptr<SdlAudio>(new SdlAudio());
  SDL_AudioSpec want{};
  want.freq = engine::AudioSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = audio.get();
  SDL_AudioSpec got{};
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio->device_ == 0) {
    NoSound("none opens");
    return nullptr;
  }
  audio->rate_ = got.freq;
  // A quarter second of room: frames arrive in bursts, but sound must not trail the picture.
  audio->queue_ = std::make_shared<SampleQueue>(static_cast<size_t>(got.freq / 4));
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
}

std::unique_ptr<engine::AudioBackend> SdlAudio::MakeBackend() { return std::make_unique<QueueBackend>(queue_, rate_); }

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->queue_->Pull(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace heist::desktop
