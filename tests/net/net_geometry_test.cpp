#include "net/net_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(NetGeometry, RoundingGoesUpOnlyFromNineAndAHalfTenths) {
    const struct {
        double value;
        int pixels;
    } cases[] = {{150.0, 150}, {149.96, 150}, {149.95, 150}, {149.94, 149},
                 {0.94, 0},    {0.95, 1},     {37.5, 37},    {-0.96, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(NetRound(c.value), c.pixels) << c.value;
}

TEST(NetGeometry, NetShrinksToWholeCells) {
    const struct {
        QSize covered;
        int tenths;
        NetPARAM params;
        NetGeometry expected;
    } cases[] = {
        // The default net over a 400 x 300 picture: 150 square, cells of 37.
        {{400, 300}, 5, {1, 4, 4}, {148, 148, 37, 37}},
        {{400, 300}, 5, {0, 4, 4}, {200, 148, 50, 37}},
        // Square nets take the shorter side, whichever it is.
        {{300, 400}, 10, {1, 4, 4}, {300, 300, 75, 75}},
        // A square net with more rows than columns stays as high as it is wide.
        {{400, 300}, 5, {1, 3, 5}, {150, 150, 50, 30}},
        {{1920, 1080}, 10, {0, 26, 26}, {1898, 1066, 73, 41}},
        // Fewer pixels than columns: cells of width 0, a net of no size.
        {{30, 30}, 1, {1, 4, 4}, {0, 0, 0, 0}},
        // A damaged density divides nothing by zero.
        {{400, 300}, 5, {0, 0, -3}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const NetGeometry g = ComputeNetGeometry(c.covered, c.tenths, c.params);
        EXPECT_EQ(g.netWidth, c.expected.netWidth) << c.covered.width() << " " << c.tenths;
        EXPECT_EQ(g.netHeight, c.expected.netHeight) << c.covered.width() << " " << c.tenths;
        EXPECT_EQ(g.cellWidth, c.expected.cellWidth) << c.covered.width() << " " << c.tenths;
        EXPECT_EQ(g.cellHeight, c.expected.cellHeight) << c.covered.width() << " " << c.tenths;
    }
    EXPECT_EQ(NetCellSize(ComputeNetGeometry({400, 300}, 5, {1, 3, 5}), {1, 3, 5}), QSize(50, 30));
}

// The scale is kept in whole tenths; a scale kept as a 32-bit float and stepped by a 64-bit
// 0.1 must give the same net for every picture size, or old mosaics would be cut differently.
TEST(NetGeometry, WholeTenthsGiveTheSizesOfAFloatScale) {
    float up = 0.5f;
    float down = 0.5f;
    std::vector<std::pair<int, float>> scales{{5, 0.5f}};
    for (int step = 1; step <= 5; ++step) {
        up = float(up + 0.1);
        scales.emplace_back(5 + step, up);
    }
    for (int step = 1; step <= 4; ++step) {
        down = float(down - 0.1);
        scales.emplace_back(5 - step, down);
    }
    for (const auto& [tenths, scale] : scales) {
        for (int size = 1; size <= 4000; ++size) {
            const int fromFloat = int(std::trunc(std::round(size * double(scale) * 10.0) / 10.0));
            ASSERT_EQ(NetRound(size * (tenths / 10.0)), fromFloat) << size << " x " << scale;
        }
    }
}

TEST(NetGeometry, PlacingKeepsTheWholeNetInsideTheArea) {
    const QRect area(10, 20, 400, 300);
    const QSize net(148, 148);
    const struct {
        QPoint asked;
        QPoint placed;
    } cases[] = {
        {{0, 0}, {10, 20}},       {{100, 50}, {110, 70}},   {{-5, -7}, {10, 20}},
        {{252, 152}, {262, 172}}, {{253, 153}, {262, 172}}, {{1000, 5}, {262, 25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNet(c.asked, area, net), c.placed) << c.asked.x() << "," << c.asked.y();
}

TEST(NetGeometry, CutGivesEachTileItsOriginInThePicture) {
    const NetPARAM params{0, 4, 3};
    const NetGeometry geometry = ComputeNetGeometry({400, 300}, 5, params);
    const NetCut cut = CutUnderNet({10, 20}, geometry, params);
    EXPECT_TRUE(cut.coversPicture);
    EXPECT_EQ(cut.shape, 0);
    EXPECT_EQ(cut.cellSize, QSize(50, 50));
    EXPECT_EQ(cut.tileLefts, (QList<int>{10, 60, 110, 160}));
    EXPECT_EQ(cut.tileTops, (QList<int>{20, 70, 120}));
}
