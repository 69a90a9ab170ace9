// Runs the registered benchmarks and prints, for each pair (subject, baseline), the
// subject's speed relative to the baseline measured in the same run: bytes or items
// per second when the benchmark counts them, else iterations per second. Each
// benchmark runs five times and the medians are compared, which keeps the ratios
// steady on a busy machine (a --benchmark_repetitions argument overrides this).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// An absolute goal: the benchmark's time per iteration stays under max_seconds.
struct TimeLimit {
  std::string subject;
  double max_seconds;
};

struct Ratio {
  std::string subject;
  std::string baseline;
  double goal;  // the subject should reach at least this fraction of the baseline's speed
};

// A relative time goal: the subject's time per iteration is at most max times the
// baseline's (printed as subject time / baseline time); a max of 0 prints the
// figure for information, without a goal.
struct TimeRatio {
  std::string subject;
  std::string baseline;
  double max;
};

// A goal on the time of one counted item (bytes or items processed): the
// benchmark's time per item stays under max_seconds (printed in nanoseconds).
struct ItemTime {
  std::string subject;
  double max_seconds;
};

// A group of benchmarks that runs after its set-up: the benchmarks whose names
// match the filter (a regular expression, as --benchmark_filter takes) run once
// set_up has run, group after group in the order given. A later group's set-up
// may change the world the earlier groups measured (a larger crowd) without
// changing their figures.
struct Stage {
  std::string filter;
  std::function<void()> set_up;
};

class TimeRecorder : public benchmark::ConsoleReporter {
 public:
  // Plain text, so that the ratio lines after the table read cleanly in logs.
  TimeRecorder() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      // A skipped benchmark has no figures: its goals print as skipped.
      if (r.error_occurred) {
        skipped[r.run_name.function_name] = r.error_message;
        continue;
      }
      double rate = r.GetAdjustedRealTime() > 0 ? 1.0 / r.GetAdjustedRealTime() : 0;
      for (const char* counter : {"bytes_per_second", "items_per_second"}) {
        auto it = r.counters.find(counter);
        if (it != r.counters.end()) rate = it->second.value;
      }
      speed[r.run_name.function_name] = rate;
      seconds[r.run_name.function_name] =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> speed;
  std::map<std::string, double> seconds;  // per iteration
  std::map<std::string, std::string> skipped;  // why each skipped benchmark was skipped

  // Prints a goal's line as skipped when its subject or baseline was; true then.
  bool PrintedSkipped(const char* kind, const std::string& subject, const std::string& baseline = {}) const {
    for (const std::string* name : {&subject, &baseline}) {
      auto it = skipped.find(*name);
      if (name->empty() || it == skipped.end()) continue;
      std::printf("%-5s %-28s skipped (%s: %s)\n", kind, subject.c_str(), name->c_str(), it->second.c_str());
      return true;
    }
    return false;
  }
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                         const std::vector<TimeLimit>& limits = {}, const std::vector<TimeRatio>& timeRatios = {},
                         const std::vector<ItemTime>& itemTimes = {}, const std::vector<Stage>& stages = {}) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitions_given = false;
  for (int i = 1; i < argc; ++i)
    repetitions_given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  static char kRepetitions[] = "--benchmark_repetitions=5";
  static char kAggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!repetitions_given) {
    args.push_back(kRepetitions);
    args.push_back(kAggregatesOnly);
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  TimeRecorder recorder;
  if (stages.empty()) benchmark::RunSpecifiedBenchmarks(&recorder);
  for (const Stage& stage : stages) {
    if (stage.set_up) stage.set_up();
    benchmark::RunSpecifiedBenchmarks(&recorder, stage.filter);
  }
  for (const Ratio& r : ratios) {
    if (recorder.PrintedSkipped("ratio", r.subject, r.baseline)) continue;
    auto s = recorder.speed.find(r.subject), b = recorder.speed.find(r.baseline);
    if (s == recorder.speed.end() || b == recorder.speed.end() || b->second <= 0) continue;
    const double ratio = s->second / b->second;
    if (r.goal > 0)
      std::printf("ratio %-28s / %-28s %6.2f  (goal >= %.2f) %s\n", r.subject.c_str(), r.baseline.c_str(),
                  ratio, r.goal, ratio >= r.goal ? "met" : "NOT MET");
    else
      std::printf("ratio %-28s / %-28s %6.2f\n", r.subject.c_str(), r.baseline.c_str(), ratio);
  }
  for (const TimeLimit& l : limits) {
    if (recorder.PrintedSkipped("time", l.subject)) continue;
    auto t = recorder.seconds.find(l.subject);
    if (t == recorder.seconds.end()) continue;
    // Goals under a millisecond read in microseconds, so small figures keep their digits.
    const bool micro = l.max_seconds < 1e-3;
    const double scale = micro ? 1e6 : 1e3;
    const char* unit = micro ? "us" : "ms";
    std::printf("time  %-28s %9.3f %s  (goal < %.3f %s) %s\n", l.subject.c_str(), t->second * scale, unit,
                l.max_seconds * scale, unit, t->second < l.max_seconds ? "met" : "NOT MET");
  }
  for (const TimeRatio& r : timeRatios) {
    if (recorder.PrintedSkipped("time", r.subject, r.baseline)) continue;
    auto s = recorder.seconds.find(r.subject), b = recorder.seconds.find(r.baseline);
    if (s == recorder.seconds.end() || b == recorder.seconds.end() || b->second <= 0) continue;
    const double ratio = s->second / b->second;
    if (r.max > 0)
      std::printf("time  %-28s / %-28s %6.2f  (goal <= %.2f) %s\n", r.subject.c_str(), r.baseline.c_str(), ratio,
                  r.max, ratio <= r.max ? "met" : "NOT MET");
    else
      std::printf("time  %-28s / %-28s %6.2f\n", r.subject.c_str(), r.baseline.c_str(), ratio);
  }
  for (const ItemTime& t : itemTimes) {
    if (recorder.PrintedSkipped("item", t.subject)) continue;
    auto s = recorder.speed.find(t.subject);
    if (s == recorder.speed.end() || s->second <= 0) continue;
    const double ns = 1e9 / s->second;
    std::printf("item  %-28s %9.1f ns  (goal < %.1f ns) %s\n", t.subject.c_str(), ns, t.max_seconds * 1e9,
                ns < t.max_seconds * 1e9 ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}

// Prints the quantile (0..1) of the samples (seconds) against its goal, in the
// form of the time goals above; nothing without samples.
inline void PrintPercentile(const std::string& subject, std::vector<double> samples, double quantile,
                            double max_seconds) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(quantile * static_cast<double>(samples.size())));
  const double t = samples[at];
  std::printf("time  %-28s p%02d %9.3f ms  (goal < %.3f ms) %s\n", subject.c_str(), static_cast<int>(quantile * 100),
              t * 1e3, max_seconds * 1e3, t < max_seconds ? "met" : "NOT MET");
}

}  // namespace bench
