/*
 * Draws the program's pictures and tool icons with QPainter at run time. The application icon is
 * the exception: it comes from SVG and PNG renderings in the Qt resources. Every picture starts
 * from transparentImage, sized in device-independent pixels and scaled by a device pixel ratio, so
 * the same drawing code gives sharp pixels on high-density screens. Icons go through paintedIcon,
 * which runs one painting function for several ratios and gathers the results in a QIcon.
 * PictureRatio supplies the screen's ratio.
 */
#include "resources/zellora_pictures.h"

#include <QColor>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QtMath>
#include <functional>

namespace {

// An empty picture of width x height device-independent pixels for the ratio; a painter on it
// draws in device-independent pixels.
QImage transparentImage(int width, int height, qreal ratio) {
    // Pixel sizes are rounded up: 119 wide at ratio 1.5 gives 178.5, stored as 179 pixels, so the
    // drawing is not cut at the edge.
    QImage image(qCeil(width * ratio), qCeil(height * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so the fill is needed before drawing on a transparent
    // ground.
    image.fill(Qt::transparent);
    return image;
}

// A tool icon of side x side device-independent pixels, painted for ratios 1 and 2 (and the
// screens' own, when higher), so a tool bar finds a sharp picture at either scale.
QIcon paintedIcon(int side, const std::function<void(QPainter&)>& paint) {
    QList<qreal> ratios{1.0, 2.0};
    // On a screen with ratio 3 the list becomes 1, 2 and 3; a ratio of 1.5 adds nothing, being
    // below 2.
    if (PictureRatio() > 2.0)
        ratios << PictureRatio();
    QIcon icon;
    for (const qreal ratio : ratios) {
        QImage image = transparentImage(side, side, ratio);
        QPainter painter(&image);
        paint(painter);
        // The painter must end before the image is turned into a pixmap, so that every stroke is
        // in the copy.
        painter.end();
        // Each pixmap keeps its image's device pixel ratio, which is how QIcon tells the
        // renderings apart.
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QPolygonF starPolygon(QPointF centre, double outer, double inner, int points) {
    QPolygonF star;
    // Vertices alternate between the outer and inner radius, 2 × points of them, starting straight
    // up at −π/2 and stepping π/points: 5 points give 10 vertices 36 degrees apart, the tips at
    // even i.
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / points;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

} // namespace

qreal PictureRatio() {
    // Ratios below 1 are raised to 1, and without a QGuiApplication the ratio is 1.
    return qGuiApp != nullptr ? qMax(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

QImage StartPicture(qreal ratio) {
    constexpr int kColumns = 5;
    constexpr int kRows = 4;
    constexpr int kTile = 44;
    constexpr int kMargin = 16;
    // 5 × 44 + 32 = 252 wide plus 24 on the right, where the lifted tile hangs past the grid, and
    // 4 × 44 + 32 = 208 high.
    QImage image =
        transparentImage(kColumns * kTile + 2 * kMargin + 24, kRows * kTile + 2 * kMargin, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint origin(kMargin, kMargin);
    const int liftedColumn = 3;
    const int liftedRow = 1;
    const auto tileColour = [&](int column, int row) {
        // A sunset: warm at the top, deep blue at the bottom, lighter towards the middle.
        const int hue = 30 + row * 55;
        const int value = 245 - std::abs(column - kColumns / 2) * 18;
        return QColor::fromHsv(hue % 360, 170, value);
    };
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            // Each cell is inset by one pixel on every side, leaving a two-pixel seam between
            // neighbours.
            const QRect cell(origin + QPoint(column * kTile, row * kTile), QSize(kTile, kTile));
            if (column == liftedColumn && row == liftedRow) {
                // The lifted tile's place stays a faint dark hole; the tile itself is drawn later,
                // turned, beside it.
                painter.fillRect(cell.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 40));
                continue;
            }
            painter.fillRect(cell.adjusted(1, 1, -1, -1), tileColour(column, row));
        }
    }
    // The lifted tile, turned a little and casting a shadow.
    const QRectF lifted(-kTile / 2.0, -kTile / 2.0, kTile, kTile);
    // The tile's centre lands at x = 16 + 4 × 44 + 14 = 206 and y = 16 + 1.3 × 44 = 73.2, right of
    // the hole at column 3; later rectangles are drawn around that centre.
    painter.translate(origin +
                      QPointF((liftedColumn + 1.0) * kTile + 14, (liftedRow + 0.3) * kTile));
    // Rotation comes after translation, so the tile turns 12 degrees clockwise about its own
    // centre.
    painter.rotate(12);
    // The shadow is the same square moved 5 right and 6 down in the turned frame, painted first so
    // the tile covers most of it.
    painter.fillRect(lifted.translated(5, 6), QColor(0, 0, 0, 70));
    painter.fillRect(lifted, tileColour(liftedColumn, liftedRow));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(lifted);
    return image;
}

QImage CelebrationPicture(qreal ratio) {
    QImage image = transparentImage(50, 50, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(25, 26);
    painter.setPen(QPen(QColor(255, 140, 0), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        // Eight rays, 45 degrees apart and offset by 22.5, run from radius 19 to 24, outside the
        // star's outer radius of 17, so they stay clear of it.
        const double angle = i * M_PI / 4 + M_PI / 8;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * 19, centre + direction * 24);
    }
    painter.setPen(QPen(QColor(160, 90, 0), 1.5));
    painter.setBrush(QColor(255, 205, 40));
    painter.drawPolygon(starPolygon(centre, 17, 7.5, 5));
    return image;
}

QImage SplashPicture(qreal ratio) {
    constexpr int kWidth = 348;
    constexpr int kHeight = 327;
    constexpr int kTile = 29; // 12 x 11 tiles with a margin of 1 to 2 pixels
    constexpr int kColumns = 12;
    constexpr int kRows = 11;
    QImage image = transparentImage(kWidth, kHeight, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);

    // The landscape: an evening sky over green hills and a lake, with the sun low.
    QImage scene(kWidth, kHeight, QImage::Format_RGB32);
    {
        // The landscape is painted once at ratio 1 into its own RGB32 image, and the tiles later
        // copy their rectangles out of it; at higher ratios drawImage scales the scene up.
        QPainter landscape(&scene);
        landscape.setRenderHint(QPainter::Antialiasing);
        // The sky gradient ends at 62 percent of the height; below that its last colour repeats,
        // hidden by the hills and the lake.
        QLinearGradient sky(0, 0, 0, kHeight * 0.62);
        sky.setColorAt(0, QColor(250, 250, 255));
        sky.setColorAt(0.35, QColor(255, 226, 170));
        sky.setColorAt(1, QColor(238, 120, 70));
        landscape.fillRect(scene.rect(), sky);
        landscape.setPen(Qt::NoPen);
        landscape.setBrush(QColor(255, 240, 150));
        landscape.drawEllipse(QPointF(250, 190), 34, 34);
        const auto hill = [&](QColor colour, double base, double height, double phase) {
            QPainterPath path(QPointF(0, kHeight));
            for (int x = 0; x <= kWidth; x += 4)
                path.lineTo(x, base - height * std::sin(x / 70.0 + phase) * std::sin(x / 170.0 + 1));
            path.lineTo(kWidth, kHeight);
            path.closeSubpath();
            landscape.setBrush(colour);
            landscape.drawPath(path);
        };
        // The lighter, higher hill is drawn first, so the darker, nearer one covers its foot.
        hill(QColor(120, 150, 110), 215, 40, 0.3);
        hill(QColor(70, 120, 70), 245, 30, 2.1);
        QLinearGradient lake(0, 262, 0, kHeight);
        lake.setColorAt(0, QColor(90, 140, 190));
        lake.setColorAt(1, QColor(40, 70, 130));
        landscape.fillRect(QRect(0, 262, kWidth, kHeight - 262), lake);
        landscape.setBrush(QColor(255, 235, 160, 150));
        for (int i = 0; i < 5; ++i)
            landscape.drawRect(QRectF(232 - i * 3, 270 + i * 10, 36 + i * 6, 2));
    }
    // The title band stays clear: the tiles start below it.
    const QPoint origin((kWidth - kColumns * kTile) / 2, 120);
    // (348 − 12 × 29) / 2 = 0 puts the grid flush with the sides; (327 − 120) / 29 = 7 rows fit
    // below the band, so only 7 of the 11 rows are drawn.
    const int rows = (kHeight - origin.y()) / kTile;
    // Loose places are (column, row); all three lie within the 7 drawn rows, so each gets a hole
    // and a lifted tile.
    const QList<QPoint> loose = {{9, 2}, {10, 5}, {2, 4}};
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < std::min(rows, kRows); ++row) {
            const QRect cell(origin + QPoint(column * kTile, row * kTile), QSize(kTile, kTile));
            const QRect tile = cell.adjusted(1, 1, -1, -1);
            if (loose.contains(QPoint(column, row))) {
                painter.fillRect(tile, QColor(0, 0, 0, 30));
                continue;
            }
            // Source and target rectangles match, so each tile shows the scene exactly where it
            // lies, and the two-pixel seams show the white ground.
            painter.drawImage(tile, scene, tile);
        }
    }
    // The loose tiles, turned and lifted above the picture.
    for (qsizetype i = 0; i < loose.size(); ++i) {
        const QPoint place = loose.at(i);
        // The source is the same inset rectangle the hole leaves, 27 × 27 pixels, so the lifted
        // tile carries the missing piece of the scene.
        const QRect source(origin + place * kTile + QPoint(1, 1), QSize(kTile - 2, kTile - 2));
        // save and restore keep each tile's translation and rotation from adding up over the loop.
        painter.save();
        // Tile i moves 8 + 4i right and 10 + 3i up from its hole, and the turn alternates between
        // 14 and −11 degrees.
        painter.translate(QPointF(source.center()) + QPointF(8 + 4 * i, -10 - 3 * i));
        painter.rotate(i % 2 == 0 ? 14 : -11);
        const QRectF lifted(-source.width() / 2.0, -source.height() / 2.0, source.width(),
                            source.height());
        painter.fillRect(lifted.translated(4, 5), QColor(0, 0, 0, 70));
        painter.drawImage(lifted, scene, source);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRect(lifted);
        painter.restore();
    }
    return image;
}

QImage EditorPlaceholderPicture(qreal ratio) {
    QImage image = transparentImage(119, 115, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame leaves 6 pixels on the left and right of the 119-wide image and 10 above and below
    // in its 115 height.
    const QRectF frame(6, 10, 107, 95);
    painter.setPen(QPen(QColor(90, 90, 90), 3));
    painter.setBrush(QColor(200, 228, 250));
    painter.drawRoundedRect(frame, 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 60));
    painter.drawEllipse(QPointF(85, 35), 10, 10);
    QPainterPath hills;
    // The hill outline starts and ends two pixels inside the frame, clear of the frame's 3-pixel
    // border.
    hills.moveTo(frame.left() + 2, frame.bottom() - 2);
    hills.lineTo(40, 50);
    hills.lineTo(62, 74);
    hills.lineTo(80, 58);
    hills.lineTo(frame.right() - 2, 88);
    hills.lineTo(frame.right() - 2, frame.bottom() - 2);
    hills.closeSubpath();
    painter.setBrush(QColor(70, 140, 80));
    painter.drawPath(hills);
    // A plus sign: a picture can be added here.
    painter.setBrush(QColor(40, 110, 200));
    // The badge, radius 14 at (98, 92), sits over the frame's lower right corner; each bar reaches
    // 7 pixels either side of its centre.
    painter.drawEllipse(QPointF(98, 92), 14, 14);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(91, 92), QPointF(105, 92));
    painter.drawLine(QPointF(98, 85), QPointF(98, 99));
    return image;
}

QIcon MovePaneIcon() {
    return paintedIcon(32, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 170));
        // The two bars, 4 wide and 18 long, cross at the icon's centre (16, 16).
        painter.drawRect(QRectF(14, 7, 4, 18));
        painter.drawRect(QRectF(7, 14, 18, 4));
        // One arrow head per direction, each pointing away from the centre.
        for (int quarter = 0; quarter < 4; ++quarter) {
            painter.save();
            // Each pass moves to the centre and turns by another 90 degrees, so one triangle, tip
            // at y = 1 and base at y = 8, serves all four directions.
            painter.translate(16, 16);
            painter.rotate(90.0 * quarter);
            painter.drawPolygon(QPolygonF({QPointF(0, -15), QPointF(-6, -8), QPointF(6, -8)}));
            painter.restore();
        }
    });
}

QIcon UndoIcon(bool redo) {
    return paintedIcon(32, [redo](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (redo) {
            // For redo, translating and then scaling by (−1, 1) maps x to 32 − x, mirroring the
            // whole drawing so the head points right.
            painter.translate(32, 0);
            painter.scale(-1, 1);
        }
        // A bow from the bottom right over to the left, ending in a head pointing left.
        const QColor blue(40, 90, 170);
        QPainterPath bow;
        bow.moveTo(25, 26);
        // The curve ends at (11, 12), and the triangle's vertices surround that point, so the head
        // caps the stroke.
        bow.cubicTo(29, 14, 20, 8, 11, 12);
        painter.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(bow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawPolygon(QPolygonF({QPointF(3, 14), QPointF(13, 5), QPointF(15, 20)}));
    });
}

QIcon NetIcon(int cells, double span, char sign) {
    // The lambda captures cells, span and sign by reference, which holds because paintedIcon calls
    // it before NetIcon returns.
    return paintedIcon(32, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(2.5, 4.5, 27, 23);
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(QColor(200, 228, 250));
        painter.drawRect(frame);
        // The grid is square, its side the fraction span of the frame's inner height: span 1 gives
        // 19 pixels, and 3 cells put the lines at 0, 6.33, 12.67 and 19 from its corner.
        const double side = (frame.height() - 4) * span;
        const QRectF net(frame.left() + 2, frame.top() + 2, side, side);
        painter.setPen(QPen(QColor(30, 60, 140), 1.2));
        painter.setBrush(Qt::NoBrush);
        // cells + 1 lines each way close the grid on all four sides.
        for (int i = 0; i <= cells; ++i) {
            const double x = net.left() + net.width() * i / cells;
            const double y = net.top() + net.height() * i / cells;
            painter.drawLine(QPointF(x, net.top()), QPointF(x, net.bottom()));
            painter.drawLine(QPointF(net.left(), y), QPointF(net.right(), y));
        }
        // A sign of 0 draws no badge; '+' draws a green badge with a plus, and any other sign a
        // red one with only the bar, a minus.
        if (sign != 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(sign == '+' ? QColor(40, 140, 60) : QColor(190, 50, 40));
            painter.drawEllipse(QPointF(24, 23), 7, 7);
            painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(20, 23), QPointF(28, 23));
            if (sign == '+')
                painter.drawLine(QPointF(24, 19), QPointF(24, 27));
        }
    });
}

QIcon ShapeIcon() {
    return paintedIcon(32, [](QPainter& painter) {
        // With no antialiasing, the .5 coordinates put the one-pixel outlines on pixel centres, so
        // the rectangles stay crisp at ratio 1.
        painter.setPen(QPen(QColor(30, 60, 140), 1));
        painter.setBrush(QColor(200, 228, 250));
        painter.drawRect(QRectF(1.5, 7.5, 29, 17));
        painter.setBrush(QColor(250, 200, 60));
        painter.drawRect(QRectF(8.5, 9.5, 13, 13));
    });
}

QIcon HelpIcon() {
    return paintedIcon(16, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 60, 130), 1));
        painter.setBrush(QColor(50, 110, 200));
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font = painter.font();
        font.setBold(true);
        // A pixel size keeps the question mark 12 device-independent pixels high, whatever the
        // point size of the default font.
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QPixmap ApplicationIconPixmap(int side, qreal ratio) {
    // The SVG is drawn at exactly side × side, so any size the caller asks for is sharp.
    QSvgRenderer drawing(QStringLiteral(":/icons/scalable/io.github.zellora.Zellora.svg"));
    if (!drawing.isValid())
        return ApplicationIcon().pixmap(QSize(side, side), ratio);
    QImage image = transparentImage(side, side, ratio);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon ApplicationIcon() {
    // The renderings of the icon's SVG that the build puts into the program, one per size.
    QIcon icon;
    // Every PNG below :/icons/hicolor, in any subfolder, is added, and QIcon then picks among them
    // by size; with no PNG the icon stays empty.
    QDirIterator renderings(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")},
                            QDir::Files, QDirIterator::Subdirectories);
    while (renderings.hasNext())
        icon.addFile(renderings.next());
    return icon;
}
