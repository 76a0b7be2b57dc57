#pragma once
// Timed routines: C++20 coroutines that the frame loop resumes after a frame, a time or a
// condition. A routine that is a member function may use its object freely; a coroutine lambda
// must not capture anything that can die before it ends.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>

#include "platform/coro.h"

namespace engine {

class Routine;
namespace detail {
struct RoutineState;
}

/// Identifies a started routine. A default handle is null.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
  /// True while the routine has not ended or been stopped.
  bool isRunning() const;
};

/// co_await NextFrame{}: resume in the routine pass of the next frame.
struct NextFrame {};
/// co_await WaitSeconds{s}: resume at the first frame whose scaled time is at least now + s.
struct WaitSeconds {
  float seconds;
};
/// co_await WaitSecondsRealtime{s}: the same in unscaled time.
struct WaitSecondsRealtime {
  float seconds;
};
/// co_await WaitUntil{f}: resume at the first routine pass (from the next frame on) where f() holds.
/// f runs once a routine pass while waiting; it must not outlive what it captures.
struct WaitUntil {
  std::function<bool()> condition;
};

namespace detail {
struct Awaiter {
  bool ready;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(coro::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};
}  // namespace detail

/// The return type of a routine. Start it with Behaviour::StartRoutine, or co_await it from
/// another routine (it then runs on the same host and the caller resumes in the frame it ends).
/// Routines resume in the routine pass, after Update and before the named timers; within the pass
/// in the order they were started. A routine ends when it returns, when it is stopped, or when its
/// host's object is deactivated or destroyed. It may start, stop and await other routines, and
/// destroy objects (its own host included: it then ends at its next wait).
class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from free lists by size, so a routine started in play reuses an ended one's
    // memory instead of the heap's.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    detail::Awaiter await_transform(NextFrame);
    detail::Awaiter await_transform(WaitSeconds wait);
    detail::Awaiter await_transform(WaitSecondsRealtime wait);
    detail::Awaiter await_transform(WaitUntil wait);
    detail::Awaiter await_transform(Routine child);
    detail::Awaiter await_transform(RoutineHandle other);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  /// An empty routine; starting it does nothing.
  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  /// Room for `count` more frames of `frameBytes` bytes than are alive now, on the calling
  /// thread, so that many routines of that size can start at once without taking memory (frames
  /// are kept by size class; needs that fall in one class add up). Made now; what is already
  /// free counts. Frames too large for the pool, and every frame under AddressSanitizer, come
  /// from the heap each time and are not reserved.
  struct FrameNeed {
    std::size_t frameBytes = 0;
    std::size_t count = 0;
  };
  static void ReserveFrames(std::initializer_list<FrameNeed> needs);
  /// The size of the frame of the routine `make()` returns, which is discarded unrun: a frame's
  /// size is known only once one is made.
  template <class Make>
  static std::size_t FrameBytesOf(Make&& make) {
    BeginFrameProbe();
    { Routine sample = make(); }
    return EndFrameProbe();
  }
  /// Frames free on the calling thread in the size class of `frameBytes` (0 for sizes the pool
  /// does not keep).
  static std::size_t FreeFrames(std::size_t frameBytes);
  /// A routine never given to the scheduler is discarded unrun.
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Gives the coroutine to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  static void BeginFrameProbe();
  static std::size_t EndFrameProbe();

  Handle handle_;
};

}  // namespace engine
