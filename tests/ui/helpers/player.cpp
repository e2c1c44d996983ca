// The game itself, started as the desktop starts it, with a player acting in its window: for the
// tests that need a real process holding a changed game or answering a question, and for
// pictures of the screen. What the player does comes from $ZELLORA_PLAYER:
//   move            once a game shows: the arrangement is shifted one cell right (the arrow key)
//                   and a tile is parked in the dock (a right click); prints "moved".
//   restore         answers "Да" to the question about an unsaved game; once the game shows,
//                   prints its arrangement as the saved game's "[Main]" and "[Dock]" lines, then
//                   closes the window and answers "Нет" to the save query.
//   editor:PICTURE  goes to the editor page and opens the picture through its open dialog.
//   solve           once a game shows, drags every tile home with the button held; prints the
//                   times the celebration tells (its lines joined by " | "), then closes the
//                   window and answers "Нет" to the save query.
//   splash          prints "splash WxH" with the splash window's size when one shows, and
//                   "main" once the main window shows, then closes the main window.
//   splash-esc      the same, but presses Esc on the splash window once it shows.
//   shots:FOLDER    pictures of the whole screen (under a real X server) into FOLDER: the game
//                   page once a game shows (game.png), the editor page (editor.png), the
//                   settings drawer open (settings.png) and the open-game dialog (dialog.png);
//                   then closes the window.
// Everything else is the program's own (RunZellora).
#include "app/start_up.h"
#include "desk/game_desk.h"
#include "desk/pre_sets.h"
#include "desk/t_game_cell.h"
#include "desk/t_my_bit_btn.h"
#include "platform/ini_file.h"
#include "ui/t_form_splash.h"
#include "ui/zel_main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

TZelMainForm* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TZelMainForm*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

template <typename T> T* OpenDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

bool GameShown(const TZelMainForm* window) {
    if (window == nullptr || !window->HasGame())
        return false;
    for (const TMyBitBtn* tile : window->Board()->Tiles)
        if (!tile->isVisible() || tile->Cell == nullptr)
            return false;
    return true;
}

void Say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Player : public QObject {
public:
    explicit Player(QString script)
        : QObject(QCoreApplication::instance()), script_(std::move(script)) {
        connect(&timer_, &QTimer::timeout, this, &Player::Step);
        timer_.start(20);
    }

private:
    void Step() {
        if (script_ == QLatin1String("move"))
            Move();
        else if (script_ == QLatin1String("restore"))
            Restore();
        else if (script_.startsWith(QLatin1String("editor:")))
            Editor(script_.mid(7));
        else if (script_ == QLatin1String("solve"))
            Solve();
        else if (script_.startsWith(QLatin1String("shots:")))
            Shots(script_.mid(6));
        else if (script_.startsWith(QLatin1String("splash")))
            Splash(script_ == QLatin1String("splash-esc"));
    }

    void Solve() {
        if (auto* box = OpenDialog<QMessageBox>()) {
            if (QAbstractButton* no = box->button(QMessageBox::No))
                QTest::mouseClick(no, Qt::LeftButton);
            return;
        }
        TZelMainForm* window = MainWindow();
        if (printed_ || !GameShown(window) || QApplication::activeModalWidget() != nullptr)
            return;
        if (const auto* times = window->findChild<QLabel*>(QStringLiteral("SL_PlayTime"));
            times != nullptr && times->isVisible()) {
            printed_ = true;
            Say(QString(times->text()).replace(QLatin1Char('\n'), QLatin1String(" | ")).toUtf8());
            QTimer::singleShot(0, window, &QWidget::close);
            return;
        }
        // One tile a step: while the game is still being opened its board takes no input.
        GameDesk* board = window->Board();
        board->StickMode = false;
        for (TMyBitBtn* tile : board->Tiles) {
            if (tile->Cell == tile->HomeCell || tile->HomeCell == nullptr)
                continue;
            const QPoint grip(5, 5);
            const QPoint by =
                QPoint(tile->HomeCell->Left, tile->HomeCell->Top) - tile->pos();
            QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::mouseMove(tile, grip + by);
            QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, grip + by);
            return;
        }
    }

    // One step at a time, each after the window has had a while to settle.
    void Shots(const QString& folder) {
        TZelMainForm* window = MainWindow();
        // The game's tiles hide with their page: only the first picture waits for them.
        if (window == nullptr || (step_ == 0 && !GameShown(window)))
            return;
        if (++ticks_ < 25) // half a second between pictures
            return;
        ticks_ = 0;
        const auto shoot = [&folder](const char* name) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') +
                                                                 QLatin1String(name));
        };
        switch (step_++) {
        case 0:
            shoot("game.png");
            QTest::keyClick(window, Qt::Key_F2);
            break;
        case 1:
            shoot("editor.png");
            QTest::keyClick(window, Qt::Key_F1);
            break;
        case 2:
            if (auto* tab = window->findChild<QPushButton*>(QStringLiteral("B_Settings")))
                QTest::mouseClick(tab, Qt::LeftButton);
            break;
        case 3:
            shoot("settings.png");
            if (auto* tab = window->findChild<QPushButton*>(QStringLiteral("B_Settings")))
                QTest::mouseClick(tab, Qt::LeftButton);
            break;
        case 4:
            if (auto* load = window->findChild<QAction*>(QStringLiteral("A_LoadGame")))
                QTimer::singleShot(0, load, &QAction::trigger);
            break;
        default:
            if (auto* dialog = OpenDialog<QFileDialog>()) {
                shoot("dialog.png");
                dialog->reject();
                timer_.stop();
                QTimer::singleShot(500, window, &QWidget::close);
            }
        }
    }

    void Splash(bool escape) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<TFormSplash*>(widget);
            if (splash == nullptr || !splash->isVisible() || splashSeen_)
                continue;
            splashSeen_ = true;
            // A resize asked for is refused: the window keeps its picture's size.
            splash->resize(splash->width() + 50, splash->height() + 50);
            Say(QStringLiteral("splash %1x%2").arg(splash->width()).arg(splash->height()).toUtf8());
            if (escape)
                QTest::keyClick(splash, Qt::Key_Escape);
        }
        if (TZelMainForm* window = MainWindow()) {
            timer_.stop();
            Say("main");
            QTimer::singleShot(0, window, &QWidget::close);
        }
    }

    void Move() {
        if (auto* box = OpenDialog<QMessageBox>(); box != nullptr && !told_) {
            told_ = true; // a box nobody expected: the test that waits for a move says why
            std::fprintf(stderr, "zellora_player: a message waits: %s\n", qUtf8Printable(box->text()));
        }
        TZelMainForm* window = MainWindow();
        if (!GameShown(window) || QApplication::activeModalWidget() != nullptr)
            return;
        // While the game is still being opened the board takes no input (its panel is off):
        // the player tries again at the next look until the moves have taken.
        QTest::keyClick(window->Board()->Tiles.front(), Qt::Key_Right);
        TMyBitBtn* tile = window->Board()->CellAt(0, 0)->Occupant;
        if (tile == nullptr)
            return;
        QTest::mouseClick(tile, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        if (!tile->Docked || !window->Board()->Modified)
            return;
        timer_.stop();
        Say("moved");
    }

    void Restore() {
        if (auto* box = OpenDialog<QMessageBox>()) {
            const bool restoreQuestion = box->text().startsWith(QStringLiteral("Восстановить"));
            QAbstractButton* answer =
                box->button(restoreQuestion ? QMessageBox::Yes : QMessageBox::No);
            if (answer != nullptr)
                QTest::mouseClick(answer, Qt::LeftButton);
            return;
        }
        TZelMainForm* window = MainWindow();
        // Restored, the game is still unsaved: its mark comes with the next idle pass.
        if (printed_ || !GameShown(window) || !window->windowTitle().endsWith(QLatin1String(" *")))
            return;
        printed_ = true;
        IniFile ini;
        window->Board()->WriteSavedGame(ini, window->Board()->WindowHead(QString()));
        for (const char* section : {"Main", "Dock"})
            for (const auto& [key, value] : ini.Entries(QString::fromLatin1(section)))
                Say(QStringLiteral("%1:%2=%3").arg(QLatin1String(section), key, value).toUtf8());
        Say(window->windowTitle().toUtf8());
        QTimer::singleShot(0, window, &QWidget::close);
    }

    void Editor(const QString& picture) {
        if (auto* dialog = OpenDialog<QFileDialog>()) {
            dialog->selectFile(picture);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
            timer_.stop();
            return;
        }
        TZelMainForm* window = MainWindow();
        if (window == nullptr || opened_)
            return;
        opened_ = true;
        QTest::keyClick(window, Qt::Key_F2);
        if (auto* open = window->findChild<QAction*>(QStringLiteral("A_OpenImgFile")))
            QTimer::singleShot(0, open, &QAction::trigger);
    }

    QString script_;
    QTimer timer_;
    bool printed_ = false;
    bool opened_ = false;
    bool told_ = false;
    bool splashSeen_ = false;
    int ticks_ = 0;
    int step_ = 0;
};

void StartPlayer() {
    // A second start makes a core application of its own and hands over; no window to play in.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const QString script = qEnvironmentVariable("ZELLORA_PLAYER");
    if (!script.isEmpty())
        new Player(script); // owned by the application
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlayer)

int main(int argc, char** argv) {
    return RunZellora(argc, argv);
}
