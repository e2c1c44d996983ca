// The editor page on the real main window: pictures opened through the tool button, the net
// moved, fixed and freed with the mouse, its density, size and shape, and the clean-up after
// the page is left.
#include "app/program_data.h"
#include "editor_fixture.h"
#include "hostile_files.h"
#include "lang/dynamic_text.h"
#include "net/net_cells.h"
#include "net/t_image.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTransform>
#include <gtest/gtest.h>

TEST_F(EditorPage, ToolsInTheirOrderWithTheirHints) {
    const auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("sToolBar2"));
    QStringList order;
    for (QAction* item : toolbar->actions())
        order << (item->isSeparator()
                      ? QStringLiteral("|")
                      : toolbar->widgetForAction(item)->objectName() + ' ' + item->objectName() +
                            ' ' + item->toolTip() + ' ' + item->text());
    EXPECT_EQ(order.join('\n').toStdString(),
              "TB_OpenImgFile A_OpenImgFile Открыть графический файл Загрузить картинку\n"
              "TB_TransformImg A_TransformImg Создать мозаику Сохранить мозаику\n|\n"
              "TB_CellsShape A_CellsShape Форма сетки Форма активной области\n|\n"
              "TB_DecCells A_DelCells Плотность - Уменьшить разрешение\n"
              "TB_AddCells A_AddCells Плотность + Увеличить разрешение\n|\n"
              "TB_DecScale A_DecScale Размер - Уменьшить размер\n"
              "TB_IncScale A_IncScale Размер + Увеличить размер");
    EXPECT_TRUE(Action(QStringLiteral("A_CellsShape"))->isCheckable());
    EXPECT_EQ(tool("TB_DecCells")->iconSize(), QSize(32, 32));
    EXPECT_EQ(picture->size(), QSize(119, 115));
    EXPECT_EQ(picture->toolTip(), QStringLiteral("Открыть графический файл"));
    EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
    // Only opening a picture is possible before there is one.
    for (const char* name : {"TB_TransformImg", "TB_CellsShape", "TB_DecCells", "TB_AddCells",
                             "TB_DecScale", "TB_IncScale"})
        EXPECT_FALSE(tool(name)->isEnabled()) << name;
    EXPECT_TRUE(tool("TB_OpenImgFile")->isEnabled());
    // The placeholder itself opens a picture, as its hint says.
    clickAt(picture, {50, 50});
    ASSERT_TRUE(RunUntil([&] { return dialogs.fileRequests.size() == 1; }));
    EXPECT_EQ(dialogs.fileRequests[0].title, DynamicText(24));
    EXPECT_EQ(dialogs.fileRequests[0].folder, data->Path_to_img);
}

TEST_F(EditorPage, DensityAndSizeStayWithinTheirRanges) {
    // Before the first picture the wheel turns nothing.
    wheel(picture, 120);
    EXPECT_EQ(net(), nullptr);
    EXPECT_EQ(data->EditorNet->X_Size, 4);

    openPicture(writePicture(QStringLiteral("a.png"), PatternPicture({400, 300}), "png"));
    ASSERT_NE(net(), nullptr);
    EXPECT_EQ(dialogs.fileRequests.last().title, DynamicText(24));
    EXPECT_EQ(dialogs.fileRequests.last().filter, DynamicText(23));
    // The default net: square, 4 x 4, half the shorter side, at the picture's corner.
    EXPECT_EQ(net()->VerticalLines().size(), 5u);
    EXPECT_EQ(netWidth(), 148);
    EXPECT_EQ(netCorner(), QPoint(0, 0));

    clickTool("TB_AddCells", 30);
    EXPECT_EQ(data->EditorNet->X_Size, 26);
    EXPECT_EQ(data->EditorNet->Y_Size, 26);
    EXPECT_EQ(net()->HorizontalLines().size(), 27u);
    clickTool("TB_DecCells", 30);
    EXPECT_EQ(data->EditorNet->X_Size, 2);
    EXPECT_EQ(data->EditorNet->Y_Size, 2);
    EXPECT_EQ(net()->VerticalLines().size(), 3u);

    // The wheel over the picture: a notch up adds, a notch down removes, finer turns add up.
    wheel(picture, 120);
    EXPECT_EQ(data->EditorNet->X_Size, 3);
    wheel(picture, -120);
    wheel(picture, -120);
    EXPECT_EQ(data->EditorNet->X_Size, 2);
    wheel(tool("TB_AddCells"), 60);
    EXPECT_EQ(data->EditorNet->X_Size, 2);
    wheel(tool("TB_AddCells"), 60);
    EXPECT_EQ(data->EditorNet->X_Size, 3);

    clickTool("TB_IncScale", 6);
    EXPECT_DOUBLE_EQ(net()->Scale(), 1.0);
    EXPECT_EQ(netWidth(), 300); // the whole shorter side, in three cells of 100
    clickTool("TB_DecScale", 10);
    EXPECT_DOUBLE_EQ(net()->Scale(), 0.1);
    EXPECT_EQ(netWidth(), 30);

    // The shape follows the switch at the next idle moment: cells of the picture's proportions.
    clickTool("TB_CellsShape");
    EXPECT_TRUE(RunUntil([&] { return data->EditorNet->Shape == 0; }));
    EXPECT_EQ(net()->CellWidth(), 13);
    EXPECT_EQ(net()->CellHeight(), 10);
}

TEST_F(EditorPage, PictureLargerThanTheScreenIsRefused) {
    // The refusal itself; the offer to open such a picture scaled down has tests of its own.
    data->OfferScaledPicture = false;
    const QString path =
        writePicture(QStringLiteral("big.bmp"), PatternPicture({1024, 768}), "bmp");
    const struct {
        QSize screen;
        bool accepted;
    } cases[] = {{{1024, 768}, false}, {{1280, 1024}, true}, {{1074, 848}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        TZelMainForm::OverrideScreenSize(c.screen);
        window->resize(782, 563);
        const QSize before = window->size();
        dialogs.messages.clear();
        openPicture(path);
        if (!c.accepted) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, DynamicText(16));
            EXPECT_EQ(dialogs.messages[0].caption, DynamicText(17));
            EXPECT_TRUE(picture->isHidden());
            EXPECT_EQ(window->size(), before);
            continue;
        }
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->size(), QSize(1024, 768));
        // The window grew to hold the picture, but not beyond the screen.
        const QWidget* panel = window->findChild<QWidget*>(QStringLiteral("Panel2"));
        EXPECT_TRUE(panel->rect().contains(picture->geometry())) << panel->width();
        EXPECT_LE(window->width(), c.screen.width());
        EXPECT_LE(window->height(), c.screen.height());
    }
}

TEST_F(EditorPage, NetFollowsThePointerUntilALeftClickFixesIt) {
    openPicture(writePicture(QStringLiteral("a.jpg"), PatternPicture({400, 300}), "jpg"));
    ASSERT_NE(net(), nullptr);
    EXPECT_FALSE(exportEnabled());

    pointerTo(picture, {10, 10});
    EXPECT_EQ(netCorner(), QPoint(10, 10));
    pointerTo(picture, {40, 30});
    EXPECT_EQ(netCorner(), QPoint(40, 30));
    // Near the right edge the whole net stays on the picture.
    pointerTo(picture, {390, 30});
    EXPECT_EQ(netCorner(), QPoint(400 - 148, 30));

    // The pointer rests on the net's corner: the click lands on its lines.
    clickAt(picture, {60, 50});
    EXPECT_TRUE(exportEnabled());
    pointerTo(picture, {100, 80});
    EXPECT_EQ(netCorner(), QPoint(60, 50));

    // A change of size frees the net but keeps the export: the net follows the pointer again
    // once it comes back onto the picture.
    clickTool("TB_DecScale");
    EXPECT_TRUE(exportEnabled());
    EXPECT_EQ(netCorner(), QPoint(60, 50));
    EXPECT_EQ(netWidth(), 120);
    pointerTo(picture, {120, 90});
    EXPECT_EQ(netCorner(), QPoint(120, 90));

    // Fixed again; a right click on the net's lines frees it and withdraws the export.
    clickAt(picture, {120, 90});
    EXPECT_TRUE(exportEnabled());
    clickAt(picture, {120, 90}, Qt::RightButton);
    EXPECT_FALSE(exportEnabled());
    pointerTo(picture, {130, 95});
    EXPECT_EQ(netCorner(), QPoint(130, 95));
    // Away over the panel the pointer lets go of the net.
    pointerTo(tool("TB_OpenImgFile"), {5, 5});
    pointerTo(picture->parentWidget(), {2, 2});
    EXPECT_EQ(netCorner(), QPoint(130, 95));
}

TEST_F(EditorPage, ResizingTheWindowFreesAFixedNet) {
    openPicture(writePicture(QStringLiteral("a.bmp"), PatternPicture({400, 300}), "bmp"));
    clickAt(picture, {50, 40});
    ASSERT_TRUE(exportEnabled());
    window->resize(window->width() + 40, window->height() + 30);
    EXPECT_FALSE(exportEnabled());
    pointerTo(picture, {70, 60});
    EXPECT_EQ(netCorner(), QPoint(70, 60));
}

TEST_F(EditorPage, PictureLeftAloneOnAnotherPageGoesAfterTenSeconds) {
    openPicture(writePicture(QStringLiteral("a.png"), PatternPicture({400, 300}), "png"));
    clickAt(picture, {50, 40});
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    const auto tick = [timer](int times) {
        for (int i = 0; i < times; ++i) {
            QTimerEvent event(timer->timerId());
            QCoreApplication::sendEvent(timer, &event);
        }
    };

    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(timer->isActive());
    tick(9);
    EXPECT_FALSE(picture->isHidden());
    // Coming back stops the countdown; leaving again starts it afresh.
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_FALSE(timer->isActive());
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(timer->isActive());
    tick(9);
    EXPECT_FALSE(picture->isHidden());
    tick(1);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(picture->isHidden());
    EXPECT_FALSE(net()->Visible());
    EXPECT_FALSE(net()->Pinned());
    EXPECT_FALSE(exportEnabled());
}

TEST_F(EditorPage, PictureThatCannotBeReadIsReported) {
    const QString cases[] = {
        writePicture(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n broken")),
        writePicture(QStringLiteral("photo.png"), PatternPicture({50, 40}), "jpg"),
        writePicture(QStringLiteral("empty.jpg"), QByteArray()),
        writePicture(QStringLiteral("text.gif"), QByteArray("GIF89a but not really")),
        writePicture(QStringLiteral("short.bmp"), QByteArray("BM\x10")),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        dialogs.messages.clear();
        openPicture(path);
        ASSERT_EQ(dialogs.messages.size(), 1);
        // The decoder's reason, then on a line of its own the program's message.
        const QString text = dialogs.messages[0].text;
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + DynamicText(15))) << text.toStdString();
        EXPECT_GT(text.size(), DynamicText(15).size() + 1);
        EXPECT_FALSE(text.startsWith(QLatin1Char('\n'))) << text.toStdString();
        // Nothing of the user's to cut: the page stays as it was.
        EXPECT_EQ(net(), nullptr);
        EXPECT_FALSE(picture->isHidden());
        EXPECT_EQ(picture->size(), QSize(119, 115));
    }
    // A picture that was there stays, with its net.
    openPicture(writePicture(QStringLiteral("good.png"), PatternPicture({200, 150}), "png"));
    ASSERT_NE(net(), nullptr);
    openPicture(cases[0]);
    EXPECT_EQ(picture->size(), QSize(200, 150));
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(netCorner(), QPoint(0, 0));
    EXPECT_TRUE(net()->VerticalLines().front()->isVisible());
}

TEST_F(EditorPage, APhotoTakenSidewaysIsShownAndMeasuredUpright) {
    data->OfferScaledPicture = false; // measured, not scaled
    TZelMainForm::OverrideScreenSize(QSize(800, 800)); // pictures up to 750 x 720
    // Stored 740 x 300, upright 300 x 740: taller than the screen holds.
    openPicture(writePicture(QStringLiteral("tall.jpg"),
                             JpegWithOrientation(PatternPicture({740, 300}), 6)));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, DynamicText(16));
    dialogs.messages.clear();

    // Stored 300 x 740 (too tall), upright 740 x 300: it fits, and is shown upright.
    const QImage stored = PatternPicture({300, 740});
    openPicture(writePicture(QStringLiteral("wide.jpg"), JpegWithOrientation(stored, 8)));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(picture->picture().size(), QSize(740, 300));
    const QImage upright = stored.transformed(QTransform().rotate(-90));
    double difference = 0;
    for (int y = 0; y < upright.height(); y += 3)
        for (int x = 0; x < upright.width(); x += 3)
            difference +=
                std::abs(qGray(picture->picture().pixel(x, y)) - qGray(upright.pixel(x, y)));
    EXPECT_LT(difference / (upright.width() / 3 * upright.height() / 3), 8.0);
    TZelMainForm::OverrideScreenSize(QSize());
}
