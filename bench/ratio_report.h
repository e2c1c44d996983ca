#pragma once

// Benchmarks reported next to their floors: every named pair is printed at the end of the run
// as the benchmark's time divided by its floor's time, both measured in this run, so that a
// loaded machine slows both alike. With --benchmark_repetitions the medians are divided.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct FloorRatio {
    std::string benchmark;
    std::string floor;
    // Wall-clock time instead of processor time: for work spread over several cores, whose
    // point is to finish sooner.
    bool realTime = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedCPUTime() / perSecond,
                              run.GetAdjustedRealTime() / perSecond};
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                runs_[name].push_back(times);
            else if (run.aggregate_name == "median")
                medians_[name] = times;
        }
    }

    // The benchmark's processor or wall time in seconds; negative when it did not run.
    double Seconds(const std::string& name, bool realTime) const {
        if (const auto median = medians_.find(name); median != medians_.end())
            return realTime ? median->second.real : median->second.cpu;
        const auto found = runs_.find(name);
        if (found == runs_.end() || found->second.empty())
            return -1;
        std::vector<double> values;
        for (const Times& times : found->second)
            values.push_back(realTime ? times.real : times.cpu);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    void PrintRatios(const std::vector<FloorRatio>& ratios) const {
        bool header = false;
        for (const FloorRatio& ratio : ratios) {
            const double time = Seconds(ratio.benchmark, ratio.realTime);
            const double floor = Seconds(ratio.floor, ratio.realTime);
            if (time < 0 || floor <= 0)
                continue;
            if (!header) {
                std::printf("\nRatio to the floor measured in this run:\n");
                header = true;
            }
            std::printf("  %-28s / %-28s %s %7.3f  (%.3f ms / %.3f ms)\n", ratio.benchmark.c_str(),
                        ratio.floor.c_str(), ratio.realTime ? "real" : " cpu", time / floor,
                        time * 1e3, floor * 1e3);
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        double cpu = 0;
        double real = 0;
    };
    std::map<std::string, std::vector<Times>> runs_;
    std::map<std::string, Times> medians_;
};

// The benchmarks chosen on the command line, then the ratios of those that ran.
inline int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<FloorRatio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
