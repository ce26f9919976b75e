#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace kinetra {

class TEDIConnector;

// The measured values of one quantity shown as markers in a profile graph: kind 0 (temperature,
// heat graph) or kind 3 (relative humidity, moisture graph). Reads the connector's channels as
// they stand after its last Update.
class TFilmExtData {
public:
    // Where a marker goes: the pixel of a depth (cm) and a value (°C or %), as the graph maps
    // them.
    using PixelOf = std::function<QPoint(double positionCm, double value)>;

    // Collects the connector's channels of `kind`, in channel order. The connector must outlive
    // this object.
    TFilmExtData(const TEDIConnector& connector, int kind);

    int Kind() const { return m_kind; }
    const QString& UnitText() const { return m_unitText; }
    int Radius() const { return m_radius; }
    const std::vector<int>& ChannelIndexes() const { return m_channelIndexes; }
    // The collected channels that have a value at the current date, in channel order.
    std::vector<int> ValidChannels() const;

    // Draws a circle for every valid channel, clipped to `plotArea`: filled with the channel
    // colour, outlined in it when highlighted, else in black.
    void Draw(QPainter& painter, const QRect& plotArea, const PixelOf& pixelOf,
              bool highlight) const;

    // The first valid channel whose marker centre lies within the radius of (x, y) in both
    // directions; -1 when none.
    int HitTest(int x, int y, const PixelOf& pixelOf) const;
    // The status texts of a hit channel: caption (`caption` + ": " + name), position ("... cm")
    // and value (with the unit), numbers with 3 significant digits.
    struct Description {
        QString caption;
        QString position;
        QString value;
    };
    Description Describe(int channel, const QString& caption) const;

private:
    const TEDIConnector& m_connector;
    int m_kind = 0;
    QString m_unitText;
    int m_radius = 5; // px
    std::vector<int> m_channelIndexes;
};

} // namespace kinetra
