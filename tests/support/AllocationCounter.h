#pragma once
// Counts heap allocations made through operator new while counting is on. The counting
// global operators live in AllocationCounter.cpp, the one place of the test binary that
// defines them. malloc (which SDL and Box2D call themselves) is not counted.

namespace kb::test {

class AllocationCounter {
 public:
  /// Starts counting from zero.
  AllocationCounter();
  /// Stops counting.
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  /// Stops counting; the allocations made while it counted.
  long Stop();
};

}  // namespace kb::test
