/*
 * Runs coroutines step by step and recycles the memory of their frames. Start resumes a routine at
 * once; at a co_await the awaitable writes a wake time or wake frame into the promise, and Resume
 * compares that with the clock it is given. Entries can end while a routine is running, so a
 * destroyed entry stays in the vector with an empty handle until the resuming is over and Compact
 * erases it.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/RoutineScheduler.h"

namespace kb {

// ---- coroutine frames -------------------------------------------------------------------

namespace {

constexpr std::size_t kFrameGrain = 64;                  // bytes between pool sizes
constexpr std::size_t kPooledFrames = 2048 / kFrameGrain;  // frames above 2 KiB are not pooled

struct FreeFrame {
  FreeFrame* next;
};
// The link is stored in the freed frame's own memory, so the lists need no storage beyond these
// heads.
FreeFrame* gFreeFrames[kPooledFrames + 1] = {};  // by size class; main thread only

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // the address sanitizer should see every frame come and go
#else
constexpr bool kPoolFrames = true;
#endif

// Rounds up: 64 bytes give class 1, 65 give class 2, and 2048 give class 32, the last pooled one.
std::size_t SizeClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t k = SizeClass(size);
  if (!kPoolFrames || k > kPooledFrames) return ::operator new(size);
  if (FreeFrame* f = gFreeFrames[k]) {
    gFreeFrames[k] = f->next;
    return f;
  }
  // The full class size is allocated, so the block can later serve any frame of class k: a 70-byte
  // frame gets 128 bytes.
  return ::operator new(k * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t k = SizeClass(size);
  if (!kPoolFrames || k > kPooledFrames) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = gFreeFrames[k];
  gFreeFrames[k] = f;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  if (seconds <= 0.0f) {
    p.waitsForFrame = true;
    p.wakeFrame = p.scheduler->Frame() + 1;
  } else {
    p.waitsForFrame = false;
    // Counts from the current clock, not from the previous wake time: a routine due at 1.0 but
    // resumed at 1.02 that waits 0.5 again wakes at 1.52.
    p.wakeTime = p.scheduler->GameTime() + static_cast<double>(seconds);
  }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitsForFrame = true;
  // At frame 10 this gives 11, so a Resume later in frame 10 leaves the routine waiting.
  p.wakeFrame = p.scheduler->Frame() + 1;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  h.promise().scheduler = this;
  const RoutineHandle id = nextId_++;
  entries_.push_back(Entry{id, h, owner.Id(), false, false});
  // Run the first step now, as the caller expects.
  const size_t index = entries_.size() - 1;
  entries_[index].running = true;
  ++resumeDepth_;
  h.resume();
  --resumeDepth_;
  // The vector may have grown while the routine ran; find the entry again.
  for (Entry& e : entries_) {
    if (e.id != id) continue;
    e.running = false;
    // The final suspend keeps a finished frame alive, so done() can still be asked and the frame
    // has to be destroyed here.
    if (e.handle.done() || e.stopped) DestroyEntry(e);
    break;
  }
  if (resumeDepth_ == 0) Compact();
  for (const Entry& e : entries_)
    if (e.id == id) return id;
  return 0;
}

void RoutineScheduler::DestroyEntry(Entry& e) {
  if (e.handle) e.handle.destroy();
  e.handle = {};
  e.stopped = true;
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle == 0) return;
  for (Entry& e : entries_) {
    if (e.id != handle || !e.handle) continue;
    // A coroutine frame may only be destroyed while it is suspended, so a running one is just
    // marked.
    if (e.running) {
      e.stopped = true;  // destroyed as soon as it suspends
    } else {
      DestroyEntry(e);
    }
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
  const ObjectId id = owner.Id();
  for (Entry& e : entries_) {
    if (!(e.owner == id) || !e.handle) continue;
    if (e.running) e.stopped = true;
    else DestroyEntry(e);
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.running) e.stopped = true;
    else DestroyEntry(e);
  }
  if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::Resume(double gameTime, std::uint64_t frame) {
  gameTime_ = gameTime;
  frame_ = frame;
  // Routines started while resuming wait for the next frame.
  const size_t count = entries_.size();
  ++resumeDepth_;
  // Stop, StopAll and Start do not compact while resumeDepth_ is above 0, so index i keeps naming
  // the same entry and new ones are only appended.
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (!entries_[i].handle || entries_[i].stopped) continue;
    // The owner is held by id, so one that no longer exists gives null here and its routine ends
    // without another step.
    if (Object::Lookup(entries_[i].owner) == nullptr) {
      DestroyEntry(entries_[i]);
      continue;
    }
    auto& p = entries_[i].handle.promise();
    const bool due = p.waitsForFrame ? frame >= p.wakeFrame : gameTime >= p.wakeTime;
    if (!due) continue;
    const RoutineHandle id = entries_[i].id;
    entries_[i].running = true;
    entries_[i].handle.resume();
    // The routine may have started others (entries_ may have moved): find it again.
    Entry* e = &entries_[i];
    if (e->id != id) {
      for (Entry& other : entries_)
        if (other.id == id) e = &other;
    }
    e->running = false;
    if (e->handle.done() || e->stopped) DestroyEntry(*e);
  }
  --resumeDepth_;
  Compact();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return e.handle && !e.stopped; }));
}

}  // namespace kb
