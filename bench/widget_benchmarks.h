#pragma once

#include <functional>

// The main of a benchmark program with windows: a QApplication (on the offscreen platform unless
// another is set), the benchmarks named on the command line, then `finish`, which must free
// every widget while the application still exists. Returns the program's exit code.
int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& finish);
