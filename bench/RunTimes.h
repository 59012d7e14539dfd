#pragma once
// What the comparison benchmarks share: a reporter that prints the usual table and keeps
// the real time of one iteration of every run, for the ratio lines printed at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kb::bench {

class RunTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      nsPerIteration_[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }
  }
  /// Nanoseconds an iteration of the run whose name starts with `prefix` took; 0 when no
  /// such run was made (the command line filtered it out).
  double Ns(const std::string& prefix) const {
    const auto it = nsPerIteration_.lower_bound(prefix);
    return it != nsPerIteration_.end() && it->first.starts_with(prefix) ? it->second : 0.0;
  }

 private:
  std::map<std::string, double> nsPerIteration_;
};

}  // namespace kb::bench
