#include "picture/StampedPolyline.h"

#include "picture/FilmPainting.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace kinetra {

namespace {

// A 3-pixel round pen covers exactly the pixels of its segments drawn one by one with round caps,
// and a segment's pixels depend only on its extent. The pixel runs of each extent are taken once
// from the painter itself and kept: in a table for the short extents of most curves, in a map for
// the long ones (steep fronts, coarse grids on large pictures).
constexpr int kTableReach = 64;
constexpr int kTableSide = 2 * kTableReach + 1;
// Long extents seen in a session stay few; the map starts over beyond this many.
constexpr std::size_t kMaxLongStamps = 1 << 14;

struct StampRun {
    int dy;
    int x1;
    int x2;
};
using Stamp = std::vector<StampRun>;

Stamp drawnStamp(int dx, int dy) {
    constexpr int kMargin = 4; // half of the margins stampable allows for
    const int ox = kMargin + std::max(-dx, 0);
    const int oy = kMargin + std::max(-dy, 0);
    QImage image(std::abs(dx) + 2 * kMargin, std::abs(dy) + 2 * kMargin, QImage::Format_RGB32);
    image.fill(0xff000000u);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(paint::Pen(kWinWhite, 3));
        p.drawLine(ox, oy, ox + dx, oy + dy);
    }
    Stamp runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if (line[x] != 0xffffffffu) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && line[x] == 0xffffffffu)
                ++x;
            runs.push_back({y - oy, start - ox, x - ox});
        }
    }
    return runs;
}

const Stamp& segmentStamp(int dx, int dy) {
    if (std::abs(dx) <= kTableReach && std::abs(dy) <= kTableReach) {
        thread_local std::vector<Stamp> table(kTableSide * kTableSide);
        thread_local std::vector<bool> known(kTableSide * kTableSide);
        const int key = (dx + kTableReach) * kTableSide + dy + kTableReach;
        if (!known[key]) {
            table[key] = drawnStamp(dx, dy);
            known[key] = true;
        }
        return table[key];
    }
    thread_local std::unordered_map<std::uint64_t, Stamp> longStamps;
    const std::uint64_t key = (std::uint64_t(std::uint32_t(dx)) << 32) | std::uint32_t(dy);
    auto found = longStamps.find(key);
    if (found != longStamps.end())
        return found->second;
    if (longStamps.size() >= kMaxLongStamps)
        longStamps.clear();
    return longStamps.emplace(key, drawnStamp(dx, dy)).first->second;
}

// A stamp is taken from a picture of the segment's size; segments beyond any picture (values far
// off the scale) stay with the painter.
bool stampable(int dx, int dy) {
    constexpr std::int64_t kMaxStampPixels = 1 << 22;
    constexpr int kMargins = 8;
    return std::abs(dx) <= kMaxStampPixels && std::abs(dy) <= kMaxStampPixels &&
           (std::int64_t(std::abs(dx)) + kMargins) * (std::abs(dy) + kMargins) <= kMaxStampPixels;
}

bool plainPicture(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_RGB32 &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.deviceTransform().isIdentity() &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0;
}

} // namespace

bool StampPolyline(QPainter& painter, const std::vector<QPoint>& points, const QRect& clip,
                   std::uint32_t color) {
    if (points.size() < 2 || !plainPicture(painter))
        return false;
    bool drawn = false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint d = points[i + 1] - points[i];
        if (!stampable(d.x(), d.y()))
            return false;
        drawn = drawn || !d.isNull();
    }
    if (!drawn)
        return false;
    auto* image = static_cast<QImage*>(painter.device());
    const QRect area = clip.intersected(image->rect());
    if (area.isEmpty())
        return true;
    const quint32 pixel = ToQColor(color).rgb();
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint p = points[i];
        const QPoint d = points[i + 1] - p;
        if (d.isNull())
            continue;
        // A segment wholly outside the clip costs nothing, however long; the pen reaches two
        // pixels beyond its ends at most.
        const QPoint q = points[i + 1];
        if (std::max(p.y(), q.y()) + 2 < area.top() || std::min(p.y(), q.y()) - 2 > area.bottom() ||
            std::max(p.x(), q.x()) + 2 < area.left() || std::min(p.x(), q.x()) - 2 > area.right())
            continue;
        for (const StampRun& run : segmentStamp(d.x(), d.y())) {
            const int y = p.y() + run.dy;
            if (y < area.top() || y > area.bottom())
                continue;
            const int x1 = std::max(p.x() + run.x1, area.left());
            const int x2 = std::min(p.x() + run.x2, area.right() + 1);
            if (x2 > x1) {
                auto* line = reinterpret_cast<quint32*>(bits + y * stride);
                std::fill(line + x1, line + x2, pixel);
            }
        }
    }
    return true;
}

} // namespace kinetra
