/*
 * Records where an export came from, as named text entries, and reads such entries back. OfCanvas
 * takes the film's hash, date, display settings and size from a canvas, and OfVideo adapts that
 * result to a time span. ToEntries and FromEntries must agree on keys and formats, since one
 * parses what the other writes; Text and AviInfoTags only repackage the entries. Unreadable films
 * and malformed entries end in an exception that names the file or origin.
 */
#include "picture/ExportProvenance.h"

#include "common/FilmCalendar.h"
#include "common/Version.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmExport.h"
#include "picture/FilmSettingsFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace kinetra {

namespace {

// Does not return, so callers can go on to use a value they have just checked without an else
// branch.
[[noreturn]] void fail(const QString& origin, const QString& reason) {
    // Passing both texts in one arg call keeps a "%1" inside a path or reason from being taken as
    // a placeholder.
    throw std::runtime_error(QStringLiteral("%1: %2").arg(origin, reason).toStdString());
}

QString dateText(double date) {
    // Half a second is added before the split, so a time a hair short of 12:00:00 does not read as
    // 11:59:59.
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'))
        .arg(p.second, 2, 10, QLatin1Char('0'));
}

// Exact: the same double comes back.
QString days(double date) {
    // 17 significant digits identify any double. dateText stops at whole seconds, which is why
    // FromEntries takes its dates from the Days entry.
    return QString::number(date, 'g', 17);
}

// FromEntries searches this text for "left" and "right", so the word for neither side must contain
// neither of them.
QString boundariesText(bool left, bool right) {
    if (left && right)
        return QStringLiteral("left,right");
    if (left || right)
        return left ? QStringLiteral("left") : QStringLiteral("right");
    return QStringLiteral("none");
}

// Looks up entries by key and turns a missing key or a bad number into an exception naming the
// origin. It holds a reference to the entries, which must outlive it.
class EntryReader {
public:
    EntryReader(const TExportProvenance::Entries& entries, const QString& origin)
        : m_entries(entries)
        , m_origin(origin) {}

    bool has(const QString& key) const { return find(key) != nullptr; }
    QString text(const QString& key) const {
        const QString* value = find(key);
        if (!value)
            fail(m_origin, QStringLiteral("the provenance has no %1").arg(key));
        return *value;
    }
    // The value is passed apart from its key because the Days entry can hold two numbers; the key
    // only serves the message.
    double number(const QString& key, const QString& value) const {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            fail(m_origin,
                 QStringLiteral("the provenance's %1 \"%2\" is no number").arg(key, value));
        return v;
    }

private:
    // With duplicate keys the first entry counts. The pointer refers into the entries themselves,
    // and null means the key is absent.
    const QString* find(const QString& key) const {
        for (const auto& [k, v] : m_entries)
            if (k == key)
                return &v;
        return nullptr;
    }
    const TExportProvenance::Entries& m_entries;
    QString m_origin;
};

} // namespace

// Hashes the file in blocks of 1 MiB, so a large film is not held in memory whole. `size` counts
// the bytes that were hashed, so both results describe the same data; an empty file gives size 0
// and the hash of no data.
QString FileSha256(const QString& path, qint64& size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block;
    size = 0;
    while (!(block = file.read(1 << 20)).isEmpty()) {
        hash.addData(block);
        size += block.size();
    }
    // An empty block ends the loop at the end of the file and on a read error alike; without this
    // check a partial hash would pass for the whole film's.
    if (file.error() != QFileDevice::NoError)
        fail(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

TExportProvenance TExportProvenance::OfCanvas(const TFilmCanvas& canvas, int scale) {
    TExportProvenance p;
    p.Software = QStringLiteral("Kinetra ") + VersionText();
    p.Film = QFileInfo(canvas.Source->FileName).absoluteFilePath();
    // Reads the entire film file, so each call costs time in proportion to its size, and it throws
    // when the file cannot be read.
    p.FilmSha256 = FileSha256(p.Film, p.FilmSize);
    p.Mean = canvas.MeanShown;
    p.Date = canvas.Source->CurrentDate();
    // A single step has no period, so the start is 0 and only Date counts.
    p.PeriodStart = p.Mean ? canvas.MeanStart : 0;
    p.Settings = FilmPropertiesBytes(canvas);
    p.ShowLeftBoundary = canvas.ShowLeftBoundary;
    p.ShowRightBoundary = canvas.ShowRightBoundary;
    p.Size = QSize(canvas.Width(), canvas.Height());
    p.Scale = scale;
    return p;
}

TExportProvenance TExportProvenance::OfVideo(const TFilmCanvas& canvas, double start, double end) {
    TExportProvenance p = OfCanvas(canvas, 1);
    p.Kind = QStringLiteral("video");
    // These assignments replace what OfCanvas took from the canvas's current step. A video spans a
    // period without being a mean, and FromEntries restores it the same way.
    p.Mean = false;
    p.PeriodStart = start;
    p.Date = end;
    return p;
}

TExportProvenance::Entries TExportProvenance::ToEntries() const {
    Entries e;
    e.emplace_back(QStringLiteral("Software"), Software);
    e.emplace_back(QStringLiteral("Film"), Film);
    e.emplace_back(QStringLiteral("Film-Size"), QString::number(FilmSize));
    e.emplace_back(QStringLiteral("Film-SHA256"), FilmSha256);
    if (HasPeriod()) {
        e.emplace_back(QStringLiteral("Period"),
                       dateText(PeriodStart) + QStringLiteral(" to ") + dateText(Date));
        // The start comes first and the end second; FromEntries relies on that order.
        e.emplace_back(QStringLiteral("Days"), days(PeriodStart) + u' ' + days(Date));
    } else {
        e.emplace_back(QStringLiteral("Step-Date"), dateText(Date));
        e.emplace_back(QStringLiteral("Days"), days(Date));
    }
    // The settings are raw bytes, and Base64 lets them travel as plain text.
    e.emplace_back(QStringLiteral("Display-Settings"), QString::fromLatin1(Settings.toBase64()));
    e.emplace_back(QStringLiteral("Boundaries-Shown"),
                   boundariesText(ShowLeftBoundary, ShowRightBoundary));
    e.emplace_back(QStringLiteral("Export"), Kind);
    e.emplace_back(QStringLiteral("Export-Size"),
                   QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height()));
    e.emplace_back(QStringLiteral("Scale"), QString::number(Scale));
    return e;
}

TExportProvenance TExportProvenance::FromEntries(const Entries& entries, const QString& origin) {
    const EntryReader in(entries, origin);
    TExportProvenance p;
    p.Software = in.text(QStringLiteral("Software"));
    p.Film = in.text(QStringLiteral("Film"));
    p.FilmSize =
        qint64(in.number(QStringLiteral("Film-Size"), in.text(QStringLiteral("Film-Size"))));
    // FileSha256 writes lower-case hex, so a hash given in capitals still compares equal.
    p.FilmSha256 = in.text(QStringLiteral("Film-SHA256")).toLower();
    p.Kind = in.text(QStringLiteral("Export"));
    // Only the presence of Period matters here; its readable dates are not parsed. A period means
    // a mean picture unless the export is a video.
    const bool period = in.has(QStringLiteral("Period"));
    p.Mean = period && p.Kind != u"video";
    const QStringList dayWords = in.text(QStringLiteral("Days")).split(u' ', Qt::SkipEmptyParts);
    // A period needs two numbers and a step one, so "45000.5 45001.5" is accepted only together
    // with a Period entry. For a single step, back() below is that one number.
    if (dayWords.size() != (period ? 2 : 1))
        fail(origin, QStringLiteral("the provenance's Days do not match its step or period"));
    p.Date = in.number(QStringLiteral("Days"), dayWords.back());
    if (period)
        p.PeriodStart = in.number(QStringLiteral("Days"), dayWords.front());
    p.Settings = QByteArray::fromBase64(in.text(QStringLiteral("Display-Settings")).toLatin1());
    // Base64 decoding skips invalid characters by default instead of failing, so the length is
    // what reveals damaged settings.
    if (p.Settings.size() != kFilmSettingsSize)
        fail(origin, QStringLiteral("the provenance's display settings are damaged"));
    const QString shown = in.text(QStringLiteral("Boundaries-Shown"));
    p.ShowLeftBoundary = shown.contains(QStringLiteral("left"));
    p.ShowRightBoundary = shown.contains(QStringLiteral("right"));
    // At most five digits per side keeps toInt from overflowing; the check below turns away a zero
    // side such as "0x600".
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = size.match(in.text(QStringLiteral("Export-Size")));
    if (!match.hasMatch() || match.captured(1).toInt() < 1 || match.captured(2).toInt() < 1)
        fail(origin, QStringLiteral("the provenance's Export-Size is not WxH"));
    p.Size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // The conversion drops a fraction before the range check: 2.5 reads as 2, while 0.5 becomes 0
    // and is refused.
    p.Scale = int(in.number(QStringLiteral("Scale"), in.text(QStringLiteral("Scale"))));
    if (p.Scale < 1 || p.Scale > kMaxPictureScale)
        fail(origin, QStringLiteral("the provenance's Scale is not 1 to %1").arg(kMaxPictureScale));
    return p;
}

QString TExportProvenance::Text() const {
    QStringList lines;
    for (const auto& [key, value] : ToEntries())
        lines << key + QStringLiteral(": ") + value;
    return lines.join(u'\n');
}

// These are RIFF INFO identifiers. The date tag carries the film's date or period rather than the
// time of export, and the comment tag holds the full entry text, including the exact Days values.
std::vector<std::pair<QByteArray, QString>> TExportProvenance::AviInfoTags() const {
    return {
        {QByteArrayLiteral("ISFT"), Software},
        {QByteArrayLiteral("ISRC"), Film},
        {QByteArrayLiteral("ICRD"),
         HasPeriod() ? dateText(PeriodStart) + QStringLiteral(" to ") + dateText(Date)
                     : dateText(Date)},
        {QByteArrayLiteral("ICMT"), Text()},
    };
}

} // namespace kinetra
