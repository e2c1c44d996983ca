/*
 * Builds the test pictures and the editor-page fixture that the export tests drive. PatternPicture
 * gives pixels that tell their place, TransparentPicture cuts holes into it, GifPicture writes a
 * GIF byte by byte, and Encoded turns a QImage into file bytes. EditorPage::SetUp opens the window
 * on the editor page and waits until the toolbar is placed. The other helpers write pictures into
 * the session, answer file dialogs ahead of the click through dialogs.fileNames, and send input
 * through the window. net, netCorner and netWidth read the net's lines back.
 */
#include "editor_fixture.h"

#include "net/net_cells.h"
#include "net/t_image.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

QImage PatternPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Example: x=7, y=0 gives (1+0)%2*90 = 90, and x=7, y=5 gives 0. The largest red or
            // green is 40+119+90 = 249, so no channel passes 255.
            const int light = ((x / 7 + y / 5) % 2) * 90;
            image.setPixel(x, y,
                           qRgb(40 + x * 120 / size.width() + light,
                                40 + y * 120 / size.height() + light, 100 + light));
        }
    }
    return image;
}

QImage TransparentPicture(QSize size) {
    QImage image = PatternPicture(size).convertToFormat(QImage::Format_ARGB32);
    // Holes fall where (x/9 + y/11) % 3 is 0. For example, x 0..8 with y 0..10 is a hole, and x
    // 9..17 on the same rows is not.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if ((x / 9 + y / 11) % 3 == 0)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

// Qt reads GIF but cannot write it: the codes are written at 8 bits with a clear code before
// every 100 pixels, so the code width never grows.
QByteArray GifPicture(QSize size, QImage* pixels) {
    const auto colour = [](int index) {
        return qRgb(index * 37 % 256, index * 91 % 256, index * 53 % 256);
    };
    *pixels = QImage(size, QImage::Format_RGB32);
    QByteArray out("GIF89a");
    const auto u16 = [&out](int value) {
        out.append(char(value & 0xFF));
        out.append(char(value >> 8));
    };
    u16(size.width());
    u16(size.height());
    // 0xF6 sets the global-table flag and a size field of 6, which gives 2^(6+1) = 128 entries.
    out.append(char(0xF6)); // a global table of 128 colours
    out.append(2, '\0');
    for (int i = 0; i < 128; ++i) {
        out.append(char(qRed(colour(i))));
        out.append(char(qGreen(colour(i))));
        out.append(char(qBlue(colour(i))));
    }
    // The image descriptor covers the whole screen from 0,0; the flags byte after it is 0, so
    // there is no local table and no interlace.
    out.append(',');
    u16(0);
    u16(0);
    u16(size.width());
    u16(size.height());
    out.append('\0');
    out.append(char(7)); // the codes' minimum size: 128 literals, clear 128, end 129
    QByteArray codes;
    for (int i = 0; i < size.width() * size.height(); ++i) {
        const int x = i % size.width();
        const int y = i / size.width();
        // Example: x=12, y=15 gives 2 + 3*2 = 8. Every index is below 100, so it never collides
        // with the clear code 128.
        const int index = (x / 5 + 3 * (y / 7)) % 100;
        pixels->setPixel(x, y, colour(index));
        // After a clear, the next free code is 130. Each of the 100 following codes adds at most
        // one entry, which stays below 256, so 8 bits remain enough. With 8-bit codes, each code
        // is exactly one byte.
        if (i % 100 == 0)
            codes.append(char(128));
        codes.append(char(index));
    }
    codes.append(char(129));
    // Data goes in sub-blocks of at most 255 bytes, each preceded by its length. Example: 240x180
    // gives 43200 pixels + 432 clears + 1 end = 43633 bytes, which makes 171 full blocks and one
    // of 28.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void EditorPage::SetUp() {
    OpenWindow();
    QTest::keyClick(window.get(), Qt::Key_F2);
    // The F2 key above switches to the editor page. The wait then holds until the opener button's
    // corner lies inside Panel2.
    picture = Find<TImage>(QStringLiteral("Splash_Img2"));
    // The idle pass places the toolbar on the page just shown.
    const QWidget* opener = tool("TB_OpenImgFile");
    ASSERT_TRUE(RunUntil([&] {
        return Find(QStringLiteral("Panel2"))
            ->rect()
            .contains(opener->mapTo(Find(QStringLiteral("Panel2")), QPoint()));
    }));
}

QString EditorPage::writePicture(const QString& name, const QByteArray& bytes) {
    const QString path = session.Path(QStringLiteral("pictures/") + name);
    EXPECT_TRUE(TemporarySession::WriteFile(path, bytes));
    return path;
}

QString EditorPage::writePicture(const QString& name, const QImage& image, const char* format) {
    return writePicture(name, Encoded(image, format));
}

QToolButton* EditorPage::tool(const char* name) const {
    auto* button = window->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// QTest events go to the window handle, so `at` is mapped into window coordinates, and the window
// hands them to the child under that point.
void EditorPage::pointerTo(const QWidget* widget, QPoint at) {
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window.get(), at));
}

void EditorPage::clickAt(const QWidget* widget, QPoint at, Qt::MouseButton button) {
    pointerTo(widget, at);
    QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier,
                      widget->mapTo(window.get(), at));
    QCoreApplication::processEvents(); // posted line clicks
}

void EditorPage::clickTool(const char* name, int times) {
    QToolButton* button = tool(name);
    // A times of zero or less clicks nothing; for example, the export test passes the grid size
    // minus the net's current X_Size.
    for (int i = 0; i < times; ++i)
        clickAt(button, button->rect().center());
}

void EditorPage::wheel(const QWidget* widget, int delta) {
    const QPoint at = widget->mapTo(window.get(), widget->rect().center());
    QWidget* target = window->childAt(at);
    // The event goes straight to the child under the widget's centre, with a local position, a
    // global one, and a vertical angle delta.
    QWheelEvent event(target->mapFrom(window.get(), at), window->mapToGlobal(at), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void EditorPage::openPicture(const QString& path) {
    dialogs.fileNames = {path};
    clickTool("TB_OpenImgFile");
}

const NetCells* EditorPage::net() const {
    return window->EditorNetCells();
}

QPoint EditorPage::netCorner() const {
    const TMyBevel* vertical = net()->VerticalLines().front();
    const TMyBevel* horizontal = net()->HorizontalLines().front();
    // The first vertical and horizontal lines give the corner; subtracting the picture's position
    // makes it picture-relative.
    return QPoint(vertical->x(), horizontal->y()) - picture->pos();
}

int EditorPage::netWidth() const {
    return net()->VerticalLines().back()->x() - net()->VerticalLines().front()->x();
}

bool EditorPage::exportEnabled() const {
    return tool("TB_TransformImg")->isEnabled();
}
