/*
 * Describes where an exported picture, video, course or map came from, and reads such a
 * description back. The Of functions gather film paths, checksums, dates and display state from a
 * canvas or a map into one record. ToEntries turns the record into ordered key and value pairs,
 * from which Text and AviInfoTags build their forms. FromEntries does the reverse and checks as it
 * goes, throwing std::runtime_error at the first entry that is absent or unreadable. Key names,
 * value words and the conditions for optional entries must therefore stay in step between the
 * writing and the reading half.
 */
#include "export/ExportProvenance.h"

#include "common/FilmCalendar.h"
#include "common/Version.h"
#include "export/FilmDigest.h"
#include "export/FilmExport.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmDifference.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmSettingsFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace kinetra {

namespace {

// The origin leads the message, so the user sees which source held the bad provenance. Being
// noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void fail(const QString& origin, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(origin, reason).toStdString());
}

// Half a second (0.5 / 86400 days) is added before the split, so a date that rounding left a hair
// below a full second is carried past it. The result is for people to read: FromEntries takes its
// dates from the Days entry, not from this text.
QString dateText(double date) {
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
    // 17 significant digits tell any two doubles apart; 0.1 is written as 0.10000000000000001.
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

// In the order of TMapQuantity.
const QString kQuantityNames[] = {QStringLiteral("temperature"), QStringLiteral("humidity"),
                                  QStringLiteral("watercontent"), QStringLiteral("vapourpressure"),
                                  QStringLiteral("dewpoint")};

// Numbers exactly, separated by commas.
QString numbersText(const std::vector<double>& numbers) {
    // An empty list gives an empty text, which the readers turn back into an empty list by
    // skipping empty parts.
    QStringList values;
    for (const double v : numbers)
        values << days(v);
    return values.join(u',');
}

// Looks entries up by key and turns a failed lookup or conversion into an exception naming the
// origin. It holds a reference to the entries, so they must outlive the reader; the origin is
// copied.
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
    // The key serves the error message alone. The value comes separately so that single parts of a
    // list, such as one contour of Map-Contours, can be converted too.
    double number(const QString& key, const QString& value) const {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            fail(m_origin,
                 QStringLiteral("the provenance's %1 \"%2\" is no number").arg(key, value));
        return v;
    }

    [[noreturn]] void refuse(const QString& reason) const { fail(m_origin, reason); }

private:
    // When a key occurs twice, the first one counts. The pointer leads into the caller's entries,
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

// Called when Minus-Film is present, and from then on the other Minus entries are required as
// well. An unknown alignment is refused, whereas a Minus-Years other than "absolute" is taken as
// film years.
void readMinus(const EntryReader& in, TExportProvenance& p) {
    p.Minus = in.text(QStringLiteral("Minus-Film"));
    p.MinusSize = qint64(
        in.number(QStringLiteral("Minus-Film-Size"), in.text(QStringLiteral("Minus-Film-Size"))));
    p.MinusSha256 = in.text(QStringLiteral("Minus-Film-SHA256")).toLower();
    const QString align = in.text(QStringLiteral("Minus-Align"));
    if (align != u"inside" && align != u"outside")
        in.refuse(QStringLiteral("the provenance's Minus-Align \"%1\" is neither inside nor "
                                 "outside")
                      .arg(align));
    p.MinusAlign = align == u"inside" ? TDepthAlignment::Inside : TDepthAlignment::Outside;
    p.MinusAbsoluteYears = in.text(QStringLiteral("Minus-Years")) == u"absolute";
}

// Copies the period and size from the record into the map request, so FromEntries must have set
// PeriodStart, Date and Size before calling this.
void readMap(const EntryReader& in, TExportProvenance& p) {
    p.Map.From = p.PeriodStart;
    p.Map.To = p.Date;
    p.Map.Width = p.Size.width();
    p.Map.Height = p.Size.height();
    const QString quantity = in.text(QStringLiteral("Map-Quantity"));
    const auto* found = std::find(std::begin(kQuantityNames), std::end(kQuantityNames), quantity);
    if (found == std::end(kQuantityNames))
        in.refuse(QStringLiteral("the provenance's Map-Quantity \"%1\" is no quantity of a map")
                      .arg(quantity));
    // The position in kQuantityNames is the enum value; ToEntries indexes the same array the other
    // way round.
    p.Map.Quantity = TMapQuantity(found - std::begin(kQuantityNames));
    const QString contours = in.text(QStringLiteral("Map-Contours"));
    for (const QString& value : contours.split(u',', Qt::SkipEmptyParts))
        p.Map.Contours.push_back(in.number(QStringLiteral("Map-Contours"), value));
    // Units other than "IP" count as SI.
    p.Map.SIUnits = in.text(QStringLiteral("Map-Units")) != u"IP";
    p.AbsoluteYears = in.text(QStringLiteral("Map-Years")) == u"absolute";
}

} // namespace

// Checksum and size come from the same digest, so they describe the same set of files.
QString FilesSha256(const QStringList& paths, qint64& size) {
    TFilmDigest digest = TFilmDigest::Of(paths);
    size = digest.Size;
    return digest.Sha256;
}

namespace {

// The film's absolute path, size and checksum, from the path that opens it.
void recordFilm(TExportProvenance& p, const QString& film) {
    // One film path may stand for several files: the first gives the name, while checksum and size
    // are taken over the whole list.
    const QStringList files = FilmSourceFiles(film);
    p.Film = QFileInfo(files.front()).absoluteFilePath();
    p.FilmSha256 = FilesSha256(files, p.FilmSize);
}

// Film A as the film, film B as the one subtracted, and how they were paired; the film alone for
// a film of its own.
void recordFilms(TExportProvenance& p, const TFilmDataSource& source) {
    const auto* difference = dynamic_cast<const TFilmDifference*>(&source);
    if (!difference) {
        recordFilm(p, source.SourceFiles().front());
        return;
    }
    recordFilm(p, difference->Minuend().SourceFiles().front());
    const QStringList files = FilmSourceFiles(difference->Subtrahend().SourceFiles().front());
    p.Minus = QFileInfo(files.front()).absoluteFilePath();
    p.MinusSha256 = FilesSha256(files, p.MinusSize);
    p.MinusAlign = difference->Options().Align;
    p.MinusAbsoluteYears = difference->Options().AbsoluteYears;
}

} // namespace

// Records the state the canvas has now, so the film must already stand at the step to be
// described. Kind keeps its default here; OfVideo and OfCourse replace it.
TExportProvenance TExportProvenance::OfCanvas(const TFilmCanvas& canvas, int scale) {
    TExportProvenance p;
    p.Software = QStringLiteral("Kinetra ") + VersionText();
    recordFilms(p, *canvas.Source);
    p.Mean = canvas.MeanShown;
    p.Date = canvas.Source->CurrentDate();
    // A single step has no period, so the start stays 0 and Date alone counts.
    p.PeriodStart = p.Mean ? canvas.MeanStart : 0;
    p.Settings = FilmPropertiesBytes(canvas);
    // Three numbers per shown scale, in the order of ShownScales; FromEntries insists on 3 *
    // kShownScaleCount of them.
    for (const TAxis* axis : ShownScales(canvas))
        p.Scales.insert(p.Scales.end(), {axis->Minimum, axis->Maximum, axis->Increment});
    p.ShowLeftBoundary = canvas.ShowLeftBoundary;
    p.ShowRightBoundary = canvas.ShowRightBoundary;
    p.Size = QSize(canvas.Width(), canvas.Height());
    p.Scale = scale;
    return p;
}

// Takes the display state from the canvas but replaces its dates: the start goes to PeriodStart
// and the end to Date, whatever step the film stands at. Mean is cleared because the canvas may be
// showing one.
TExportProvenance TExportProvenance::OfVideo(const TFilmCanvas& canvas, double start, double end) {
    TExportProvenance p = OfCanvas(canvas, 1);
    p.Kind = QStringLiteral("video");
    p.Mean = false;
    p.PeriodStart = start;
    p.Date = end;
    return p;
}

TExportProvenance TExportProvenance::OfCourse(const TFilmCanvas& canvas, double start, double end) {
    TExportProvenance p = OfVideo(canvas, start, end);
    p.Kind = QStringLiteral("course");
    return p;
}

// Settings, scales and boundaries are not filled in, since ToEntries leaves them out for a map.
TExportProvenance TExportProvenance::OfMap(const TTimeDepthMap& map, const QString& film,
                                           bool absoluteYears) {
    TExportProvenance p;
    p.Software = QStringLiteral("Kinetra ") + VersionText();
    recordFilm(p, film);
    p.Kind = QStringLiteral("map");
    p.Map = map.Request;
    p.PeriodStart = map.Request.From;
    p.Date = map.Request.To;
    p.Size = QSize(map.Request.Width, map.Request.Height);
    p.AbsoluteYears = absoluteYears;
    return p;
}

TExportProvenance TExportProvenance::OfMap(const TTimeDepthMap& map,
                                           const TFilmDifference& difference, bool absoluteYears) {
    TExportProvenance p = OfMap(map, difference.Minuend().SourceFiles().front(), absoluteYears);
    // Sets the film fields again from the same minuend and adds the subtracted film with its
    // pairing options.
    recordFilms(p, difference);
    return p;
}

// The order here is the order of the lines in Text. Optional groups are left out rather than
// written empty, because FromEntries decides by the presence of Minus-Film, Period and
// Display-Scales what it has to read.
TExportProvenance::Entries TExportProvenance::ToEntries() const {
    Entries e;
    e.emplace_back(QStringLiteral("Software"), Software);
    e.emplace_back(QStringLiteral("Film"), Film);
    e.emplace_back(QStringLiteral("Film-Size"), QString::number(FilmSize));
    e.emplace_back(QStringLiteral("Film-SHA256"), FilmSha256);
    if (IsDifference()) {
        e.emplace_back(QStringLiteral("Minus-Film"), Minus);
        e.emplace_back(QStringLiteral("Minus-Film-Size"), QString::number(MinusSize));
        e.emplace_back(QStringLiteral("Minus-Film-SHA256"), MinusSha256);
        e.emplace_back(QStringLiteral("Minus-Align"), MinusAlign == TDepthAlignment::Inside
                                                          ? QStringLiteral("inside")
                                                          : QStringLiteral("outside"));
        e.emplace_back(QStringLiteral("Minus-Years"),
                       MinusAbsoluteYears ? QStringLiteral("absolute") : QStringLiteral("film"));
    }
    if (HasPeriod()) {
        e.emplace_back(QStringLiteral("Period"),
                       dateText(PeriodStart) + QStringLiteral(" to ") + dateText(Date));
        // Two numbers for a period, such as "45000 45031.5", and one for a single step;
        // FromEntries checks the count against the presence of Period.
        e.emplace_back(QStringLiteral("Days"), days(PeriodStart) + u' ' + days(Date));
    } else {
        e.emplace_back(QStringLiteral("Step-Date"), dateText(Date));
        e.emplace_back(QStringLiteral("Days"), days(Date));
    }
    if (!IsMap()) {
        e.emplace_back(QStringLiteral("Display-Settings"),
                       QString::fromLatin1(Settings.toBase64()));
        e.emplace_back(QStringLiteral("Boundaries-Shown"),
                       boundariesText(ShowLeftBoundary, ShowRightBoundary));
        if (!Scales.empty())
            e.emplace_back(QStringLiteral("Display-Scales"), numbersText(Scales));
    }
    e.emplace_back(QStringLiteral("Export"), Kind);
    e.emplace_back(QStringLiteral("Export-Size"),
                   QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height()));
    // Scale belongs to drawn exports, the Map entries to maps, so the two lists end differently.
    if (!IsMap()) {
        e.emplace_back(QStringLiteral("Scale"), QString::number(Scale));
        return e;
    }
    e.emplace_back(QStringLiteral("Map-Quantity"), kQuantityNames[int(Map.Quantity)]);
    e.emplace_back(QStringLiteral("Map-Contours"), numbersText(Map.Contours));
    e.emplace_back(QStringLiteral("Map-Units"),
                   Map.SIUnits ? QStringLiteral("SI") : QStringLiteral("IP"));
    e.emplace_back(QStringLiteral("Map-Years"),
                   AbsoluteYears ? QStringLiteral("absolute") : QStringLiteral("film"));
    return e;
}

// The entries may come in any order, but the steps here may not: Kind and the period decide how
// the later entries are read. Checksums are lowered in case, so they can be compared with computed
// ones as plain text.
TExportProvenance TExportProvenance::FromEntries(const Entries& entries, const QString& origin) {
    const EntryReader in(entries, origin);
    TExportProvenance p;
    p.Software = in.text(QStringLiteral("Software"));
    p.Film = in.text(QStringLiteral("Film"));
    p.FilmSize =
        qint64(in.number(QStringLiteral("Film-Size"), in.text(QStringLiteral("Film-Size"))));
    p.FilmSha256 = in.text(QStringLiteral("Film-SHA256")).toLower();
    if (in.has(QStringLiteral("Minus-Film")))
        readMinus(in, p);
    p.Kind = in.text(QStringLiteral("Export"));
    const bool period = in.has(QStringLiteral("Period"));
    // A period alone does not mean a mean value picture, as videos, courses and maps have one too.
    p.Mean = period && p.Kind == u"picture";
    const QStringList dayWords = in.text(QStringLiteral("Days")).split(u' ', Qt::SkipEmptyParts);
    if (dayWords.size() != (period ? 2 : 1))
        fail(origin, QStringLiteral("the provenance's Days do not match its step or period"));
    // The last word is the date in both forms: the end of a period, or the one step when there is
    // a single word.
    p.Date = in.number(QStringLiteral("Days"), dayWords.back());
    if (period)
        p.PeriodStart = in.number(QStringLiteral("Days"), dayWords.front());
    // At most five digits a side keeps toInt far from overflow; the check below still has to turn
    // away a zero.
    static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = size.match(in.text(QStringLiteral("Export-Size")));
    if (!match.hasMatch() || match.captured(1).toInt() < 1 || match.captured(2).toInt() < 1)
        fail(origin, QStringLiteral("the provenance's Export-Size is not WxH"));
    p.Size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    if (p.IsMap()) {
        readMap(in, p);
        return p;
    }
    p.Settings = QByteArray::fromBase64(in.text(QStringLiteral("Display-Settings")).toLatin1());
    // fromBase64 skips characters it cannot decode instead of failing, so the length is what shows
    // that settings were cut short or garbled.
    if (p.Settings.size() != kFilmSettingsSize)
        fail(origin, QStringLiteral("the provenance's display settings are damaged"));
    const QString shown = in.text(QStringLiteral("Boundaries-Shown"));
    p.ShowLeftBoundary = shown.contains(QStringLiteral("left"));
    p.ShowRightBoundary = shown.contains(QStringLiteral("right"));
    // Optional, because ToEntries omits the entry when there are no scales; the list then stays
    // empty. If present, it must be complete.
    if (in.has(QStringLiteral("Display-Scales"))) {
        const QString scales = in.text(QStringLiteral("Display-Scales"));
        for (const QString& value : scales.split(u',', Qt::SkipEmptyParts))
            p.Scales.push_back(in.number(QStringLiteral("Display-Scales"), value));
        if (p.Scales.size() != 3 * kShownScaleCount)
            fail(origin, QStringLiteral("the provenance's Display-Scales are damaged"));
    }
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

// The keys are the RIFF INFO names for software, source, creation date and comment. The date given
// is that of the film's step or period, not the time of the export. The comment carries the full
// Text, so the entries that have no tag of their own are kept as well.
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
