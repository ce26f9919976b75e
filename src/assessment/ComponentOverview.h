#pragma once

#include "assessment/StudySummary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace kinetra {

class TFilmDataSource;
class TProgressSink;

// How a cell of the overview stands against its limit. Shown by colour and always by a word too.
enum class OverviewMark { None, Good, Caution, Beyond };

struct TOverviewCell {
    QString Text;
    OverviewMark Mark = OverviewMark::None;
};

// The safety overview of a component: the study summary of every layer boundary (the element on
// each side) and of the elements a user adds, as a table. The numbers are TStudySummary's, the
// same as `kinetra-cli summary` gives; this class only chooses the positions and words them.
class TComponentOverview {
public:
    // The mould class of each element that has its own (others: sensitive), as kept in the
    // settings: "element=class;..." with the class names of MouldSensitivityName.
    using Classes = std::map<int, MouldSensitivity>;
    static QString ClassesText(const Classes& classes);
    // Unknown or damaged entries are skipped.
    static Classes ClassesFromText(const QString& text);
    static MouldSettings SettingsOf(MouldSensitivity sensitivity);

    // The boundaries' elements from surface 1, then the `added` elements that are not among them,
    // each judged by its class.
    static std::vector<TSummaryPosition>
    Positions(const TFilmDataSource& source, const std::vector<int>& added, const Classes& classes);

    // Opens the film at `path` on its own (the caller's film stays where it is, so this may run
    // on a worker thread) and summarises its Positions; empty when there are none. nullopt when
    // `progress` cancelled. Throws std::runtime_error naming the film when it cannot be opened
    // or read.
    static std::optional<std::vector<TPositionSummary>>
    Compute(const QString& path, bool absoluteYears, const std::vector<int>& added,
            const Classes& classes, TProgressSink& progress);

    static QStringList Headers();
    // One cell per header: dates in full as the pictures show them ("27 Jan 2003 06:00"), marked
    // cells with their word.
    static std::vector<TOverviewCell> Cells(const TPositionSummary& summary);
    // Where a row's trouble is worst (days since 1899-12-30 as shown): the date of the highest
    // mould index once the index has risen, else that of the minimum temperature.
    static double WorstDate(const TPositionSummary& summary);

    // The table as UTF-8 CSV with ISO 8601 dates on the film calendar and numbers as summary
    // writes them (shortest single-precision text), one line per row and film year.
    static QByteArray Csv(const std::vector<TPositionSummary>& summaries);
};

} // namespace kinetra
