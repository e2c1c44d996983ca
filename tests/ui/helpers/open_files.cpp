// Opens files in the real main window as a player does and tells what each opening cost:
//   QT_QPA_PLATFORM=offscreen zellora_open_files game|saved|editor FILE...
// Each file goes through "Новая игра" (game), "Загрузить игру" (saved) or "Открыть графический
// файл" (editor), the dialogs answered without a person. One line per file on standard output:
//   FILE messages=N game=0|1 picture=WxH cpu_ms=N peak_kb=N text=MESSAGES
// (fields separated by tabs; the messages' captions and texts with "\n" for line breaks).
// cpu_ms is the processor time the opening took, peak_kb how far the resident memory rose
// above what the window held before. Before each opening the processor time left to the process
// is set to what it has used and two seconds more, so that an opening that runs away ends the
// program (SIGXCPU) instead of the test.
#include "app/program_data.h"
#include "lang/dynamic_text.h"
#include "net/t_image.h"
#include "platform/dialogs.h"
#include "support/process_memory.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs() { Install(this); }
    ~ScriptedDialogs() override { Install(nullptr); }

    int MessageBox(const QString& text, const QString& caption, Buttons, Icon) override {
        messages << caption + QStringLiteral(": ") + text;
        return Ok;
    }
    QString OpenFileName(const FileRequest&) override { return fileName; }
    QString SaveFileName(const FileRequest&) override { return {}; }

    QStringList messages;
    QString fileName;
};

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Condition> bool runUntil(Condition condition) {
    const QDeadlineTimer deadline(30'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        runFor(10);
    }
    return true;
}

qint64 cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

void allowTwoMoreSeconds() {
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    const rlim_t soft = rlim_t(cpuMs() / 1000 + 1 + 2);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? soft : std::min(soft, limit.rlim_max);
    setrlimit(RLIMIT_CPU, &limit);
}

QString oneLine(QString text) {
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList modes{QStringLiteral("game"), QStringLiteral("saved"),
                            QStringLiteral("editor")};
    if (arguments.size() < 3 || !modes.contains(arguments[1])) {
        std::fprintf(stderr, "usage: zellora_open_files game|saved|editor FILE...\n");
        return 2;
    }
    const bool editor = arguments[1] == QLatin1String("editor");
    const bool saved = arguments[1] == QLatin1String("saved");

    auto data = std::make_unique<ProgramDATA>();
    ProgramData = data.get();
    data->SetAppTitle(DynamicText(0));
    data->FirstRun = false;
    data->AutoLoadLastGame = false;
    const QString folder = QFileInfo(arguments[2]).absolutePath() + QLatin1Char('/');
    data->Path_to_repos = data->Path_to_saved = data->Path_to_img = folder;
    ScriptedDialogs dialogs;
    int result = 0;
    {
        // Mosaics on the most common screen, so that a package is refused for what it holds and
        // not for the size of the test's screen; pictures keep the screen the editor is on.
        if (!editor)
            TZelMainForm::OverrideScreenSize(QSize(1920, 1080));
        TZelMainForm window;
        window.show();
        const bool ready = runUntil([&] {
            const auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("sToolBar1"));
            return toolbar != nullptr && toolbar->isVisible();
        });
        if (ready && editor) {
            QTest::keyClick(&window, Qt::Key_F2);
            runUntil([&] { return data->ActivePage == 1; });
        }
        auto* open = window.findChild<QAction*>(editor  ? QStringLiteral("A_OpenImgFile")
                                                : saved ? QStringLiteral("A_LoadGame")
                                                        : QStringLiteral("A_NewGame"));
        const auto* picture = window.findChild<TImage*>(QStringLiteral("Splash_Img2"));
        if (!ready || open == nullptr || picture == nullptr || data->ActivePage != int(editor)) {
            std::fprintf(stderr, "zellora_open_files: the window did not come up\n");
            result = 1;
        }
        for (const QString& file : arguments.mid(2)) {
            if (result != 0)
                break;
            runFor(20);
            dialogs.messages.clear();
            dialogs.fileName = QFileInfo(file).absoluteFilePath();
            ResetPeakResidentMemory();
            const qint64 residentBefore = ProcessStatusKb("VmRSS:");
            allowTwoMoreSeconds();
            const qint64 cpuBefore = cpuMs();
            open->trigger();
            const qint64 cpu = cpuMs() - cpuBefore;
            // The counters lag a little behind: a few pages less is no rise at all.
            const qint64 peak = qMax<qint64>(0, ProcessStatusKb("VmHWM:") - residentBefore);
            const QSize shown = picture->picture().size();
            std::printf("%s\tmessages=%d\tgame=%d\tpicture=%dx%d\tcpu_ms=%lld\tpeak_kb=%lld\t"
                        "text=%s\n",
                        file.toUtf8().constData(), int(dialogs.messages.size()),
                        int(window.HasGame()), shown.width(), shown.height(), cpu, peak,
                        oneLine(dialogs.messages.join(QStringLiteral(" | "))).toUtf8().constData());
            std::fflush(stdout);
        }
    }
    ProgramData = nullptr;
    return result;
}
