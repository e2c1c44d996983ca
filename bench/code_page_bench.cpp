// Decoding the program's 8-bit text files: a saved game at its largest (4 MiB) in Windows-1251,
// once clean and once with a byte that has no character there (0x98), which must cost no more.
#include "platform/code_page.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DecodeAnsiText(benchmark::State& state) {
    QByteArray bytes(4 * 1024 * 1024, 'a');
    for (qsizetype i = 0; i < bytes.size(); i += 64)
        bytes[i] = '\xE0'; // "а"
    if (state.range(0) != 0)
        bytes[10] = '\x98';
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeAnsiText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeAnsiText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
