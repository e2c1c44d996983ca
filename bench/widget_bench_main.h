#pragma once

#include "ratio_report.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

// The main of a benchmark program that needs widgets: an application object on the offscreen
// platform (unless another is chosen), the benchmarks with the ratios to their floors, then
// `tearDown`, which lets go of the widgets while the application object still exists.
template <typename TearDown>
int RunWidgetBenchmarks(int argc, char** argv, TearDown tearDown,
                        const std::vector<FloorRatio>& ratios = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = RunBenchmarksWithRatios(argc, argv, ratios);
    tearDown();
    return result;
}
