#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark program that needs widgets: an application object on the offscreen
// platform (unless another is chosen), the benchmarks, then `tearDown`, which lets go of the
// widgets while the application object still exists.
template <typename TearDown> int RunWidgetBenchmarks(int argc, char** argv, TearDown tearDown) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
