#pragma once
// How far apart two pictures are, for tests that compare what the program drew or decoded with
// what it should be within the tolerance of lossy compression or smoothing.
#include <QImage>
#include <algorithm>
#include <cstdlib>

// The mean difference per channel (0–255) of two pictures of one size: red, green and blue, and
// alpha too when asked. Pictures of different sizes, or none, are as far apart as can be.
inline double MeanDifference(const QImage& a, const QImage& b, bool withAlpha = false) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
            if (withAlpha)
                sum += std::abs(qAlpha(p[column]) - qAlpha(q[column]));
        }
    }
    return double(sum) / ((withAlpha ? 4.0 : 3.0) * x.width() * x.height());
}

// The largest difference (0–255) of a colour channel between two pictures of one size, for
// tests that bound the worst pixel as well as the mean. Pictures of different sizes, or none,
// are as far apart as can be.
inline int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            for (const int delta :
                 {qRed(p[column]) - qRed(q[column]), qGreen(p[column]) - qGreen(q[column]),
                  qBlue(p[column]) - qBlue(q[column])})
                largest = std::max(largest, std::abs(delta));
    }
    return largest;
}
