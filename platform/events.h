#pragma once
// Events: editor-bound callback lists set up with a scene, and class-wide events with listeners
// that can be removed.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace engine {

/// An ordered, persistent list of callbacks configured with the scene (target and method, with
/// a constant or the event's own argument). Invoke calls them in order; a call whose target has
/// been destroyed is skipped.
template <class... Args>
class BoundEvent {
 public:
  using Callback = std::function<void(Args...)>;

  /// Binds a call on a target object; skipped once the target is destroyed.
  void AddListener(Object* target, Callback callback) {
    calls_.push_back({Ref<Object>(target), target != nullptr, std::make_shared<Callback>(std::move(callback))});
  }
  /// Binds a call with no target object.
  void AddListener(Callback callback) {
    calls_.push_back({Ref<Object>(), false, std::make_shared<Callback>(std::move(callback))});
  }
  /// Unbinds every call.
  void RemoveAllListeners() { calls_.clear(); }
  /// The calls bound, live targets or not.
  int GetListenerCount() const { return static_cast<int>(calls_.size()); }

  /// Calls each bound call in binding order with `args`. Calls bound or removed by a callback
  /// take effect from the next Invoke.
  void Invoke(Args... args) const {
    // A copy, as a callback may rebind the event or destroy its owner; on the stack when the
    // list is short (callbacks are shared, so copying one allocates nothing), so that the usual
    // invoke allocates nothing.
    constexpr size_t kOnStack = 8;
    const size_t n = calls_.size();
    if (n <= kOnStack) {
      Call calls[kOnStack];
      std::copy(calls_.begin(), calls_.end(), calls);
      for (size_t i = 0; i < n; ++i) Run(calls[i], args...);
    } else {
      const std::vector<Call> calls = calls_;
      for (const Call& call : calls) Run(call, args...);
    }
  }

 private:
  struct Call {
    Ref<Object> target;
    bool hasTarget;
    std::shared_ptr<Callback> callback;
  };
  static void Run(const Call& call, Args... args) {
    if (call.hasTarget && !call.target) return;
    (*call.callback)(args...);
  }
  std::vector<Call> calls_;
};

/// A class-wide event (the SDK's and game's static notifications). Listeners are called in the
/// order they were added; one removed during a call is not called afterwards.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  /// Adds a listener; the id removes it again.
  Id AddListener(Listener listener) {
    const Id id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  /// Removes that listener; an unknown id is ignored. Safe inside Invoke: a removed listener is
  /// not called afterwards.
  void RemoveListener(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  bool hasListeners() const { return !listeners_.empty(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls the listeners present when it starts, in the order added, skipping any removed on the
  /// way; one added during the call is first called by the next Invoke.
  void Invoke(Args... args) {
    // Without a copy of the list (it would allocate on every call): ids grow along the list, so
    // the next listener to call is the first with an id past the last one called, and one
    // removed meanwhile is not found. The listener is held while it runs.
    const Id last = nextId_ - 1;
    Id next = 1;
    for (;;) {
      const auto it = std::lower_bound(listeners_.begin(), listeners_.end(), next,
                                       [](const Entry& e, Id id) { return e.id < id; });
      if (it == listeners_.end() || it->id > last) return;
      next = it->id + 1;
      const std::shared_ptr<Listener> listener = it->listener;
      (*listener)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Listener> listener;
  };
  std::vector<Entry> listeners_;
  Id nextId_ = 1;
};

}  // namespace engine
