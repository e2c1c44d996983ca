// The editor's export as the user runs it: "Создать мозаику" on the main window with a
// 1920 x 1080 picture under a fixed 26 x 26 net of the picture's proportions at full size.
// The tiles are those of bench_package (the same photograph, the same 73 x 41 cells), so its
// BM_LibjpegEncodesAllTiles is this case's floor.
#include "app/program_data.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "platform/dialogs.h"
#include "platform/window_message.h"
#include "ui/zel_main_form.h"
#include "widget_bench_main.h"

#include <QAction>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kGrid = 26;

// Every file dialog answers `fileName`; no message box is expected.
class AnsweringDialogs final : public Dialogs {
public:
    int MessageBox(const QString& text, const QString&, Buttons, Icon) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::abort();
    }
    QString OpenFileName(const FileRequest&) override { return fileName; }
    QString SaveFileName(const FileRequest&) override { return fileName; }

    QString fileName;
};

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Editor {
    QTemporaryDir folder;
    ProgramDATA data;
    AnsweringDialogs dialogs;
    std::unique_ptr<TZelMainForm> window;

    Editor() {
        ProgramData = &data;
        Dialogs::Install(&dialogs);
        data.SetAppTitle(DynamicText(0));
        data.FirstRun = false;
        data.AutoLoadLastGame = false;
        const LoadedPicture sample =
            LoadPicture(QStringLiteral(ZELLORA_SAMPLES "/european-honey-bee.jpg"));
        const QString picture = folder.filePath(QStringLiteral("picture.bmp"));
        if (sample.image.isNull() ||
            !sample.image.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .save(picture, "BMP"))
            std::abort();

        TZelMainForm::OverrideScreenSize(QSize(2560, 1600));
        window = std::make_unique<TZelMainForm>();
        window->show();
        runFor(100);
        window->SwitchPage(1);
        dialogs.fileName = picture;
        Trigger("A_OpenImgFile");
        // Cells of the picture's proportions: the shape follows the switch at the next idle
        // pass.
        if (Action("A_CellsShape")->isChecked())
            Trigger("A_CellsShape");
        runFor(100);
        for (int i = 4; i < kGrid; ++i)
            Trigger("A_AddCells");
        for (int i = 0; i < 5; ++i)
            Trigger("A_IncScale");
        // A left press on the net's lines fixes it.
        SendWindowMessage(window.get(), WM_NET_LINE_CLICK, 0, 0);
        if (!Action("A_TransformImg")->isEnabled())
            std::abort();
        dialogs.fileName = folder.filePath(QStringLiteral("bench.mzt"));
    }
    ~Editor() {
        window.reset();
        Dialogs::Install(nullptr);
        ProgramData = nullptr;
    }

    QAction* Action(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    void Trigger(const char* name) const { Action(name)->trigger(); }
};

std::unique_ptr<Editor> editor;

void BM_WindowExportsPackage(benchmark::State& state) {
    if (editor == nullptr)
        editor = std::make_unique<Editor>();
    for (auto _ : state)
        editor->Trigger("A_TransformImg");
    TZipFile written;
    written.LoadFromFile(editor->dialogs.fileName);
    if (written.GetCount() != 1 + kGrid * kGrid)
        std::abort();
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}

} // namespace

BENCHMARK(BM_WindowExportsPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { editor.reset(); });
}
