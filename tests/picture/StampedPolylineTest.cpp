#include "picture/StampedPolyline.h"

#include "picture/FilmPainting.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace kinetra;

namespace {

// A background that shows any pixel written where it should not be.
QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, (x + y) & 0xff));
    return image;
}

// The curve as the painter draws it and as the stamps draw it, both clipped as the curves are.
void drawBoth(QImage& byPainter, QImage& byStamps, const std::vector<QPoint>& points,
              const QRect& clip, std::uint32_t color) {
    for (QImage* image : {&byPainter, &byStamps}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(clip);
        painter.setPen(paint::Pen(color, 3));
        if (image == &byPainter)
            painter.drawPolyline(points.data(), int(points.size()));
        else
            ASSERT_TRUE(StampPolyline(painter, points, clip, color));
    }
}

} // namespace

// Random curves with segments of every length, steep fronts and repeated points, partly outside
// the clip: the stamps write exactly the painter's pixels.
TEST(StampedPolyline, EqualsThePaintersPolyline) {
    std::mt19937 random(20);
    constexpr int kWidth = 1400;
    constexpr int kHeight = 900;
    const QImage background = patterned(kWidth, kHeight);
    for (int curve = 0; curve < 300; ++curve) {
        std::uniform_int_distribution<int> count(2, 40);
        // Short steps like fine grids, long ones like coarse grids and fronts on big pictures.
        const int reach = curve % 3 == 0 ? 8 : curve % 3 == 1 ? 120 : 1200;
        std::uniform_int_distribution<int> step(-reach, reach);
        std::uniform_int_distribution<int> startX(-50, kWidth + 50);
        std::uniform_int_distribution<int> startY(-50, kHeight + 50);
        std::vector<QPoint> points = {QPoint(startX(random), startY(random))};
        const int n = count(random);
        while (int(points.size()) < n) {
            const QPoint d = random() % 7 == 0 ? QPoint() : QPoint(step(random), step(random));
            points.push_back(points.back() + d);
        }
        if (points.front() == points.back() && points.size() == 2)
            points.back() += QPoint(1, 0);
        const QRect clip(startX(random) / 4, startY(random) / 4, kWidth, kHeight * 3 / 4);
        const std::uint32_t color = WinRgb(int(random() % 256), int(random() % 256), 7);
        QImage byPainter = background;
        QImage byStamps = background;
        drawBoth(byPainter, byStamps, points, clip, color);
        ASSERT_EQ(byStamps, byPainter) << "curve " << curve;
    }
}

// Painters the stamps cannot write into, and curves without any length, are left to the caller.
TEST(StampedPolyline, LeavesOtherPaintersToTheCaller) {
    const std::vector<QPoint> curve = {{10, 10}, {40, 30}, {80, 5}};
    QImage argb(100, 50, QImage::Format_ARGB32);
    QImage plain(100, 50, QImage::Format_RGB32);
    struct Case {
        const char* name;
        QImage* image;
        std::function<void(QPainter&)> setUp;
        std::vector<QPoint> points;
    };
    const Case cases[] = {
        {"other format", &argb, [](QPainter&) {}, curve},
        {"antialiased", &plain, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); },
         curve},
        {"translated", &plain, [](QPainter& p) { p.translate(3, 0); }, curve},
        {"half opaque", &plain, [](QPainter& p) { p.setOpacity(0.5); }, curve},
        {"one point", &plain, [](QPainter&) {}, {{5, 5}}},
        {"no length", &plain, [](QPainter&) {}, {{5, 5}, {5, 5}}},
        {"beyond any picture", &plain, [](QPainter&) {}, {{5, 5}, {5, 10'000'000}}},
    };
    for (const Case& c : cases) {
        c.image->fill(Qt::black);
        const QImage before = *c.image;
        QPainter painter(c.image);
        c.setUp(painter);
        EXPECT_FALSE(StampPolyline(painter, c.points, c.image->rect(), kWinWhite)) << c.name;
        painter.end();
        EXPECT_EQ(*c.image, before) << c.name;
    }
}
