#pragma once
// A notification with listeners added and removed from code (a button's click, an
// enemy's death). Listeners are called in the order they were added. A listener may add
// or remove listeners while the signal runs; removed ones are not called any more,
// added ones are called from the next Invoke on.
//
// Listeners can carry a key (usually the owner's address). Removing by key removes
// every listener with that key, so "remove, then add" leaves exactly one.

#include <cstdint>
#include <functional>
#include <vector>

namespace kb {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; returns its id for Remove.
  int Add(Listener fn, const void* key = nullptr) {
    const int id = nextId_++;
    entries_.push_back(Entry{id, key, std::move(fn), true});
    return id;
  }
  /// Removes the listener with this id (no effect for an unknown id).
  void Remove(int id) {
    for (Entry& e : entries_)
      if (e.id == id) e.alive = false;
    Compact();
  }
  /// Removes every listener added with this key.
  void RemoveKey(const void* key) {
    for (Entry& e : entries_)
      if (e.key == key) e.alive = false;
    Compact();
  }
  void Clear() {
    for (Entry& e : entries_) e.alive = false;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.alive ? 1 : 0;
    return n;
  }
  bool HasKey(const void* key) const {
    for (const Entry& e : entries_)
      if (e.alive && e.key == key) return true;
    return false;
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      if (!entries_[i].alive) continue;
      // Copy: the listener may add listeners, which can move the vector.
      Listener fn = entries_[i].fn;
      fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    const void* key;
    Listener fn;
    bool alive;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace kb
