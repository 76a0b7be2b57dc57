/*
 * Runs coroutines and delayed actions on a world's clock. Starting a routine gives it a state in
 * routines_ and runs it to its first suspension; an await records in the state what it waits for,
 * RunRoutines resumes those that are due, and FinishRoutine destroys the coroutine and resumes the
 * routines that awaited it. Timers sit in a list of their own that RunTimers goes through. Resumed
 * code can start or stop routines and timers, so the loops go by index and states are looked up
 * again by id.
 */
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string_view>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
RoutineHandle World::StartRoutine(Behaviour* host, Routine routine) {
  return StartRoutineHandle(host, routine.Release());
}

// Tops the spare list up to count states, so that many later starts need no new state; it does
// nothing when enough are spare.
void World::ReserveRoutines(size_t count) {
  if (spareRoutines_.size() < count) KeepRoutineListRoom(count - spareRoutines_.size());
  while (spareRoutines_.size() < count) {
    auto state = std::make_unique<detail::RoutineState>();
    state->waiters.reserve(2);
    spareRoutines_.push_back(std::move(state));
  }
}

void World::KeepRoutineListRoom(size_t added) {
  // Every state may run at once, or all be spare: both lists keep room for all of them, so that
  // starting and ending routines never grow them (only a new state does, which allocates anyway).
  const size_t states = routines_.size() + spareRoutines_.size() + added;
  // Growth at least doubles: 9 states with a capacity of 8 reserve 16, so single additions rarely
  // reallocate.
  for (auto* list : {&routines_, &spareRoutines_})
    if (list->capacity() < states) list->reserve(std::max(states, 2 * list->capacity()));
}

RoutineHandle World::StartRoutineHandle(Behaviour* host, Routine::Handle handle) {
  if (!handle) return {};
  if (!host || !host->isAlive() || !host->gameObject()->activeInHierarchy()) {
    // Formatted in place: a routine asked of a hidden object is common in play (a wall that
    // fades while its room is shut), and the warning should not take memory each time.
    const std::string_view name = host ? std::string_view(host->gameObject()->name) : std::string_view("null");
    char text[320];
    const int n =
        std::snprintf(text, sizeof text, "Coroutine couldn't be started because the game object '%.*s' is inactive!",
                      static_cast<int>(name.size()), name.data());
    // snprintf returns the length the whole text needed, so a result of 320 or more means it was
    // cut and the message is built as a string instead.
    if (n > 0 && static_cast<size_t>(n) < sizeof text)
      Log::Warning(std::string_view(text, static_cast<size_t>(n)));
    else
      Log::Warning("Coroutine couldn't be started because the game object '" + std::string(name) + "' is inactive!");
    // The handle was released to this call, so a routine that cannot start has its frame destroyed
    // here.
    handle.destroy();
    return {};
  }
  std::unique_ptr<detail::RoutineState> state;
  if (spareRoutines_.empty()) {
    KeepRoutineListRoom(1);
    state = std::make_unique<detail::RoutineState>();
    state->waiters.reserve(2);  // a routine awaited by another: kept when the state is reused
  } else {
    state = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
    // Clears what the last routine left behind. The waiters list is not replaced, which keeps its
    // memory.
    detail::RoutineState& s = *state;
    s.wait = detail::RoutineState::Wait::None;
    s.readyFrame = 0;
    s.until = 0;
    s.waitingOn = 0;
    s.running = s.stopped = s.done = false;
  }
  state->id = nextRoutineId_++;
  state->handle = handle;
  state->host = host;
  handle.promise().state = state.get();
  detail::RoutineState* raw = state.get();
  routines_.push_back(std::move(state));  // ids rise along the list: FindRoutine searches it
  // Runs the routine before the caller has its handle, so a routine that never suspends is already
  // done when this returns.
  ResumeRoutine(raw);
  return RoutineHandle{raw->id};
}

void World::ResumeRoutine(detail::RoutineState* s) {
  if (s->done || s->stopped || !s->handle) return;
  s->wait = detail::RoutineState::Wait::None;
  s->running = true;
  const uint64_t id = s->id;
  s->handle.resume();
  // The state may have been stopped while running; it is still owned by routines_.
  s = FindRoutine(id);
  if (!s) return;
  s->running = false;
  // A coroutine's frame must not be destroyed while it executes, so a stop requested during the
  // run takes effect here.
  if (s->stopped || s->handle.done()) FinishRoutine(s);
}

void World::FinishRoutine(detail::RoutineState* s) {
  if (s->done) return;
  // Set before the frame is destroyed, since destructors of the routine's locals may call back
  // into the world, and a second finish must return early.
  s->done = true;
  if (s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
  // Callers waiting on this routine resume in this same frame. Their list is taken out, and its
  // memory handed back once they ran.
  std::vector<uint64_t> waiters;
  std::swap(waiters, s->waiters);
  const uint64_t id = s->id;
  for (uint64_t w : waiters) {
    detail::RoutineState* ws = FindRoutine(w);
    // A waiter resumed earlier in this loop may have stopped or finished this one, hence the fresh
    // lookup and checks.
    if (ws && !ws->done && !ws->stopped && ws->wait == detail::RoutineState::Wait::Routine) ResumeRoutine(ws);
  }
  waiters.clear();
  if (detail::RoutineState* self = FindRoutine(id); self && self->waiters.empty()) self->waiters.swap(waiters);
}

detail::RoutineState* World::FindRoutine(uint64_t id) const {
  // A binary search, which needs routines_ sorted by rising id; adding a state anywhere but at the
  // end would break it.
  auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                             [](const std::unique_ptr<detail::RoutineState>& r, uint64_t v) { return r->id < v; });
  return it != routines_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  const detail::RoutineState* s = FindRoutine(h.id);
  return s && !s->done && !s->stopped;
}

// Stopping also resumes the routines that await this one, just as a normal end does.
void World::StopRoutine(RoutineHandle h) {
  detail::RoutineState* s = FindRoutine(h.id);
  if (!s || s->done) return;
  s->stopped = true;
  if (!s->running) FinishRoutine(s);  // a running one finishes when it next suspends
}

void World::StopRoutinesOf(const Behaviour* host) {
  // The size is read again on each pass because finishing a routine can resume waiters that start
  // new ones. Routines whose host is gone are stopped as well.
  for (size_t i = 0; i < routines_.size(); ++i) {
    detail::RoutineState* s = routines_[i].get();
    if (s->done || s->stopped) continue;
    if (s->host.get() == host || !s->host) StopRoutine(RoutineHandle{s->id});
  }
}

void World::RunRoutines() {
  // Routines started during this pass already ran to their first suspension, so they are left for
  // the next pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    detail::RoutineState* s = routines_[i].get();
    if (s->done || s->stopped || s->running) continue;
    if (!s->host) {
      StopRoutine(RoutineHandle{s->id});
      continue;
    }
    using W = detail::RoutineState::Wait;
    bool due = false;
    switch (s->wait) {
      case W::None: break;
      case W::Frame: due = time_.frameCount >= s->readyFrame; break;
      // The small tolerance absorbs rounding: a wait until 2.0 is due at 1.99999995. The frame
      // check makes even a zero-second wait last until the next frame.
      case W::Seconds: due = time_.frameCount >= s->readyFrame && time_.time >= s->until - 1e-7; break;
      case W::Realtime: due = time_.frameCount >= s->readyFrame && time_.unscaledTime >= s->until - 1e-7; break;
      case W::Until: due = time_.frameCount >= s->readyFrame && s->condition(); break;
      // Not polled here: FinishRoutine of the awaited routine resumes it.
      case W::Routine: break;
    }
    if (due) ResumeRoutine(s);
  }
}

// A negative delay counts as zero, and the recorded frame still keeps the action from running in
// the frame it was added.
void World::AddTimer(Behaviour* host, const std::string& name, float seconds, std::function<void()> action) {
  timers_.push_back(
      {Ref<Behaviour>(host), name, time_.time + std::max(0.0f, seconds), time_.frameCount, std::move(action), false});
}

// A null name cancels all of the host's timers. Entries are marked rather than removed, so indexes
// stay valid when an action cancels timers inside RunTimers.
void World::CancelTimers(const Behaviour* host, const std::string* name) {
  for (auto& t : timers_)
    if (t.host.get() == host && (!name || t.name == *name)) t.cancelled = true;
}

bool World::HasTimer(const Behaviour* host, const std::string& name) const {
  for (const auto& t : timers_)
    if (!t.cancelled && t.host.get() == host && t.name == name) return true;
  return false;
}

void World::RunTimers() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n && i < timers_.size(); ++i) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].host) {
      timers_[i].cancelled = true;
      continue;
    }
    if (time_.frameCount <= timers_[i].startFrame || time_.time < timers_[i].at - 1e-7) continue;
    // Marked before the action runs, so that inside it HasTimer no longer counts this timer and
    // the same name can be added again.
    timers_[i].cancelled = true;
    // Moved to a local because the action may add timers, and growing timers_ would move the
    // function while it runs.
    auto action = std::move(timers_[i].action);
    action();
  }
}

// ---------------------------------------------------------------- routine awaitables

bool RoutineHandle::isRunning() const { return World::Exists() && World::Current().IsRoutineRunning(*this); }

namespace {
detail::Awaiter Suspend(detail::RoutineState* s, detail::RoutineState::Wait wait) {
  s->wait = wait;
  s->readyFrame = World::Current().timeState().frameCount + 1;
  return {false};
}
}  // namespace

detail::Awaiter Routine::promise_type::await_transform(NextFrame) {
  return Suspend(state, detail::RoutineState::Wait::Frame);
}
detail::Awaiter Routine::promise_type::await_transform(WaitSeconds wait) {
  state->until = World::Current().timeState().time + wait.seconds;
  return Suspend(state, detail::RoutineState::Wait::Seconds);
}
detail::Awaiter Routine::promise_type::await_transform(WaitSecondsRealtime wait) {
  state->until = World::Current().timeState().unscaledTime + wait.seconds;
  return Suspend(state, detail::RoutineState::Wait::Realtime);
}
detail::Awaiter Routine::promise_type::await_transform(WaitUntil wait) {
  state->condition = std::move(wait.condition);
  return Suspend(state, detail::RoutineState::Wait::Until);
}
detail::Awaiter Routine::promise_type::await_transform(Routine child) {
  // The child shares the parent's host and starts at once. If it ends without suspending, the
  // await below finds it done and the parent goes on in the same frame.
  RoutineHandle h = World::Current().StartRoutineHandle(state->host.get(), child.Release());
  return await_transform(h);
}
detail::Awaiter Routine::promise_type::await_transform(RoutineHandle other) {
  World& w = World::Current();
  detail::RoutineState* target = w.FindRoutine(other.id);
  // A target that is already over will not wake anyone again, so the caller must continue instead
  // of joining its waiters.
  if (!target || target->done || target->stopped) return {true};
  target->waiters.push_back(state->id);
  state->wait = detail::RoutineState::Wait::Routine;
  state->waitingOn = other.id;
  return {false};
}

}  // namespace engine
