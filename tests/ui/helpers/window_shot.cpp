// Renders the main window to a PNG file, with a game open when a mosaic or saved game is named:
//   QT_QPA_PLATFORM=offscreen zellora_window_shot OUT.png [GAME.mzt|GAME.smg] [WIDTHxHEIGHT]
//                                                [figures] [skin=N] [settings=SHEET] [frames]
// The window is the real one; its settings are the defaults of a new user, the size is the
// window's own unless given. With "figures" the figures drawer of a saved game with figures is
// opened by a press on its tab. "skin=N" shows the skin of index N of the skin list (0 none,
// 1 to 9 the built-in ones; without it the first start's skin), "settings=SHEET" opens the
// settings drawer at that sheet (TS_SetCommon, TS_SetGame, TS_SetEdit, TS_SetAbout), "frames"
// draws the tiles with frames. Exit code 0 when the picture was written, 1 otherwise.
#include "app/command_line.h"
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "lang/dynamic_text.h"
#include "ui/zel_main_form.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Runs the event loop (idle passes included) for the given time.
void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: zellora_window_shot OUT.png [GAME.mzt|GAME.smg] [WxH]\n");
        return 2;
    }
    const QString out = arguments.at(1);
    QString game;
    QSize size;
    bool openFigures = false;
    bool frames = false;
    int skin = -1;
    QString settingsSheet;
    for (const QString& argument : arguments.mid(2)) {
        const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(argument);
        if (argument == QLatin1String("figures"))
            openFigures = true;
        else if (argument == QLatin1String("frames"))
            frames = true;
        else if (argument.startsWith(QLatin1String("skin=")))
            skin = argument.mid(5).toInt();
        else if (argument.startsWith(QLatin1String("settings=")))
            settingsSheet = argument.mid(9);
        else if (match.hasMatch())
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        else
            game = argument;
    }

    auto data = std::make_unique<ProgramDATA>();
    ProgramData = data.get();
    data->SetAppTitle(DynamicText(0));
    data->FirstRun = false;
    data->AutoLoadLastGame = false;
    data->ActiveSkin = skin;
    data->ButsFrame = frames;
    CommandLine::SetStart(CommandLine::Parse({QString(), game}));
    bool written = false;
    {
        TZelMainForm window;
        window.ApplySavedSkin();
        if (size.isValid())
            window.resize(size);
        window.show();
        // Activation opens the game; building reports progress and processes events.
        const QDeadlineTimer deadline(20'000);
        while (!game.isEmpty() && !window.HasGame() && !deadline.hasExpired())
            runFor(50);
        runFor(300);
        auto* tab = window.findChild<QPushButton*>(QStringLiteral("B_Figures"));
        if (openFigures && tab != nullptr && tab->isVisible()) {
            tab->click();
            runFor(500);
        }
        auto* settingsTab = window.findChild<QPushButton*>(QStringLiteral("B_Settings"));
        if (!settingsSheet.isEmpty() && settingsTab != nullptr) {
            settingsTab->click();
            runFor(800);
            auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl_SetGame"));
            if (QWidget* sheet = window.findChild<QWidget*>(settingsSheet); pages && sheet)
                pages->setCurrentWidget(sheet);
            runFor(300);
        }
        written = window.grab().toImage().save(out, "PNG");
    }
    ProgramData = nullptr;
    if (!written)
        std::fprintf(stderr, "zellora_window_shot: cannot write %s\n", qPrintable(out));
    return written ? 0 : 1;
}
