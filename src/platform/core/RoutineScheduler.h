#pragma once
// Owns every running routine of an engine and resumes them once per frame, after the
// per-frame hooks. Routines are resumed in the order they were started.

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kb {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes the routine, runs it up to its first wait, and returns its handle (0 when it
  /// finished at once).
  RoutineHandle Start(Component& owner, Routine routine);
  /// Ends the routine; it is never resumed again. Safe to call from inside the routine
  /// itself (its frame is destroyed once it suspends) and with an unknown handle.
  void Stop(RoutineHandle handle);
  /// Ends every routine owned by `owner`.
  void StopAll(const Component& owner);
  /// Ends every routine.
  void Clear();

  /// Resumes every routine whose wait is over. `gameTime` is the scaled game time,
  /// `frame` the frame counter.
  void Resume(double gameTime, std::uint64_t frame);
  /// Sets the clock that new waits count from (the engine calls it at the start of a frame).
  void SetClock(double gameTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    frame_ = frame;
  }

  double GameTime() const { return gameTime_; }
  std::uint64_t Frame() const { return frame_; }
  /// Number of routines not yet ended.
  size_t Count() const;

 private:
  struct Entry {
    RoutineHandle id = 0;
    Routine::Handle handle;
    ObjectId owner;
    bool running = false;
    bool stopped = false;
  };
  void DestroyEntry(Entry& e);
  void Compact();

  std::vector<Entry> entries_;
  RoutineHandle nextId_ = 1;
  double gameTime_ = 0.0;
  std::uint64_t frame_ = 0;
  int resumeDepth_ = 0;
};

}  // namespace kb
