/*
 * Turns measured sensor data into comma-separated text beside a film. Four header rows give each
 * channel's name, kind, depth and colour, one column per channel after the label column. A row per
 * date follows, its cells in the same channel order. The text is built in memory and written in
 * one go.
 */
#include "writers/MeasuredDataWriter.h"

#include "writers/FileBytes.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kinetra {

QString MeasuredDataFileName(const QString& filmPath) {
    const QFileInfo film(filmPath);
    return film.dir().filePath(film.completeBaseName() + QStringLiteral(".measured.csv"));
}

void WriteMeasuredData(const QString& path, const MeasuredData& data) {
    QStringList names{QStringLiteral("name")}, kinds{QStringLiteral("kind")},
        depths{QStringLiteral("depth")}, colours{QStringLiteral("colour")};
    for (const MeasuredData::Channel& c : data.channels) {
        names << c.name;
        kinds << QString::number(c.kind);
        depths << QString::number(c.depthCm, 'g', 10);
        // Swaps the red and blue bytes: the default 0x000000FF, red in the low byte, becomes
        // 0xFF0000 and is written as "#FF0000".
        const std::uint32_t rgb =
            ((c.color & 0xFF) << 16) | (c.color & 0xFF00) | ((c.color >> 16) & 0xFF);
        colours << QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
    }
    QStringList lines{QStringLiteral("# measured data"), names.join(u','), kinds.join(u','),
                      depths.join(u','), colours.join(u',')};
    for (const MeasuredData::Row& row : data.rows) {
        const DateParts p = DecodeDate(row.date);
        QStringList cells{QStringLiteral("%1-%2-%3 %4:%5:%6")
                              .arg(p.year, 4, 10, QLatin1Char('0'))
                              .arg(p.month, 2, 10, QLatin1Char('0'))
                              .arg(p.day, 2, 10, QLatin1Char('0'))
                              .arg(p.hour, 2, 10, QLatin1Char('0'))
                              .arg(p.minute, 2, 10, QLatin1Char('0'))
                              .arg(p.second, 2, 10, QLatin1Char('0'))};
        for (std::size_t c = 0; c < data.channels.size(); ++c) {
            // The channels set the number of cells: short rows are filled with empty cells, and
            // surplus values are not written.
            const bool has = c < row.values.size() && row.values[c] != kNoValue;
            cells << (has ? QString::number(row.values[c], 'g', 10) : QString());
        }
        lines << cells.join(u',');
    }
    WriteBytes(path, (lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace kinetra
