// The main window with a 26 x 26 game: opening a real package through OpenGame (reading,
// decoding and building 676 tiles, laying them out and shuffling, with the progress bar and
// the event loop served throughout, up to the first idle pass after it), set against its floor,
// decoding the same tiles with bare libjpeg, and laying the board out again after a resize;
// and the resident memory that the open game adds to the window.
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "files/image_proc.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "jpeg_floor.h"
#include "lang/dynamic_text.h"
#include "net/net_geometry.h"
#include "platform/window_message.h"
#include "support/process_memory.h"
#include "ui/skins.h"
#include "ui/zel_main_form.h"
#include "widget_bench_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kGrid = 26;

// A shown main window on a 1280 x 1024 screen and a 26 x 26 package of 40 x 30 tiles (a board
// of 1040 x 780) cut from a sample photograph.
struct Setting {
    QTemporaryDir folder;
    ProgramDATA data;
    std::unique_ptr<TZelMainForm> window;
    std::vector<QByteArray> tiles; // the JPEG data of every tile of the package

    Setting() {
        ProgramData = &data;
        data.SetAppTitle(DynamicText(0));
        data.FirstRun = false;
        data.AutoLoadLastGame = false;
        data.Path_to_repos = folder.path() + QLatin1Char('/');
        data.MosaicFileName = QStringLiteral("bench.mzt");
        const LoadedPicture sample =
            LoadPicture(QStringLiteral(ZELLORA_SAMPLES "/citrus-fruits.jpg"));
        if (sample.image.isNull())
            std::abort();
        const QImage picture = sample.image.scaled(kGrid * 40, kGrid * 30, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
        const NetPARAM params{0, kGrid, kGrid};
        ImageProc(picture, CutUnderNet({}, ComputeNetGeometry(picture.size(), 10, params), params),
                  data)
            .MakePackage();
        TZipFile archive;
        archive.LoadFromFile(QDir(folder.path()).filePath(data.MosaicFileName));
        for (int i = 0; i < archive.GetCount(); ++i)
            if (archive.GetName(i).endsWith(".jpg"))
                tiles.push_back(archive.GetUncompressed(i));
        TZelMainForm::OverrideScreenSize(QSize(1280, 1024));
        window = std::make_unique<TZelMainForm>();
        window->show();
        QCoreApplication::processEvents();
    }
    ~Setting() {
        window.reset();
        ProgramData = nullptr;
    }

    void Open() {
        data.MosaicFileName = QStringLiteral("bench.mzt");
        window->OpenGame(QString());
        if (!window->HasGame())
            std::abort();
        // Up to the first idle pass: what opening left to the event loop is served too.
        QCoreApplication::processEvents();
    }
};

// Made on first use and gone before the application object.
std::unique_ptr<Setting> setting;

Setting& theSetting() {
    if (setting == nullptr)
        setting = std::make_unique<Setting>();
    return *setting;
}

void BM_OpenGame26x26(benchmark::State& state) {
    Setting& opened = theSetting();
    auto* progress = opened.window->findChild<QProgressBar*>(QStringLiteral("G_Progress"));
    int steps = 0;
    int eventsServed = 0;
    const auto counting = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && progress->isVisible())
            ++steps;
    });
    // A zero-interval timer fires whenever the event loop runs: it counts how often building
    // let the window serve its events.
    QTimer served;
    QObject::connect(&served, &QTimer::timeout, [&] { ++eventsServed; });
    served.start(0);
    for (auto _ : state)
        opened.Open();
    served.stop();
    QObject::disconnect(counting);
    state.counters["progress_steps"] =
        benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["events_served"] =
        benchmark::Counter(eventsServed, benchmark::Counter::kAvgIterations);
}

// Its floor: the same tiles decoded from memory by one libjpeg decompressor.
void BM_FloorDecodeTiles(benchmark::State& state) {
    Setting& opened = theSetting();
    JpegDecodeFloor floor;
    for (auto _ : state)
        floor.DecodeAll(opened.tiles);
}

void BM_ArrangeAfterResize(benchmark::State& state) {
    Setting& opened = theSetting();
    if (!opened.window->HasGame())
        opened.Open();
    const QSize sizes[] = {QSize(1100, 850), QSize(1200, 950)};
    int turn = 0;
    for (auto _ : state) {
        opened.window->resize(sizes[turn++ % 2]);
        opened.window->Board()->Arrange();
    }
}

constexpr char kMemoryRun[] = "ZELLORA_BENCH_GAME_MEMORY";

// What BM_GameResidentMemory runs in a process of its own: the shown window under the skin of a
// first start, then the game opened once. Prints the resident size before, the peak while
// opening and the size after (kB), and the window's pixels before and after.
int measureGameMemory() {
    Setting& opened = theSetting();
    SkinEngine skins{QString()};
    skins.SetSkinName(SkinEngine::BuiltInSkinNames().first());
    skins.Repaint();
    QCoreApplication::processEvents();
    const QSize windowBefore = opened.window->size();
    ResetPeakResidentMemory();
    const qint64 before = ProcessStatusKb("VmRSS:");
    opened.Open();
    QCoreApplication::processEvents();
    const QSize windowAfter = opened.window->size();
    std::printf("%lld %lld %lld %lld %lld\n", before, ProcessStatusKb("VmHWM:"),
                ProcessStatusKb("VmRSS:"), qint64(windowBefore.width()) * windowBefore.height(),
                qint64(windowAfter.width()) * windowAfter.height());
    setting.reset();
    return 0;
}

// The resident memory the game adds to the shown window, against the pixels of its tiles
// (the goal is at most 2.5 times as much). A process of its own measures it: in this one the
// other benchmarks' games have raised the heap's high-water mark. The window grows to fit the
// board, and its backing store (4 bytes a pixel) with it: that part is reported on its own.
void BM_GameResidentMemory(benchmark::State& state) {
    qint64 values[5] = {};
    for (auto _ : state) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kMemoryRun), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), {});
        if (!run.waitForFinished(300000) || run.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const QList<QByteArray> fields = run.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 5) {
            state.SkipWithError("the measuring process said nothing");
            return;
        }
        for (int i = 0; i < 5; ++i)
            values[i] = fields[i].toLongLong();
    }
    const double tilePixelsKb = double(kGrid) * kGrid * 40 * 30 * 4 / 1024;
    const double backingStoreKb = double(values[4] - values[3]) * 4 / 1024;
    const double grownKb = double(values[2] - values[0]);
    state.counters["peak_kb"] = double(values[1] - values[0]);
    state.counters["grown_kb"] = grownKb;
    state.counters["window_kb"] = backingStoreKb;
    state.counters["pixels_kb"] = tilePixelsKb;
    state.counters["x_pixels"] = (grownKb - backingStoreKb) / tilePixelsKb;
}

} // namespace

BENCHMARK(BM_GameResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenGame26x26)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorDecodeTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArrangeAfterResize)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kMemoryRun)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return measureGameMemory();
    }
    return RunWidgetBenchmarks(argc, argv, [] { setting.reset(); },
                               {{"BM_OpenGame26x26", "BM_FloorDecodeTiles"}});
}
