#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine PlayerHealth::Cooldown() {
//     isOnCooldown = true;
//     co_await WaitSeconds(damageCooldownTime);   // seconds of scaled game time
//     isOnCooldown = false;
//   }
//   ... StartRoutine(Cooldown());
//
// `co_await NextFrame()` waits one frame. Waits count scaled game time, so a routine
// halts while the time scale is 0 and runs slower in slow motion. A routine is ended
// (its frame destroyed, never resumed again) when it returns, when it is stopped, when
// its owner's entity is deactivated or when its owner is removed.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace kb {

class RoutineScheduler;

/// Identifies a started routine; 0 is "none".
using RoutineHandle = std::uint64_t;

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    double wakeTime = 0.0;          // game time at which to resume
    std::uint64_t wakeFrame = 0;    // or the frame at which to resume
    bool waitsForFrame = false;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
    /// Coroutine frames come from pools by size, kept for the next routine: a routine
    /// started in play (a patrol's pause, a cooldown) allocates nothing once warm.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Awaitable: resume after `seconds` of scaled game time. A wait of 0 or less resumes
/// at the next frame.
struct WaitSeconds {
  float seconds = 0.0f;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Awaitable: resume at the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace kb
