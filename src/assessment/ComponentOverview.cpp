/*
 * Turns the study summaries of chosen film elements into a table, either as worded cells for
 * reading or as CSV for other programs. Compute opens the film, has Positions pick the elements
 * and their mould settings, and leaves the calculation to TStudySummary; its summaries then go to
 * Cells, WorstDate or Csv. Cells rounds its numbers and marks them against limits, while Csv keeps
 * the digits needed to read a value back. The functions share no state beyond their arguments.
 */
#include "assessment/ComponentOverview.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "film/FilmDataSource.h"
#include "film/FilmDataSourceFactory.h"
#include "film/HeadlessFilmOwner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Water content that changes by less over a year is steady, not accumulating: the films store
// single precision, and kg/m³ of several hundred keep about four decimals.
constexpr double kSteadyWater = 1e-3; // kg/m³
// The mould index from which growth starts (microscopic growth) and the verdict's limit.
constexpr double kGrowthStarts = 1;
// An index of exactly 3 still passes. MouldAssessment.cpp holds the same limit for its own
// verdict, so the two have to change together.
constexpr double kVisibleGrowth = 3;

// For cells only: rounded, with a dash where there is no finite value. The CSV leaves such a field
// empty instead.
QString fixed(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : u"–"_s;
}

// As summary writes numbers: the shortest text that reads back as the same value.
template <typename Number> QString shortest(Number value) {
    if (!std::isfinite(value))
        return {};
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so the
    // buffer cannot run out and the error code is not looked at. to_chars ignores the locale: the
    // decimal sign stays a point and cannot clash with the CSV comma.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}

// A value the film stores in single precision.
QString single(double value) {
    // Narrowing comes first because the shortest text depends on the type: a stored 0.1 gives
    // "0.1" as float, but 0.10000000149011612 once widened to double.
    return shortest(float(value));
}

QString isoDate(double date) {
    if (!std::isfinite(date))
        return {};
    // To the minute: a second short of a minute is that minute.
    const DateParts p = DecodeDate(date + 0.5 / 86400);
    // Zero padding keeps the width fixed, so 5 January 2003, 6:00 becomes 2003-01-05T06:00 and the
    // texts sort by date.
    return u"%1-%2-%3T%4:%5"_s.arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'));
}

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: Brick, "old" becomes "Brick, ""old""".
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// An interface number of 0 stands for an element the user added, as Positions sets it. The layer
// name is filled in together with the last place of its text, so a "%2" within a name stays as it
// is.
QString positionText(const TPositionSummary& summary) {
    const QString element = u"element %1 (%2, %3 cm)"_s.arg(summary.Position.Element)
                                .arg(summary.Layer, fixed(summary.CentreCm, 2));
    if (summary.Position.Interface > 0)
        return u"Boundary %1: %2"_s.arg(summary.Position.Interface).arg(element);
    return u"Added: "_s + element;
}

// A cell beyond, near or within its limit says so in a word as well as by its colour.
void mark(TOverviewCell& cell, OverviewMark level, const QString& word) {
    cell.Text += u" – "_s + word;
    cell.Mark = level;
}

bool accumulates(const TYearWater& year) {
    return year.End - year.Start > kSteadyWater;
}

// The unrounded value decides on frost, so -0.04 °C is marked although one decimal hides it;
// exactly 0 is not.
TOverviewCell temperatureCell(const TPositionSummary& s) {
    TOverviewCell cell{fixed(s.MinimumTemperature, 1) + u" °C, "_s +
                       FormatFilmFullDateTime(s.MinimumTemperatureDate)};
    if (s.MinimumTemperature < 0)
        mark(cell, OverviewMark::Caution, u"frost"_s);
    return cell;
}

// Any time above the limit counts, even when it rounds away: 0.3 h reads "0 h" and is still marked
// wet.
TOverviewCell wetCell(double hours) {
    TOverviewCell cell{fixed(hours, 0) + u" h"_s};
    if (hours > 0)
        mark(cell, OverviewMark::Caution, u"wet"_s);
    return cell;
}

// The failing case is tested first, on the unrounded index: 3.004 reads "3.00" and fails, while
// exactly 3 passes with the note that growth has started. Below 1 the cell is marked good.
TOverviewCell mouldCell(const TPositionSummary& s) {
    const MouldAssessment& mould = s.Mould;
    TOverviewCell cell{fixed(mould.MaximumIndex, 2) + u", "_s +
                       FormatFilmFullDateTime(mould.MaximumDate)};
    if (!mould.Passed || mould.MaximumIndex > kVisibleGrowth)
        mark(cell, OverviewMark::Beyond, u"fails (M > 3)"_s);
    else if (mould.MaximumIndex >= kGrowthStarts)
        mark(cell, OverviewMark::Caution, u"passes, growth starts (M ≥ 1)"_s);
    else
        mark(cell, OverviewMark::Good, u"passes"_s);
    return cell;
}

TOverviewCell ashraeCell(const TPositionSummary& s) {
    const Ashrae160& ashrae = s.Mould.Ashrae;
    TOverviewCell cell{fixed(ashrae.Hours, 0) + u" h of "_s + fixed(ashrae.AssessedHours, 0) +
                       u" h"_s};
    // Comes before the verdict, so a course with no assessed hours gets neither "passes" nor
    // "fails".
    if (ashrae.AssessedHours <= 0)
        mark(cell, OverviewMark::None, u"not assessed (under 30 days)"_s);
    else if (s.Ashrae160Passed)
        mark(cell, OverviewMark::Good, u"passes"_s);
    else
        mark(cell, OverviewMark::Beyond, u"fails"_s);
    return cell;
}

// Gives one line per film year but a single mark for the cell. One accumulating year is enough for
// Caution, and a later drying year does not take it back: +0.5 followed by -0.5 kg/m³ stays
// Caution. Without years the cell is empty and unmarked.
TOverviewCell waterCell(const TPositionSummary& s) {
    TOverviewCell cell;
    QStringList lines;
    for (const TYearWater& year : s.Years) {
        const double change = year.End - year.Start;
        const bool up = accumulates(year);
        const bool down = change < -kSteadyWater;
        // A negative change brings its own minus sign, so only the plus is added: 0.42 reads
        // "+0.42".
        lines << u"Year %1: %2 → %3 kg/m³ %4 %5%6 %7"_s.arg(year.Year).arg(
            fixed(year.Start, 2), fixed(year.End, 2), up ? u"↑"_s : (down ? u"↓"_s : u"→"_s),
            change > 0 ? u"+"_s : QString(), fixed(change, 2),
            up ? u"accumulating"_s : (down ? u"drying"_s : u"steady"_s));
        if (up)
            cell.Mark = OverviewMark::Caution;
    }
    if (cell.Mark == OverviewMark::None && !lines.isEmpty())
        cell.Mark = OverviewMark::Good;
    cell.Text = lines.join(u'\n');
    return cell;
}

} // namespace

// The map is ordered by element, so equal classes give equal text, whatever order they were set
// in: "3=resistant;7=sensitive".
QString TComponentOverview::ClassesText(const Classes& classes) {
    QStringList entries;
    for (const auto& [element, sensitivity] : classes)
        entries << QString::number(element) + u'=' + MouldSensitivityName(sensitivity);
    return entries.join(u';');
}

// Reads what ClassesText writes. If an element occurs twice, the later entry wins. The element is
// not compared with a film here; one the film lacks simply finds no position later.
TComponentOverview::Classes TComponentOverview::ClassesFromText(const QString& text) {
    Classes classes;
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        // value() below tolerates a missing part, so an entry without "=" reaches the check
        // instead of reading past the list; "3=resistant=x" has three parts and is dropped there.
        const QStringList parts = entry.split(u'=');
        bool ok = false;
        const int element = parts.value(0).toInt(&ok);
        const std::optional<MouldSensitivity> sensitivity =
            MouldSensitivityFromName(parts.value(1));
        if (parts.size() == 2 && ok && element >= 0 && sensitivity)
            classes[element] = *sensitivity;
    }
    return classes;
}

// One class sets both growth speed and maximum, with its usual decline factor: sensitive gives
// 0.25. This is why the table and the CSV can name a position's class from SpeedClass alone.
MouldSettings TComponentOverview::SettingsOf(MouldSensitivity sensitivity) {
    return {sensitivity, sensitivity, DefaultDeclineFactor(sensitivity)};
}

std::vector<TSummaryPosition> TComponentOverview::Positions(const TFilmDataSource& source,
                                                            const std::vector<int>& added,
                                                            const Classes& classes) {
    std::vector<TSummaryPosition> positions =
        TStudySummary::InterfacePositions(source, SettingsOf(MouldSensitivity::Sensitive));
    for (int element : added) {
        // The list searched grows with each addition, so an element given twice in `added`, or
        // already at a boundary, gets no second row. Indices outside the film are dropped
        // silently: with 50 elements, 0 to 49 are accepted.
        const bool listed = std::any_of(positions.begin(), positions.end(),
                                        [&](const auto& p) { return p.Element == element; });
        if (!listed && element >= 0 && element < source.ElementCount)
            positions.push_back({element, SettingsOf(MouldSensitivity::Sensitive), 0});
    }
    // Runs last so that it reaches boundary and added elements alike; those without an entry stay
    // sensitive.
    for (TSummaryPosition& position : positions)
        if (const auto found = classes.find(position.Element); found != classes.end())
            position.Mould = SettingsOf(found->second);
    return positions;
}

std::optional<std::vector<TPositionSummary>>
TComponentOverview::Compute(const QString& path, bool absoluteYears, const std::vector<int>& added,
                            const Classes& classes, TProgressSink& progress) {
    // Declared before the source, which is given its address: locals are destroyed in reverse
    // order, so the owner outlives the source.
    THeadlessFilmOwner owner(absoluteYears, true);
    const std::unique_ptr<TFilmDataSource> source = OpenValidFilm(&owner, path);
    // The added elements are checked against the film just opened, not against one the caller may
    // have open.
    return TStudySummary::Summarise(*source, Positions(*source, added, classes), progress);
}

// Matched with Cells by place alone: a column added, removed or moved here needs the same change
// there.
QStringList TComponentOverview::Headers() {
    return {u"Position"_s,
            u"Mould class"_s,
            u"Minimum temperature"_s,
            u"Hours > 80 % RH"_s,
            u"Hours > 95 % RH"_s,
            u"Mean RH"_s,
            u"Mould index M max"_s,
            u"ASHRAE 160 (30-day mean RH ≥ 80 %, 5–40 °C)"_s,
            u"Water content per film year"_s};
}

std::vector<TOverviewCell> TComponentOverview::Cells(const TPositionSummary& summary) {
    return {
        {positionText(summary)},
        {MouldSensitivityName(summary.Position.Mould.SpeedClass)},
        temperatureCell(summary),
        {fixed(summary.HoursAbove80, 0) + u" h"_s},
        wetCell(summary.HoursAbove95),
        {fixed(summary.MeanHumidity, 1) + u" %"_s},
        mouldCell(summary),
        ashraeCell(summary),
        waterCell(summary),
    };
}

// While the index stays at 0 its date is merely that of the first step, which says nothing about
// the position, so the coldest moment is used instead.
double TComponentOverview::WorstDate(const TPositionSummary& summary) {
    return summary.Mould.MaximumIndex > 0 ? summary.Mould.MaximumDate
                                          : summary.MinimumTemperatureDate;
}

QByteArray TComponentOverview::Csv(const std::vector<TPositionSummary>& summaries) {
    // The row with the most film years sets the number of year columns: three years add nine.
    std::size_t years = 0;
    for (const TPositionSummary& s : summaries)
        years = std::max(years, s.Years.size());
    QStringList header{u"Element"_s,
                       u"Interface"_s,
                       u"Layer"_s,
                       u"Centre [cm]"_s,
                       u"Class"_s,
                       u"MinimumTemperature [°C]"_s,
                       u"MinimumTemperatureDate"_s,
                       u"HoursAbove80 [h]"_s,
                       u"HoursAbove95 [h]"_s,
                       u"MeanRelativeHumidity [%]"_s,
                       u"MaximumIndex"_s,
                       u"MaximumIndexDate"_s,
                       u"MouldPassed"_s,
                       u"Ashrae160Hours [h]"_s,
                       u"Ashrae160AssessedHours [h]"_s,
                       u"Ashrae160Passed"_s};
    // Years are numbered by their place from 1 here, whereas the cells show the number held in
    // each TYearWater.
    for (std::size_t y = 1; y <= years; ++y)
        header << u"Year%1Start [kg/m³]"_s.arg(y) << u"Year%1End [kg/m³]"_s.arg(y)
               << u"Year%1Change [kg/m³]"_s.arg(y);
    QString text = header.join(u',') + u'\n';
    for (const TPositionSummary& s : summaries) {
        const MouldAssessment& m = s.Mould;
        // The fields follow the header by place. Hours and the mould index are written with the
        // digits of a double, the other measured values with those of single precision.
        QStringList row{QString::number(s.Position.Element),
                        QString::number(s.Position.Interface),
                        csvField(s.Layer),
                        single(s.CentreCm),
                        MouldSensitivityName(s.Position.Mould.SpeedClass),
                        single(s.MinimumTemperature),
                        isoDate(s.MinimumTemperatureDate),
                        shortest(s.HoursAbove80),
                        shortest(s.HoursAbove95),
                        single(s.MeanHumidity),
                        shortest(m.MaximumIndex),
                        isoDate(m.MaximumDate),
                        m.Passed ? u"true"_s : u"false"_s,
                        shortest(m.Ashrae.Hours),
                        shortest(m.Ashrae.AssessedHours),
                        s.Ashrae160Passed ? u"true"_s : u"false"_s};
        // The change is taken from the unrounded values and narrowed last.
        for (const TYearWater& year : s.Years)
            row << single(year.Start) << single(year.End) << single(year.End - year.Start);
        text += row.join(u',') + u'\n';
    }
    return text.toUtf8();
}

} // namespace kinetra
