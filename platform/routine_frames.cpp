#include <cassert>
#include <cstddef>
#include <new>

#include "platform/routine.h"

namespace engine {

namespace {
// Coroutine frames by size class, cut from slabs that are kept for the process's life; larger
// frames go to the heap each time. Per thread, so a frame freed on another thread than the one
// that made it lands in that thread's lists.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KB
constexpr std::size_t kFramesPerSlab = 16;
// Under AddressSanitizer every frame is its own heap block, so that a frame used after its
// routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFrameHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFrameHeapOnly = true;
#else
constexpr bool kFrameHeapOnly = false;
#endif
#else
constexpr bool kFrameHeapOnly = false;
#endif
struct FreeFrame {
  FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};
thread_local std::size_t t_freeCount[kFrameClasses] = {};
// While FrameBytesOf makes its sample: the size of the first frame made (0 until then).
thread_local bool t_probing = false;
thread_local std::size_t t_probeBytes = 0;

std::size_t FrameClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

// Cuts `frames` frames of class `c` from one new slab onto the class's free list.
void AddSlab(std::size_t c, std::size_t frames) {
  const std::size_t bytes = c * kFrameGranule;
  const std::size_t slabBytes = bytes * frames;
  auto* slab = static_cast<unsigned char*>(::operator new(slabBytes));
  for (std::size_t i = frames; i-- > 0;) {
    auto* f = reinterpret_cast<FreeFrame*>(slab + i * bytes);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
  }
  t_freeCount[c] += frames;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (t_probing && t_probeBytes == 0) t_probeBytes = size;
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses || kFrameHeapOnly) return ::operator new(size);
  // An empty class takes a slab of frames at once, so that more routines alive together than
  // ever before rarely reach the heap; a level reserves what its actors need ahead.
  if (!t_freeFrames[c]) AddSlab(c, kFramesPerSlab);
  FreeFrame* f = t_freeFrames[c];
  t_freeFrames[c] = f->next;
  --t_freeCount[c];
  return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses || kFrameHeapOnly) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_freeFrames[c];
  t_freeFrames[c] = f;
  ++t_freeCount[c];
}

void Routine::ReserveFrames(std::initializer_list<FrameNeed> needs) {
  if (kFrameHeapOnly) return;
  std::size_t wanted[kFrameClasses] = {};
  for (const FrameNeed& need : needs) {
    const std::size_t c = FrameClass(need.frameBytes);
    if (need.frameBytes > 0 && c < kFrameClasses) wanted[c] += need.count;
  }
  for (std::size_t c = 1; c < kFrameClasses; ++c)
    if (wanted[c] > t_freeCount[c]) AddSlab(c, wanted[c] - t_freeCount[c]);
}

std::size_t Routine::FreeFrames(std::size_t frameBytes) {
  const std::size_t c = FrameClass(frameBytes);
  return frameBytes == 0 || c >= kFrameClasses || kFrameHeapOnly ? 0 : t_freeCount[c];
}

void Routine::BeginFrameProbe() {
  assert(!t_probing && "FrameBytesOf does not nest");
  t_probing = true;
  t_probeBytes = 0;
}

std::size_t Routine::EndFrameProbe() {
  t_probing = false;
  return t_probeBytes;
}

}  // namespace engine
