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
std::size_t FrameClass(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses || kFrameHeapOnly) return ::operator new(size);
  if (!t_freeFrames[c]) {
    // An empty class takes a slab of frames at once, so that more routines alive together than
    // ever before (police waiting at their patrol ends) rarely reach the heap.
    const std::size_t bytes = c * kFrameGranule;
    const std::size_t slabBytes = bytes * kFramesPerSlab;
    auto* slab = static_cast<unsigned char*>(::operator new(slabBytes));
    for (std::size_t i = kFramesPerSlab; i-- > 0;) {
      auto* f = reinterpret_cast<FreeFrame*>(slab + i * bytes);
      f->next = t_freeFrames[c];
      t_freeFrames[c] = f;
    }
  }
  FreeFrame* f = t_freeFrames[c];
  t_freeFrames[c] = f->next;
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
}

}  // namespace engine
