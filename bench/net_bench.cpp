// Placing the editor's densest net (26 x 26: 54 line widgets) as the pointer moves over a
// 1280 x 960 picture: what every mouse move over the picture costs, without and with the
// repaint that follows (argument 1).
#include "net/net_cells.h"
#include "net/t_image.h"

#include "widget_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_MoveDensestNet(benchmark::State& state) {
    QWidget panel;
    panel.resize(1300, 1000);
    TImage picture(&panel);
    picture.setAutoSize(true);
    picture.setPicture(QImage(1280, 960, QImage::Format_RGB32));
    NetPARAM params{1, 26, 26};
    NetCells net(&panel, &picture, params);
    net.Build();
    panel.show();
    int step = 0;
    for (auto _ : state) {
        // A pointer sweeping across the picture, one new position per move.
        ++step;
        net.MoveTo(step % 700, (step * 3) % 500);
        if (state.range(0) != 0)
            QApplication::processEvents();
        benchmark::DoNotOptimize(net.NetLeft());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_MoveDensestNet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] {});
}
