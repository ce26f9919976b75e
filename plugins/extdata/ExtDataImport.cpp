// The external-data library: finds the measured series of a film in a CSV file beside it
// ("<film name without its extension>.measured.csv", format in docs/external-data-library.md)
// and answers the viewer's questions about its channels.

#include "common/InputFile.h"
#include "film/ExtDataAbi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// C linkage keeps the exported names unmangled, and the visibility attribute exports them even
// when the library is built with hidden symbols.
#define KEDI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Marks a missing reading, both inside Series and in the arrays filled for the caller. It is
// compared exactly, which works because the marker is stored and passed on without any arithmetic.
constexpr double kNoValue = -9e9;
// Rows this close to a date (days) count as taken at it: half a minute.
constexpr double kSameTime = 0.5 / 1440;
// Ten years of minute readings of a dozen sensors stay below this.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// A channel's position in Series::channels is the number by which callers ask for it; the first
// column after the row label is 0.
struct Channel {
    std::int32_t kind = 0;
    double depth = 0; // cm
    std::string name;
    std::int32_t colour = 0; // 0x00BBGGRR
};

// The contents of one file. The size of values equals the number of times multiplied by the number
// of channels, because readSeries fills gaps and short rows with kNoValue.
struct Series {
    std::vector<Channel> channels;
    std::vector<double> times;  // days since 1899-12-30, increasing
    std::vector<double> values; // row-major, one per channel per time
    // Does not check its arguments; callers must keep both in range. With 3 channels, row 2 and
    // channel 1 lie at 2 * 3 + 1 = 7.
    double value(std::size_t row, std::size_t channel) const {
        return values[row * channels.size() + channel];
    }
};

// Entries of a std::map stay where they are when others are added or erased, so a name pointer
// handed out for one handle survives the loading and freeing of other films.
std::map<std::int32_t, Series> g_series;
// Numbers of freed handles are not handed out again, so a stale handle finds nothing instead of
// another film's data.
std::int32_t g_nextHandle = 1;

// Carries the text for the log. EDICreateHandle catches it as a std::exception, so it does not
// leave through the C interface.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<double> parseDouble(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "yyyy-MM-dd hh:mm[:ss]", also with "T" between date and time. Read as a plain calendar date
// and time: no time zone, so no hour is skipped or doubled.
std::optional<double> parseDate(const QString& text) {
    const QString t = text.trimmed();
    // The shortest accepted form, "2024-03-01 08:30", has 16 characters, so this check also
    // guarantees that t[10] exists.
    if (t.size() < 16 || (t[10] != u' ' && t[10] != u'T'))
        return std::nullopt;
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
    if (!time.isValid())
        time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Noon on 1900-01-01 is 2 days after the base date plus 43200000 / 86400000, which gives 2.5.
    const qint64 days = date.toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    return double(days) + time.msecsSinceStartOfDay() / 86400000.0;
}

// "#FF8000" becomes 0x000080FF: red moves to the lowest byte, green stays in the middle and blue
// goes above it.
std::optional<std::int32_t> parseColour(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 7 || !t.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const uint rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // #RRGGBB to the Windows order 0x00BBGGRR.
    return std::int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

QString measuredDataFile(const QString& filmPath) {
    const QFileInfo film(filmPath);
    // completeBaseName drops only the last extension, so "wall.v2.fex" looks for
    // "wall.v2.measured.csv".
    const QString wanted = film.completeBaseName() + QStringLiteral(".measured.csv");
    const QDir folder = film.dir();
    if (folder.exists(wanted))
        return folder.filePath(wanted);
    // On a case-sensitive file system the name may differ in case only. The first such entry of
    // the listing is taken, and an empty result tells the caller that there is no file.
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

// The channels from the rows name, kind, depth and colour, which must all be there with one
// cell per channel.
std::vector<Channel> describeChannels(std::map<QString, QStringList>& header,
                                      const QStringList& labels, int lineNumber) {
    // readSeries passes line number 0 when the file has no header rows at all; there is then no
    // line worth naming in the message.
    const auto where = [&](const char* reason) {
        if (lineNumber == 0)
            return Failure(reason);
        return Failure(QStringLiteral("line %1: %2")
                           .arg(lineNumber)
                           .arg(QString::fromLatin1(reason))
                           .toStdString());
    };
    // readSeries puts only these labels into the map, so an equal count means that all four are
    // present and the lookups below add no entries.
    if (header.size() != std::size_t(labels.size()))
        throw where("the rows name, kind, depth and colour must come first");
    const qsizetype count = header[QStringLiteral("name")].size();
    for (const QString& l : labels)
        if (header[l].size() != count)
            throw where("the channel rows have different numbers of columns");
    std::vector<Channel> channels;
    for (qsizetype c = 0; c < count; ++c) {
        Channel channel;
        channel.name = header[QStringLiteral("name")][c].trimmed().toStdString();
        bool ok = false;
        channel.kind = header[QStringLiteral("kind")][c].trimmed().toInt(&ok);
        const auto depth = parseDouble(header[QStringLiteral("depth")][c]);
        const auto colour = parseColour(header[QStringLiteral("colour")][c]);
        if (!ok || !depth || !colour)
            throw where("a channel's kind, depth or colour cannot be read");
        channel.depth = *depth;
        channel.colour = *colour;
        channels.push_back(channel);
    }
    // Reached when the four rows hold just their labels, which makes count 0 and skips the loop.
    if (channels.empty())
        throw where("there are no channels");
    return channels;
}

// Labelled rows collect in header, the first other row turns them into channels, and from then on
// each row adds one time and one value per channel. A breach of the format throws, so the caller
// gets either a complete Series or none.
Series readSeries(const QString& path) {
    QFile file;
    QString error;
    if (!kinetra::InputFile::open(file, path, error))
        throw Failure(error.toStdString());
    if (file.size() > kMaxFileBytes)
        throw Failure(kinetra::InputFile::tooLargeText(path, kMaxFileBytes).toStdString());
    Series series;
    std::map<QString, QStringList> header;
    const QStringList labels = {QStringLiteral("name"), QStringLiteral("kind"),
                                QStringLiteral("depth"), QStringLiteral("colour")};
    int lineNumber = 0;
    // Read no further than the limit, should the file grow meanwhile. (readLine with a maximum
    // would allocate that maximum for every line.)
    while (!file.atEnd() && file.pos() <= kMaxFileBytes) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // There is no quoting, so a channel name cannot contain a comma. The split returns at
        // least one cell, which makes cells[0] valid.
        const QStringList cells = line.split(u',');
        const QString label = cells[0].trimmed().toLower();
        const auto where = [&](const char* reason) {
            return Failure(QStringLiteral("line %1: %2")
                               .arg(lineNumber)
                               .arg(QString::fromLatin1(reason))
                               .toStdString());
        };
        if (labels.contains(label)) {
            // The stored values are laid out by the number of channels, so the channels must not
            // change once the first data row is in.
            if (!series.times.empty())
                throw where("channel rows must come before the data rows");
            if (header.count(label))
                throw where("a channel row is repeated");
            header[label] = cells.mid(1);
            continue;
        }
        // Runs at the first data row only, since describeChannels throws rather than return an
        // empty list.
        if (series.channels.empty())
            series.channels = describeChannels(header, labels, lineNumber);
        const auto date = parseDate(cells[0]);
        if (!date)
            throw where("the date cannot be read");
        // valueAt searches the times by bisection and divides by the distance between neighbours;
        // both need strictly increasing dates.
        if (!series.times.empty() && *date <= series.times.back())
            throw where("the dates do not increase");
        if (cells.size() - 1 > qsizetype(series.channels.size()))
            throw where("the row has more values than there are channels");
        series.times.push_back(*date);
        for (std::size_t c = 0; c < series.channels.size(); ++c) {
            const qsizetype cell = qsizetype(c) + 1;
            // Missing cells at the end and empty cells in between are both gaps. With 3 channels,
            // "2024-03-01 08:30,20.5" stores 20.5, kNoValue, kNoValue.
            if (cell >= cells.size() || cells[cell].trimmed().isEmpty()) {
                series.values.push_back(kNoValue);
                continue;
            }
            const auto value = parseDouble(cells[cell]);
            if (!value)
                throw where("a value cannot be read");
            series.values.push_back(*value);
        }
    }
    // A file of channels without rows is complete; an empty one describes nothing.
    if (series.channels.empty())
        series.channels = describeChannels(header, labels, header.empty() ? 0 : lineNumber);
    return series;
}

// Gives the reading taken at the date if a row lies within kSameTime of it, otherwise a straight
// line between the rows before and after. Nothing is extrapolated: beyond the first or last row by
// more than that tolerance the result is kNoValue.
double valueAt(const Series& s, std::size_t channel, double date) {
    // Searching from a little before the date lets a row that lies just ahead of it count as a
    // match too.
    const auto after = std::lower_bound(s.times.begin(), s.times.end(), date - kSameTime);
    if (after == s.times.end())
        return kNoValue;
    const std::size_t row = std::size_t(after - s.times.begin());
    if (std::abs(*after - date) <= kSameTime)
        return s.value(row, channel);
    if (row == 0)
        return kNoValue;
    const double v0 = s.value(row - 1, channel);
    const double v1 = s.value(row, channel);
    // A gap on either side leaves the value unknown; calculating with the marker would produce a
    // huge false reading.
    if (v0 == kNoValue || v1 == kNoValue)
        return kNoValue;
    // Neither neighbour is within the tolerance at this point, so the date lies strictly between
    // t0 and t1 and the divisor is positive.
    const double t0 = s.times[row - 1];
    const double t1 = s.times[row];
    // Readings of 20 at day 1 and 24 at day 2 give 20 + 4 * 0.25 / 1 = 21 for day 1.25.
    return v0 + (v1 - v0) * (date - t0) / (t1 - t0);
}

// Null for a handle that is unknown or freed, which the exported functions turn into zero counts,
// kNoValue or untouched outputs. The pointer is valid until EDIFreeHandle erases the entry.
const Series* find(std::int32_t handle) {
    const auto found = g_series.find(handle);
    return found == g_series.end() ? nullptr : &found->second;
}

} // namespace

// Returns a new handle, or -1 when there is no path, no measured file beside the film or the file
// cannot be read. The handle holds its data until it is passed to EDIFreeHandle.
KEDI_EXPORT std::int32_t EDICreateHandle(const char* filmPath) {
    if (!filmPath)
        return -1;
    const QString path = measuredDataFile(QString::fromUtf8(filmPath));
    if (path.isEmpty())
        return -1;
    try {
        const std::int32_t handle = g_nextHandle++;
        // The right side of an assignment is evaluated first since C++17, so a file that fails to
        // load leaves no empty entry in the map; only its number is used up.
        g_series[handle] = readSeries(path);
        return handle;
    } catch (const std::exception& e) {
        // The viewer shows no message for measured data; say why the film has none.
        qWarning("%s: %s", qPrintable(QDir::toNativeSeparators(path)), e.what());
    }
    return -1;
}

// Ends the life of the name pointers that EDIGetChannelInfo gave out for this handle. An unknown
// handle, including the -1 of a failed load, changes nothing.
KEDI_EXPORT void EDIFreeHandle(std::int32_t handle) {
    g_series.erase(handle);
}

KEDI_EXPORT std::int32_t EDIGetChannelCount(std::int32_t handle) {
    const Series* s = find(handle);
    return s ? std::int32_t(s->channels.size()) : 0;
}

// For an unknown handle or channel the outputs keep what they held, so a caller that cannot rule
// this out must set them beforehand. Null outputs are skipped. The name points into the stored
// channel and is not a copy.
KEDI_EXPORT void EDIGetChannelInfo(std::int32_t handle, std::int32_t channel, std::int32_t* kind,
                                   double* position, const char** name, std::int32_t* colour) {
    const Series* s = find(handle);
    if (!s || channel < 0 || channel >= std::int32_t(s->channels.size()))
        return;
    const Channel& c = s->channels[channel];
    if (kind)
        *kind = c.kind;
    if (position)
        *position = c.depth;
    if (name)
        *name = c.name.c_str();
    if (colour)
        *colour = c.colour;
}

// highIndex is the index of the last element, not the count: an array of 3 values is passed with
// 2. Elements beyond the channels get kNoValue, as does the whole array for an unknown handle, so
// no old contents are left in it.
KEDI_EXPORT void EDIGetChannelData(std::int32_t handle, double date, double* values,
                                   std::int32_t highIndex) {
    if (!values)
        return;
    const Series* s = find(handle);
    for (std::int32_t c = 0; c <= highIndex; ++c)
        values[c] = s && c < std::int32_t(s->channels.size()) ? valueAt(*s, c, date) : kNoValue;
}

// The highest row index that carries data in EDIGetCourseData is one less than this count.
KEDI_EXPORT std::int32_t EDIGetCourseCount(std::int32_t handle) {
    const Series* s = find(handle);
    return s ? std::int32_t(s->times.size()) : 0;
}

// Copies the stored rows as they are, without interpolation; index r means the same moment in all
// three arrays. Each array has its own last index, and the part beyond the stored rows is filled
// with kNoValue. A negative channel number leaves its array untouched, while a number past the
// last channel fills it with kNoValue.
KEDI_EXPORT void EDIGetCourseData(std::int32_t handle, double* times, std::int32_t timesHigh,
                                  double* temperatures, std::int32_t temperaturesHigh,
                                  double* humidities, std::int32_t humiditiesHigh,
                                  std::int32_t temperatureChannel, std::int32_t humidityChannel) {
    const Series* s = find(handle);
    // An unknown handle gives 0 rows, so the comparisons with rows below fail before s would be
    // dereferenced.
    const std::int32_t rows = s ? std::int32_t(s->times.size()) : 0;
    const std::int32_t channels = s ? std::int32_t(s->channels.size()) : 0;
    for (std::int32_t r = 0; times && r <= timesHigh; ++r)
        times[r] = r < rows ? s->times[r] : kNoValue;
    const auto fill = [&](double* out, std::int32_t high, std::int32_t channel) {
        if (!out || channel < 0)
            return;
        for (std::int32_t r = 0; r <= high; ++r)
            out[r] = r < rows && channel < channels ? s->value(r, channel) : kNoValue;
    };
    fill(temperatures, temperaturesHigh, temperatureChannel);
    fill(humidities, humiditiesHigh, humidityChannel);
}
