/*
 * Works out dates, element lookups and generic stepping from the fields and the virtual cursor
 * that a reader supplies. Times in Values are hours since hour 0 and become dates only through
 * ShownStartDate, so the owner's year setting shifts them together. AllocateArrays needs the
 * element and layer counts set first, and FinishOpening needs a cursor that already works.
 */
#include "film/FilmDataSource.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "film/FilmOwner.h"

#include <cmath>

namespace kinetra {

TFilmDataSource::TFilmDataSource(TFilmOwner* owner)
    : Owner(owner) {}

TFilmDataSource::~TFilmDataSource() = default;

double TFilmDataSource::ShownStartDate() const {
    if (!Owner || Owner->AbsoluteYears())
        return StartDate;
    // 2001 is no leap year, so 29 February moves to 1 March before the year is replaced.
    DateParts p = DecodeDate(StartDate);
    if (p.month == 2 && p.day == 29) {
        p.month = 3;
        p.day = 1;
    }
    p.year = 2001;
    return EncodeDate(p);
}

double TFilmDataSource::EndDate() const {
    return AddFilmHours(TotalHours, ShownStartDate());
}

std::pair<double, double> TFilmDataSource::DateRange() const {
    return {ShownStartDate(), EndDate()};
}

double TFilmDataSource::CurrentDate() const {
    if (!Valid || Values.empty())
        return 0;
    return AddFilmHours(Values[kSlotTime], ShownStartDate());
}

double TFilmDataSource::Progress() const {
    // Film days, not calendar days: with absolute years a span may cross 29 February.
    const double start = ShownStartDate();
    const double spanDays = FilmHoursBetween(EndDate(), start) / 24.0;
    // Written as a negation so that a NaN span gives 0 as well.
    if (!(spanDays > 0))
        return 0;
    // Only whole days count: 60 h into a film of 240 h gives trunc(2.5) / 10 = 0.2.
    return std::trunc(FilmHoursBetween(CurrentDate(), start) / 24.0) / spanDays;
}

double TFilmDataSource::HeldHours() {
    if (!Valid)
        return 0;
    constexpr double kBeyondEveryFilm = 1e11; // days; a seek there means "the end"
    SeekDate(kBeyondEveryFilm);
    // The seek is meant to miss its date, so its result is ignored and AtLimit tells whether the
    // cursor came to the end.
    const double held = AtLimit(false) && !Values.empty() ? Values[kSlotTime] : TotalHours;
    First();
    return held;
}

bool TFilmDataSource::ShowsSIUnits() const {
    return !Owner || Owner->SIUnits();
}

// Takes the first element whose right boundary is at or beyond x, so a position on a boundary
// belongs to the element on its left. Positions past the last boundary give the last element;
// Inside tells such hits apart.
TFilmDataSource::ElementHit TFilmDataSource::FindElementAt(double x) const {
    const bool si = ShowsSIUnits();
    ElementHit hit;
    if (ElementCount <= 0)
        return hit;
    hit.Element = ElementCount - 1;
    for (int i = 0; i < ElementCount; ++i) {
        if (FilmToDisplay(kQuantityLengthCm, si, false, Boundaries[i + 1]) >= x) {
            hit.Element = i;
            break;
        }
    }
    hit.Centre = FilmToDisplay(kQuantityLengthCm, si, false, Centres[hit.Element]);
    int cumulative = 0;
    hit.Layer = LayerCount - 1;
    // With layers of 3 and 5 elements, element 3 fails 3 > 3 and passes 8 > 3, so it lies in layer
    // 1.
    for (int k = 0; k < LayerCount; ++k) {
        cumulative += Layers[k].ElementCount;
        if (cumulative > hit.Element) {
            hit.Layer = k;
            break;
        }
    }
    hit.Inside = x >= 0 && x <= FilmToDisplay(kQuantityLengthCm, si, false, PositionAxis.Maximum);
    return hit;
}

bool TFilmDataSource::ElementBounds(int i, double& lower, double& upper) const {
    if (i < 0 || i >= ElementCount)
        return false;
    lower = Boundaries[i];
    upper = Boundaries[i + 1];
    return true;
}

bool TFilmDataSource::HasConvergenceInfo() const {
    return Values.size() > kSlotConvergence && Values[kSlotConvergence] != 0;
}

bool TFilmDataSource::FirstElementBelowZero() const {
    if (Values.size() <= kFilmHeaderSlots)
        return false;
    const float t = Values[kFilmHeaderSlots];
    // A NaN temperature counts as below zero too.
    return t < 0 || std::isnan(t);
}

TFilmLayer TFilmDataSource::GetLayer(int i) const {
    // Unlike ElementBounds, an index out of range throws std::out_of_range here.
    return Layers.at(i);
}

void TFilmDataSource::AllocateArrays() {
    Centres.assign(ElementCount, 0.0f);
    Boundaries.assign(ElementCount + 1, 0.0f);
    ElementDensity.assign(ElementCount, 0.0f);
    Layers.resize(LayerCount);
    // 10 elements and 2 layers give 16 + 30 + 6 = 52 slots.
    Values.assign(kFilmHeaderSlots + 3 * ElementCount + 2 * (LayerCount + 1), 0.0f);
}

int TFilmDataSource::GoToStep(int step) {
    First();
    int reached = 0;
    for (; reached < step && !AtLimit(false); ++reached)
        Next();
    return reached;
}

void TFilmDataSource::ScanForward(const RecordRun& visit) {
    for (bool moved = false;; moved = true) {
        const RunTaken taken = visit(Values.data(), 1);
        // The cursor already stands on the refused record, so it steps back to the last one taken;
        // before the first move there is nothing to undo.
        if (taken.Count == 0 && moved)
            Previous();
        if (taken.Count == 0 || !taken.More || AtLimit(false))
            return;
        Next();
    }
}

void TFilmDataSource::FinishOpening() {
    First();
    Next();
    // Values must be sized by now, as its first slot is read without a check.
    TimeStep = Values[kSlotTime];
    First();
}

QString HeldHoursWarning(const TFilmDataSource& source, double heldHours) {
    // Film times are singles: a hair short of the total is the whole film.
    constexpr double kToleranceHours = 1e-3;
    // 8759.9995 of 8760 hours gives no warning, 8700 does.
    if (!(heldHours < source.TotalHours - kToleranceHours))
        return {};
    return QStringLiteral("holds %1 of %2 hours")
        .arg(QString::number(heldHours, 'g', 7), QString::number(source.TotalHours, 'g', 7));
}

} // namespace kinetra
