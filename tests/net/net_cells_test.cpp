/*
 * Tests NetCells, which lays a grid of one-pixel TMyBevel lines over a picture control or a board
 * frame, and TMyBevel's own painting and click messages. The fixture puts a 400 x 300 TImage at
 * (30, 40) in a shown 800 x 600 recording window and hands NetCells the fixture's own NetPARAM,
 * whose later changes show up at the next Fit or Build. Build creates the lines, Fit measures the
 * cells, MoveTo places the corner relative to the picture and keeps the net on it, Show and
 * SetPinned decide visibility, and Clear destroys the lines. Cut reports the cell size and the
 * tile offsets relative to the picture.
 */
#include "net/net_cells.h"
#include "net/t_image.h"
#include "platform/window_message.h"
#include "support/message_recorder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using MessageWindow = MessageRecorder<QWidget>;

// A plain picture: only its size matters to the net.
QImage filledPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

// The editor's arrangement: a 400 x 300 picture at (30, 40) on an 800 x 600 panel.
class NetOverPicture : public ::testing::Test {
protected:
    // The window is shown before the net exists, because a line can only be visible when its
    // window is.
    void SetUp() override {
        window.resize(800, 600);
        picture = new TImage(&window);
        picture->setAutoSize(true);
        picture->setPicture(filledPicture(400, 300));
        picture->move(30, 40);
        window.show();
        net = std::make_unique<NetCells>(&window, picture, params);
    }

    // Every line where the net's corner and cells put it, and visible.
    void expectLinesAt(int left, int top) const {
        const auto& vertical = net->VerticalLines();
        for (std::size_t i = 0; i < vertical.size(); ++i) {
            ASSERT_NE(vertical[i], nullptr);
            EXPECT_EQ(vertical[i]->geometry(),
                      QRect(left + int(i) * net->CellWidth(), top, 1, net->NetHeight()))
                << "vertical " << i;
            EXPECT_TRUE(vertical[i]->isVisible());
        }
        const auto& horizontal = net->HorizontalLines();
        for (std::size_t j = 0; j < horizontal.size(); ++j) {
            ASSERT_NE(horizontal[j], nullptr);
            EXPECT_EQ(horizontal[j]->geometry(),
                      QRect(left, top + int(j) * net->CellHeight(), net->NetWidth(), 1))
                << "horizontal " << j;
            EXPECT_TRUE(horizontal[j]->isVisible());
        }
    }

    bool anyLineVisible() const {
        for (const auto* lines : {&net->VerticalLines(), &net->HorizontalLines()})
            for (const auto& line : *lines)
                if (line->isVisible())
                    return true;
        return false;
    }

    MessageWindow window;
    TImage* picture = nullptr;
    NetPARAM params;
    std::unique_ptr<NetCells> net;
};

} // namespace

// At the default scale of 0.5 the covered area is 200 x 150; four cells each way give 50 x 37.5,
// and the default shape takes the smaller side, 37, for square cells, so the net is 148 x 148 with
// five lines each way, and MoveTo(0, 0) puts it at the picture's corner.
TEST_F(NetOverPicture, DefaultNetFramesSixteenCellsAtThePicturesCorner) {
    EXPECT_TRUE(net->CoversPicture());
    net->Build();
    net->MoveTo(0, 0);
    EXPECT_EQ(net->VerticalLines().size(), 5u);
    EXPECT_EQ(net->HorizontalLines().size(), 5u);
    EXPECT_EQ(net->CoveredWidth(), 400);
    EXPECT_EQ(net->CoveredHeight(), 300);
    EXPECT_EQ(net->CellSize(), QSize(37, 37));
    EXPECT_EQ(QSize(net->NetWidth(), net->NetHeight()), QSize(148, 148));
    EXPECT_EQ(QPoint(net->NetLeft(), net->NetTop()), QPoint(30, 40));
    expectLinesAt(30, 40);
    for (const auto& line : net->VerticalLines())
        EXPECT_EQ(line->parentWidget(), &window);

    const NetCut cut = net->Cut();
    EXPECT_TRUE(cut.coversPicture);
    EXPECT_EQ(cut.cellSize, QSize(37, 37));
    // Tile offsets are relative to the picture, one cell apart.
    EXPECT_EQ(cut.tileLefts, (QList<int>{0, 37, 74, 111}));
    EXPECT_EQ(cut.tileTops, (QList<int>{0, 37, 74, 111}));
}

// Changing the shape changes nothing until Fit: the width stays 148, then with shape 0 the cells
// are 50 x 37; at scale 1.0 the cells are 100 x 75, so the net covers the whole 400 x 300 picture.
TEST_F(NetOverPicture, ShapeAndScaleTakeEffectAtTheNextFit) {
    net->Build();
    params.Shape = 0;
    EXPECT_EQ(net->NetWidth(), 148);
    net->Fit();
    EXPECT_EQ(net->CellSize(), QSize(50, 37));
    EXPECT_EQ(QSize(net->NetWidth(), net->NetHeight()), QSize(200, 148));

    ASSERT_TRUE(net->SetScale(1.0));
    net->Fit();
    net->MoveTo(0, 0);
    EXPECT_EQ(QSize(net->NetWidth(), net->NetHeight()), QSize(400, 300));
    expectLinesAt(30, 40);
}

// MoveTo takes coordinates relative to the picture and clamps the corner so the whole net stays on
// it: (399, 299) stops at 30 + 400 - 148 = 282 and 40 + 300 - 148 = 192, and a negative coordinate
// stops at the picture's edge.
TEST_F(NetOverPicture, MoveToKeepsTheNetOnThePicture) {
    net->Build();
    const struct {
        QPoint asked;
        QPoint corner;
    } cases[] = {
        {{10, 20}, {40, 60}},
        {{399, 299}, {30 + 400 - 148, 40 + 300 - 148}},
        {{-50, 100}, {30, 140}},
        {{100, -1}, {130, 40}},
    };
    for (const auto& c : cases) {
        net->MoveTo(c.asked.x(), c.asked.y());
        EXPECT_EQ(QPoint(net->NetLeft(), net->NetTop()), c.corner);
        expectLinesAt(c.corner.x(), c.corner.y());
        EXPECT_TRUE(net->IsOverTarget());
    }
    // The last move put the corner 100 pixels into the picture, so the first tile starts there.
    EXPECT_EQ(net->Cut().tileLefts.front(), 130 - 30);

    // The picture moves away from the net's corner: the corner is no longer over it.
    picture->move(500, 40);
    EXPECT_FALSE(net->IsOverTarget());
}

// A fixed net ignores MoveTo, so it stays where MoveTo(10, 10) left it; each of Fit, Build, and
// Clear followed by Build drops the fixing, after which MoveTo(100, 100) reaches (130, 140) again.
TEST_F(NetOverPicture, FixedNetStaysUntilItIsMeasuredAgain) {
    net->Build();
    net->MoveTo(10, 10);
    net->SetFixed(true);
    net->MoveTo(100, 100);
    EXPECT_EQ(QPoint(net->NetLeft(), net->NetTop()), QPoint(40, 50));

    for (auto remeasure : {+[](NetCells& n) { n.Fit(); }, +[](NetCells& n) { n.Build(); },
                           +[](NetCells& n) {
                               n.Clear();
                               n.Build();
                           }}) {
        net->SetFixed(true);
        remeasure(*net);
        EXPECT_FALSE(net->Fixed());
        net->MoveTo(100, 100);
        EXPECT_EQ(QPoint(net->NetLeft(), net->NetTop()), QPoint(130, 140));
    }
}

// Show sets the Visible flag and the lines' visibility; a later MoveTo shows the lines again
// without touching the flag, and a pinned net ignores Show(false).
TEST_F(NetOverPicture, HidingShowingAndPinning) {
    net->Build();
    net->MoveTo(0, 0);
    net->Show(true);
    EXPECT_TRUE(net->Visible());

    net->Show(false);
    EXPECT_FALSE(net->Visible());
    EXPECT_FALSE(anyLineVisible());
    // Placing shows the lines again but leaves the flag as Show set it.
    net->MoveTo(5, 5);
    expectLinesAt(35, 45);
    EXPECT_FALSE(net->Visible());

    net->Show(true);
    net->SetPinned(true);
    net->Show(false);
    EXPECT_TRUE(net->Visible());
    expectLinesAt(35, 45);
    net->SetPinned(false);
    net->Show(false);
    EXPECT_FALSE(anyLineVisible());
}

// The default scale is 0.5; five steps of a tenth up reach 1.0 and four down reach 0.1, the next
// step past either end is refused, and SetScale refuses anything outside 0.1 to 1.0 and keeps the
// old scale.
TEST_F(NetOverPicture, ScaleStepsInTenthsBetweenOneTenthAndWhole) {
    EXPECT_DOUBLE_EQ(net->Scale(), 0.5);
    for (int step = 0; step < 5; ++step)
        EXPECT_TRUE(net->StepScale(true)) << step;
    EXPECT_FALSE(net->StepScale(true));
    EXPECT_DOUBLE_EQ(net->Scale(), 1.0);

    ASSERT_TRUE(net->SetScale(0.5));
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(net->StepScale(false)) << step;
    EXPECT_FALSE(net->StepScale(false));
    EXPECT_DOUBLE_EQ(net->Scale(), 0.1);

    for (double refused : {0.0, 0.09, 1.01, -1.0})
        EXPECT_FALSE(net->SetScale(refused)) << refused;
    EXPECT_DOUBLE_EQ(net->Scale(), 0.1);
}

// Build keeps lines that exist, so a new density needs Clear, which destroys the lines; 26 cells
// each way give 27 lines, and 200 / 26 by 150 / 26 rounds down to 7 by 5, squared to 5 x 5.
TEST_F(NetOverPicture, NewDensityNeedsClearAndBuild) {
    net->Build();
    QPointer<TMyBevel> oldLine = net->VerticalLines().front();
    params.X_Size = params.Y_Size = 26;
    net->Build(); // lines that exist are kept, whatever their number
    EXPECT_EQ(net->VerticalLines().size(), 5u);

    net->Clear();
    EXPECT_TRUE(oldLine.isNull());
    EXPECT_TRUE(net->VerticalLines().empty());
    net->Fit(); // nothing to fit without lines
    net->Build();
    net->MoveTo(0, 0);
    EXPECT_EQ(net->VerticalLines().size(), 27u);
    EXPECT_EQ(net->HorizontalLines().size(), 27u);
    EXPECT_EQ(net->CellSize(), QSize(5, 5));
    expectLinesAt(30, 40);
}

// At 0.1 the 30 x 30 picture covers 3 x 3 pixels, and 3 / 4 rounds down to cells of 0, so every
// line and every tile falls on the picture's left edge.
TEST_F(NetOverPicture, TinyNetHasCellsOfNoWidth) {
    picture->setPicture(filledPicture(30, 30));
    ASSERT_TRUE(net->SetScale(0.1));
    net->Build();
    net->MoveTo(0, 0);
    EXPECT_EQ(net->CellSize(), QSize(0, 0));
    for (const auto& line : net->VerticalLines())
        EXPECT_EQ(line->x(), 30);
    const NetCut cut = net->Cut();
    EXPECT_EQ(cut.tileLefts, (QList<int>{0, 0, 0, 0}));
}

// The lines are destroyed with the net, which the guarded pointer shows by turning null.
TEST_F(NetOverPicture, LinesDieWithTheNetOrBeforeIt) {
    net->Build();
    QPointer<TMyBevel> line = net->HorizontalLines().back();
    net.reset();
    EXPECT_TRUE(line.isNull());

    // A container destroyed first takes the lines with it; the net must not touch them again.
    auto panel = std::make_unique<QWidget>(&window);
    // The panel is the lines' parent; after it is destroyed every call must leave the dead lines
    // alone, Build makes no new ones, and no line ends up as a window of its own, which the single
    // top-level widget shows.
    NetCells orphan(panel.get(), picture, params);
    orphan.Build();
    panel.reset();
    orphan.MoveTo(0, 0);
    orphan.Show(false);
    EXPECT_FALSE(orphan.IsOverTarget());
    orphan.Clear();
    orphan.Build();
    orphan.MoveTo(0, 0);
    EXPECT_TRUE(orphan.VerticalLines().empty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
}

TEST(NetOverControl, BoardFrameIsMeasuredByItsOwnSize) {
    MessageWindow window;
    window.resize(600, 400);
    TMyBevel frame(TMyBevel::BoardFrame, &window);
    frame.setGeometry(10, 10, 300, 200);
    // A picture control of another class counts as any control.
    class FramedImage : public TImage {};
    FramedImage subclassed;
    subclassed.setPicture(filledPicture(50, 50));
    // The frame's 300 x 200 in 6 columns and 4 rows gives 50 x 50 cells, so at scale 1.0 the net
    // covers exactly the frame's geometry.
    NetPARAM params{0, 6, 4};
    EXPECT_FALSE(NetCells(&window, &subclassed, params).CoversPicture());

    NetCells net(&window, &frame, params);
    EXPECT_FALSE(net.CoversPicture());
    ASSERT_TRUE(net.SetScale(1.0));
    net.Build();
    net.MoveTo(0, 0);
    net.Show(true);
    EXPECT_EQ(net.CellSize(), QSize(50, 50));
    EXPECT_EQ(QRect(net.NetLeft(), net.NetTop(), net.NetWidth(), net.NetHeight()),
              frame.geometry());
    EXPECT_FALSE(net.Cut().coversPicture);
}

// A press posts WM_NET_LINE_CLICK to the window, with wParam 0 for a net line and 1 for a board
// frame, and lParam 0, 1 or 2 for the left, right or middle button.
TEST(TMyBevelTest, PressPostsTheKindAndButtonToTheWindow) {
    MessageWindow window;
    window.resize(200, 200);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 200, 200);
    TMyBevel line(TMyBevel::NetLine, panel);
    line.setGeometry(50, 10, 1, 100);
    TMyBevel frame(TMyBevel::BoardFrame, panel);
    frame.setGeometry(100, 10, 60, 60);
    window.show();

    const struct {
        TMyBevel* bevel;
        Qt::MouseButton button;
        qint64 kind;
        qint64 buttonParam;
    } cases[] = {
        {&line, Qt::LeftButton, 0, 0},   {&line, Qt::RightButton, 0, 1},
        {&line, Qt::MiddleButton, 0, 2}, {&frame, Qt::LeftButton, 1, 0},
        {&frame, Qt::RightButton, 1, 1},
    };
    for (const auto& c : cases) {
        window.received.clear();
        QTest::mousePress(c.bevel, c.button, {}, QPoint(0, 5));
        EXPECT_TRUE(window.received.empty()) << "posted, not sent";
        // The posted message arrives here, before the release; exactly one message after the
        // release means the release posts nothing.
        QApplication::processEvents();
        QTest::mouseRelease(c.bevel, c.button, {}, QPoint(0, 5));
        ASSERT_EQ(window.received.size(), 1u);
        EXPECT_EQ(window.received[0].message, WM_NET_LINE_CLICK);
        EXPECT_EQ(window.received[0].wParam, c.kind);
        EXPECT_EQ(window.received[0].lParam, c.buttonParam);
    }
}

// Tiles lie over the board's frame, and a moved tile has the frame repaint what lay under it:
// whichever part is repainted, it comes out as in a whole repaint, its edges drawn and inside
// them what was there left as it was.
TEST(TMyBevelTest, FrameDrawsItsEdgesWhicheverPartIsRepainted) {
    // Rendering into an image filled with a marker colour shows which pixels the frame paints: its
    // edges cover the marker, and the inside keeps it.
    QWidget window;
    TMyBevel frame(TMyBevel::BoardFrame, &window);
    frame.setGeometry(0, 0, 120, 90);
    const QColor marker(10, 200, 30);
    const auto rendered = [&](const QRect& part) {
        QImage image(frame.size(), QImage::Format_RGB32);
        image.fill(marker);
        // The part is drawn from the offset given, which keeps it where it lies in the frame.
        frame.render(&image, (part & frame.rect()).topLeft(), QRegion(part), QWidget::DrawChildren);
        return image;
    };
    const QImage whole = rendered(frame.rect());
    // The edge thickness comes from the frame itself and must be positive, or no part would show
    // an edge.
    const int edge = frame.frameWidth();
    ASSERT_GT(edge, 0);
    const QRect inside = frame.rect().adjusted(edge, edge, -edge, -edge);
    ASSERT_NE(whole.pixelColor(0, 0), marker);
    ASSERT_EQ(whole.pixelColor(inside.center()), marker);

    // The parts reach the frame's edges in different ways; the last is the inside widened by one
    // pixel onto the left edge.
    const QRect parts[] = {
        inside,                   // all of the inside, no edge
        QRect(30, 20, 40, 30),    // a tile's place in the middle
        QRect(0, 20, 40, 30),     // over the left edge
        QRect(90, 70, 40, 30),    // over the bottom right corner
        QRect(edge, 0, 50, edge), // the top edge alone
        inside.adjusted(-1, 0, 0, 0),
    };
    for (const QRect& part : parts) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(part.x())
                         .arg(part.y())
                         .arg(part.width())
                         .arg(part.height())
                         .toStdString());
        // Only the repainted part counts: outside it a real repaint keeps what is on screen.
        const QImage image = rendered(part);
        // Parts reaching beyond the 120 x 90 frame are clipped to it before comparing.
        const QRect shown = part & frame.rect();
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), whole.pixelColor(x, y)) << x << "," << y;
    }
}
