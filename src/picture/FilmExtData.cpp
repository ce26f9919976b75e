/*
 * Shows the measured channels of one kind as filled circles on a graph, finds the circle at a
 * pixel and describes its channel. The constructor selects the channel indexes once, while
 * validity, position and value are looked up at each call. Draw and HitTest need the same pixelOf,
 * or hits will not match the circles seen.
 */
#include "picture/FilmExtData.h"

#include "common/NumberFormat.h"
#include "film/EDIConnector.h"

#include <QPainter>

#include <cstdlib>

namespace kinetra {

namespace {
// Red sits in the lowest byte: 0x0000FF gives pure red. The top byte is ignored.
QColor fromColorRef(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
} // namespace

TFilmExtData::TFilmExtData(const TEDIConnector& connector, int kind)
    : m_connector(connector)
    , m_kind(kind)
    , m_unitText(kind != 0 ? QStringLiteral("%") : QStringLiteral("°C")) {
    const auto& channels = m_connector.Channels();
    for (int c = 0; c < int(channels.size()); ++c)
        if (channels[c].kind == kind)
            m_channelIndexes.push_back(c);
}

std::vector<int> TFilmExtData::ValidChannels() const {
    std::vector<int> result;
    for (int c : m_channelIndexes)
        if (m_connector.Channels()[c].valid)
            result.push_back(c);
    return result;
}

void TFilmExtData::Draw(QPainter& painter, const QRect& plotArea, const PixelOf& pixelOf,
                        bool highlight) const {
    // Save and restore keep the clip, brush and pen from leaking into the caller's further
    // drawing.
    painter.save();
    painter.setClipRect(plotArea);
    for (int c : ValidChannels()) {
        const TEDIChannel& channel = m_connector.Channels()[c];
        const QColor colour = fromColorRef(channel.colour);
        painter.setBrush(colour);
        painter.setPen(QPen(highlight ? colour : QColor(Qt::black), 1));
        const QPoint centre = pixelOf(channel.position, channel.value);
        // A stroked rectangle covers one pixel more than its size: 2r pixels across, as the
        // circle's bounding box from centre - r to centre + r - 1.
        painter.drawEllipse(QRect(centre.x() - m_radius, centre.y() - m_radius, 2 * m_radius - 1,
                                  2 * m_radius - 1));
    }
    painter.restore();
}

// Tests the square around each circle, so its corners count as hits. Where circles overlap, the
// first channel in order wins; -1 means none.
int TFilmExtData::HitTest(int x, int y, const PixelOf& pixelOf) const {
    for (int c : ValidChannels()) {
        const TEDIChannel& channel = m_connector.Channels()[c];
        const QPoint centre = pixelOf(channel.position, channel.value);
        if (std::abs(centre.x() - x) <= m_radius && std::abs(centre.y() - y) <= m_radius)
            return c;
    }
    return -1;
}

// The channel must be a valid index, so HitTest's -1 has to be sorted out before.
TFilmExtData::Description TFilmExtData::Describe(int channel, const QString& caption) const {
    const TEDIChannel& c = m_connector.Channels().at(channel);
    return {caption + QStringLiteral(": ") + c.name,
            FormatGeneral(c.position, 3) + QStringLiteral(" cm"),
            FormatGeneral(c.value, 3) + u' ' + m_unitText};
}

} // namespace kinetra
