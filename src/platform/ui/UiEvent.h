#pragma once
// The listeners of a widget's event (a button's click, a toggle's or a slider's change),
// added and removed from code. Every listener carries a key, usually the address of the
// component that owns it: removing by key and then adding again leaves the listener
// connected exactly once, however often that pair runs (a hay stack entered many times
// connects its stealth button once).

#include <functional>
#include <utility>

#include "platform/core/Signal.h"

namespace kb {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds `fn` under `key`. The same key may hold several listeners; they run in the
  /// order they were added. A listener added while the event runs is called from the
  /// next Invoke on.
  void AddListener(const void* key, Listener fn) { signal_.Add(std::move(fn), key); }
  /// Removes every listener added under `key`; no effect when there is none. A listener
  /// removed while the event runs is not called any more.
  void RemoveListener(const void* key) { signal_.RemoveKey(key); }
  /// Removes every listener added from code (hooks from scene data are not listeners).
  void RemoveAllListeners() { signal_.Clear(); }
  /// True when some listener was added under `key` and not removed since.
  bool HasListener(const void* key) const { return signal_.HasKey(key); }
  /// Number of listeners connected now.
  size_t ListenerCount() const { return signal_.Count(); }
  /// Calls every listener in order (the widgets call this; game code rarely needs to).
  void Invoke(Args... args) { signal_.Invoke(args...); }

 private:
  Signal<Args...> signal_;
};

}  // namespace kb
