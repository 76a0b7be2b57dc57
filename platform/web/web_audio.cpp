#include <emscripten.h>

#include "platform/web/browser.h"

namespace engine::browser {
namespace {

// One AudioContext per page. Browsers keep it suspended until a user gesture; the listeners
// resume it then. Samples are scheduled back to back; when the page fell behind (a hidden tab, a
// long frame) the next block starts a little after now, and blocks that would queue more than a
// quarter of a second are dropped, so sound never lags far behind the picture.
EM_JS(int, WebAudioOpen, (int rate), {
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return 0;
  try {
    const ctx = new AC();
    Module.heistAudio = {ctx : ctx, rate : rate, next : 0};
    const resume = function() {
      if (ctx.state !== 'running') ctx.resume();
    };
    for (const type of['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, resume, true);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, WebAudioQueue, (const float* samples, int frames), {
  const a = Module.heistAudio;
  if (!a || a.ctx.state !== 'running' || frames <= 0) return;
  const now = a.ctx.currentTime;
  if (a.next < now + 0.02) a.next = now + 0.05;
  if (a.next > now + 0.25) return;
  const buffer = a.ctx.createBuffer(1, frames, a.rate);
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames));
  const node = a.ctx.createBufferSource();
  node.buffer = buffer;
  node.connect(a.ctx.destination);
  node.start(a.next);
  a.next += frames / a.rate;
});

class WebAudioBackend final : public AudioBackend {
 public:
  int sampleRate() const override { return AudioSynth::kSampleRate; }
  void Queue(const float* samples, int frames) override { WebAudioQueue(samples, frames); }
};

}  // namespace

std::unique_ptr<AudioBackend> MakeWebAudioBackend() {
  if (!WebAudioOpen(AudioSynth::kSampleRate)) return nullptr;
  return std::make_unique<WebAudioBackend>();
}

}  // namespace engine::browser
