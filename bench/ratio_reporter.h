// A console reporter that also keeps the time per iteration of every benchmark,
// so that a benchmark program can print the ratio to its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of one benchmark divided by another's, or 0 when either is missing.
  double Ratio(const std::string& numerator, const std::string& denominator) const {
    const auto n = times.find(numerator);
    const auto d = times.find(denominator);
    if (n == times.end() || d == times.end() || d->second <= 0) return 0;
    return n->second / d->second;
  }
  std::map<std::string, double> times;
};
