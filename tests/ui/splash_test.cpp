// The splash window: shown only when the setting asks for it, exactly as large as its picture,
// closing itself after its countdown or with Esc, and taking its texts from the language.
#include "app/program_data.h"
#include "app/start_up.h"
#include "lang/lang_param.h"
#include "lang_package.h"
#include "language_texts.h"
#include "net/t_image.h"
#include "support/temporary_session.h"
#include "ui/t_form_splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What was seen of the splash windows shown while it lives, and what it did to them.
class SplashWatch : public QObject {
public:
    explicit SplashWatch(std::function<void(TFormSplash*)> act = {}) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~SplashWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    QSize size;
    QSize sizeAfterResize;
    QRect title;
    QString caption;
    bool fixed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* splash = qobject_cast<TFormSplash*>(watched);
        if (splash != nullptr && event->type() == QEvent::Show) {
            ++shown;
            size = splash->size();
            fixed = splash->minimumSize() == splash->maximumSize();
            title = splash->SF_Label_1->geometry();
            caption = splash->SF_Label_1->text();
            splash->resize(size + QSize(40, 40));
            sizeAfterResize = splash->size();
            if (act_)
                QTimer::singleShot(0, splash, [this, splash] { act_(splash); });
        }
        return false;
    }

private:
    std::function<void(TFormSplash*)> act_;
};

class Splash : public ::testing::Test {
protected:
    Splash() : data(std::make_unique<ProgramDATA>()) { ProgramData = data.get(); }
    ~Splash() override {
        delete LangParam;
        LangParam = nullptr;
        ProgramData = nullptr;
    }

    TemporarySession session;
    std::unique_ptr<ProgramDATA> data;
};

TEST_F(Splash, OffThereIsNoSplashWindow) {
    data->ShowSplashOnStart = false;
    const SplashWatch watch;
    EXPECT_EQ(ShowSplashWhenAsked(nullptr), 1);
    EXPECT_EQ(watch.shown, 0);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFormSplash*>(widget), nullptr);
}

TEST_F(Splash, OnItShowsItsPictureAtItsSizeAndClosesAfterItsCountdown) {
    data->ShowSplashOnStart = true;
    const SplashWatch watch;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowSplashWhenAsked(nullptr), 1);
    // 160 ticks of 10 ms at least; a loaded machine only makes it longer.
    EXPECT_GE(clock.elapsed(), TFormSplash::kCountdown * TFormSplash::kTickMs);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.size, QSize(348, 327));
    EXPECT_TRUE(watch.fixed);
    EXPECT_EQ(watch.sizeAfterResize, QSize(348, 327));
    // The title moves down by half its height and is centred across the picture.
    EXPECT_EQ(watch.title.top(), 16 + 64 / 2);
    EXPECT_EQ(watch.title.left() + watch.title.width() / 2, 348 / 2);
    EXPECT_EQ(watch.caption, QStringLiteral("Зеллорчики"));
}

TEST_F(Splash, EscClosesItWithTheResultThatEndsTheProgram) {
    data->ShowSplashOnStart = true;
    const SplashWatch watch([](TFormSplash* splash) { QTest::keyClick(splash, Qt::Key_Escape); });
    EXPECT_EQ(ShowSplashWhenAsked(nullptr), 2);
    EXPECT_EQ(watch.shown, 1);
}

TEST_F(Splash, OtherKeysDoNotCloseIt) {
    TFormSplash splash(nullptr);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A, Qt::Key_F1})
        QTest::keyClick(&splash, key);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.result(), 0);
}

TEST_F(Splash, TheLanguagesStaticFileNamesItsTitle) {
    const QString path = session.Path(QStringLiteral("lang.pkg"));
    LangPackage package;
    package.Description({QStringLiteral("Test=t\\")}, {QStringLiteral("Test=Test")})
        .Text(QStringLiteral("t\\static.txt"),
              {QStringLiteral("[SF_Label_1]"), QStringLiteral("Caption=Mosaicians")});
    ASSERT_TRUE(package.Write(path));
    LangParam = new LangPARAM(path);
    ASSERT_TRUE(LangParam->SelectLanguage(QStringLiteral("Test")));
    TFormSplash splash(nullptr);
    splash.Prepare();
    EXPECT_EQ(splash.SF_Label_1->text(), QStringLiteral("Mosaicians"));
    // The splash shows once: it never marks the texts applied.
    EXPECT_FALSE(LangParam->IsApplied(LangPARAM::kSplashWindow));

    // And the real package's English leaves no Russian on it.
    delete LangParam;
    LangParam = new LangPARAM(BuiltLanguagePackage());
    ASSERT_TRUE(LangParam->SelectLanguage(QStringLiteral("English")));
    TFormSplash english(nullptr);
    english.Prepare();
    EXPECT_TRUE(CyrillicTexts(VisibleTexts(&english)).isEmpty());
}

} // namespace
