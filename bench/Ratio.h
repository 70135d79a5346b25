#pragma once
// Keeps each benchmark's real time per iteration, so that a program can print the ratio of two figures
// measured in this very run: `ratio: NAME VALUE (goal <= LIMIT)`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pw::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output is read by scripts and logs more often than by a terminal.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) single_[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median") median_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Real time per iteration of a benchmark as registered: the median of its repetitions when it has
    // several, else its one run; 0 when it did not run.
    double timeOf(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        auto it = single_.find(name);
        return it == single_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> single_, median_;
};

// Both figures of a ratio are taken the same way: the median of a few repetitions, so that a moment of load
// on the machine does not decide the ratio.
inline void measure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);
}

// Prints `ratio: NAME measured/reference (goal <= limit)` of two times a benchmark took itself (in the same
// run); false when either is missing.
inline bool printRatioAtMost(const char* name, double measured, double reference, double limit) {
    if (measured <= 0 || reference <= 0) {
        std::fprintf(stderr, "%s: both figures must be measured to give the ratio\n", name);
        return false;
    }
    std::printf("ratio: %s %.2f (goal <= %.1f)\n", name, measured / reference, limit);
    return true;
}

// The two figures of a ratio as the reporter kept them; false, saying which, when either did not run.
inline bool bothTimes(const RatioReporter& r, const char* name, const std::string& measured,
                      const std::string& reference, double& m, double& ref) {
    m = r.timeOf(measured);
    ref = r.timeOf(reference);
    if (m > 0 && ref > 0) return true;
    std::fprintf(stderr, "%s: both %s and %s must run to give the ratio\n", name, measured.c_str(), reference.c_str());
    return false;
}

// Prints `ratio: NAME measured/reference (goal <= limit)`; false when either figure is missing.
inline bool printRatioAtMost(const RatioReporter& r, const char* name, const std::string& measured,
                             const std::string& reference, double limit) {
    double m, ref;
    return bothTimes(r, name, measured, reference, m, ref) && printRatioAtMost(name, m, ref, limit);
}

// Prints `ratio: NAME measured/reference (goal >= limit)`, for a speed-up: the slow way measured against
// the way it is done; false when either figure is missing.
inline bool printRatioAtLeast(const RatioReporter& r, const char* name, const std::string& measured,
                              const std::string& reference, double limit) {
    double m, ref;
    if (!bothTimes(r, name, measured, reference, m, ref)) return false;
    std::printf("ratio: %s %.2f (goal >= %.0f)\n", name, m / ref, limit);
    return true;
}

}  // namespace pw::bench
