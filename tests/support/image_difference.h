#pragma once
// How far apart two pictures are, for tests that compare what the program drew or decoded with
// what it should be within the tolerance of lossy compression or smoothing.
#include <QImage>
#include <algorithm>
#include <cstdlib>

// The difference of two pictures of one size per channel (0–255): the mean over red, green and
// blue (and alpha too when asked) of every pixel, and the largest. Pictures of different sizes,
// or none, are as far apart as can be.
struct PictureDifference {
    double mean = 255;
    int largest = 255;
};

inline PictureDifference DifferenceOf(const QImage& a, const QImage& b, bool withAlpha = false) {
    if (a.size() != b.size() || a.isNull())
        return {};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int alpha = withAlpha ? qAlpha(p[column]) - qAlpha(q[column]) : 0;
            for (const int delta :
                 {qRed(p[column]) - qRed(q[column]), qGreen(p[column]) - qGreen(q[column]),
                  qBlue(p[column]) - qBlue(q[column]), alpha}) {
                sum += std::abs(delta);
                largest = std::max(largest, std::abs(delta));
            }
        }
    }
    return {double(sum) / ((withAlpha ? 4.0 : 3.0) * x.width() * x.height()), largest};
}

inline double MeanDifference(const QImage& a, const QImage& b, bool withAlpha = false) {
    return DifferenceOf(a, b, withAlpha).mean;
}
